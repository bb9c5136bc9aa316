// The lobby's side of the download service: after each command it fetches what the module
// started, records the saved file in the download-location file as a host does, and reports
// each task back to the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "hostsim/core/host.h"

namespace lobby {

class Downloads {
 public:
  // With `dry`, nothing is fetched or reported: the tasks only stay pending. What an
  // interrupted fetch left is said on `err`.
  Downloads(hostsim::Host& host, std::filesystem::path hostDirectory, bool offline, bool dry,
            std::ostream& err)
      : host_(host),
        hostDirectory_(std::move(hostDirectory)),
        offline_(offline),
        dry_(dry),
        err_(err) {}

  // Takes up the starts the service accepted since the last call; fetches them unless offline.
  void AfterCommand();
  // Fetches (unless offline) and reports every task still pending; returns how many.
  std::size_t Wait();
  // Reports the task with `key` as ended (OnTaskEnded), whether or not it was fetched. Returns
  // an error when no accepted start had that key.
  std::string Finish(std::uint32_t key);
  // Reports event `id` for the task with `key` (OnTaskEvent); an error as for Finish.
  std::string Event(std::uint32_t id, std::uint32_t key);

  // How many fetches failed on every URL.
  std::size_t failed() const { return failed_; }
  // How many fetched (or interrupted) downloads could not be recorded in mosk.ini.
  std::size_t unrecorded() const { return unrecorded_; }
  // A fetch was stopped by Ctrl-C: the run stops, its partial file kept and recorded.
  bool interrupted() const { return interrupted_; }

 private:
  struct Task {
    std::size_t start;  // index in the service's starts
    std::uint32_t key;
  };
  void Fetch(const Task& task);
  void Report(std::uint32_t key);
  // Records the file `saved` of the installer `fileName` in mosk.ini; a failure is warned.
  void Record(const std::string& fileName, const std::filesystem::path& saved);
  // Empty when an accepted start had `key`, else the error for `command`.
  std::string Known(const char* command, std::uint32_t key) const;

  hostsim::Host& host_;
  std::filesystem::path hostDirectory_;
  bool offline_;
  bool dry_;
  std::ostream& err_;
  std::size_t seen_ = 0;
  std::size_t failed_ = 0;
  std::size_t unrecorded_ = 0;
  bool interrupted_ = false;
  std::vector<Task> pending_;
};

}  // namespace lobby
