// What a fetch shows while it runs: once it has taken about a second, its bytes, rate and
// mirror on one line of standard error, rewritten in place, when standard error is a terminal;
// nothing otherwise, so that redirected output and the JSON lines stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace lobby {

class FetchProgress {
 public:
  explicit FetchProgress(std::string url);
  // Ends the line, if one was shown.
  ~FetchProgress();
  FetchProgress(const FetchProgress&) = delete;
  FetchProgress& operator=(const FetchProgress&) = delete;

  // `done` bytes of `total` (0: not known) are in the partial file. False when the fetch must
  // stop: Ctrl-C came (see interrupt.h).
  bool Update(std::uint64_t done, std::uint64_t total);

 private:
  using Clock = std::chrono::steady_clock;
  std::string url_;
  bool terminal_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point shown_{};
  std::uint64_t first_ = 0;  // the bytes that were there when the transfer began
  bool started_ = false;
  bool printed_ = false;
};

// "1.5 MiB", "300 B": a byte count for a person.
std::string Bytes(double bytes);

}  // namespace lobby
