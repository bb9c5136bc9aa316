/*
 * Draws the one-line display of a running transfer and passes Ctrl-C back to it. The transfer
 * calls Update after each chunk: the first call sets the count that the rate is measured from, and
 * every call answers whether to go on, whether or not a line is due. The destructor ends the line
 * left open.
 */
#include "fetch_progress.h"

#include <cstdio>

#include "interrupt.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace lobby {
namespace {

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

constexpr auto kQuiet = std::chrono::seconds(1);            // nothing shown before this
constexpr auto kInterval = std::chrono::milliseconds(200);  // at most one line per interval

}  // namespace

std::string Bytes(double bytes) {
  const char* units[] = {"B", "KiB", "MiB", "GiB"};
  int unit = 0;
  // 1536 becomes "1.5 KiB". GiB is the last unit, so larger counts stay in it: 2 TiB reads "2048.0
  // GiB".
  while (bytes >= 1024 && unit < 3) {
    bytes /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

FetchProgress::FetchProgress(std::string url)
    : url_(std::move(url)), terminal_(StandardErrorIsTerminal()) {}

FetchProgress::~FetchProgress() {
  if (printed_) std::fputc('\n', stderr);
}

bool FetchProgress::Update(std::uint64_t done, std::uint64_t total) {
  if (!started_) {
    started_ = true;
    // The rate counts from here, so bytes kept from an earlier run do not pass for speed.
    first_ = done;
  }
  const Clock::time_point now = Clock::now();
  // Asked before the display limits, so that a fetch without a terminal stops too.
  if (Interrupted()) return false;
  if (!terminal_ || now - start_ < kQuiet || now - shown_ < kInterval) return true;
  shown_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::string line = "fetching " + Bytes(static_cast<double>(done));
  if (total > 0) {
    line += " of " + Bytes(static_cast<double>(total)) + " (" + std::to_string(done * 100 / total) +
            "%)";
  }
  // At least kQuiet has passed by now, so `seconds` is never zero.
  line += " at " + Bytes(static_cast<double>(done - first_) / seconds) + "/s from " + url_;
  // \r and the clear-to-end sequence rewrite the line in place.
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  printed_ = true;
  return true;
}

}  // namespace lobby
