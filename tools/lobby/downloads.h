// The lobby's side of the download service: after each command it fetches what the module
// started, records the saved file in the download-location file as a host does, and reports
// each task back to the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "hostsim/core/host.h"

namespace lobby {

class Downloads {
 public:
  Downloads(hostsim::Host& host, std::filesystem::path hostDirectory, bool offline)
      : host_(host), hostDirectory_(std::move(hostDirectory)), offline_(offline) {}

  // Takes up the starts the service accepted since the last call; fetches them unless offline.
  void AfterCommand();
  // Fetches (unless offline) and reports every task still pending.
  void Wait();
  // Reports the task with `key` as ended (OnTaskEnded), whether or not it was fetched.
  void Finish(std::uint32_t key);
  // Reports event `id` for the task with `key` (OnTaskEvent).
  void Event(std::uint32_t id, std::uint32_t key);

 private:
  struct Task {
    std::size_t start;  // index in the service's starts
    std::uint32_t key;
  };
  void Fetch(const Task& task);
  void Report(std::uint32_t key);

  hostsim::Host& host_;
  std::filesystem::path hostDirectory_;
  bool offline_;
  std::size_t seen_ = 0;
  std::vector<Task> pending_;
};

}  // namespace lobby
