// The log client that every component carries: it opens the component's channel in the host
// log, keeps the level the host sets, and writes a line only when that level admits it.
#pragma once

#include <cstdint>
#include <string>

#include "host/log.h"
#include "support/format.h"

namespace durvex::host {

// The channel of the host log that every component writes on.
inline constexpr char16_t kLogChannel[] = u"ExternalGame";
inline constexpr int kTraceLevel = 512;
inline constexpr int kErrorLevel = 128;
// Longest line, terminator included.
inline constexpr std::size_t kLogLineCapacity = 1024;

class LogClient final : public LogClientInterface {
 public:
  LogClient();
  ~LogClient();
  LogClient(const LogClient&) = delete;
  LogClient& operator=(const LogClient&) = delete;

  int SetLevel(int level) override;

  // Opens `channelName` in the host log and registers this client on it; without a host log
  // the client stays silent. Then sets the class name written with every line.
  void Open(const char16_t* channelName, const char16_t* className);

  bool Admits(int lineLevel) const { return level_ >= lineLevel; }

  template <class... Args>
  void Trace(support::FormatString<std::type_identity_t<Args>...> format, const Args&... args) {
    Write(kTraceLevel, format, args...);
  }
  template <class... Args>
  void Error(support::FormatString<std::type_identity_t<Args>...> format, const Args&... args) {
    Write(kErrorLevel, format, args...);
  }

  std::uint32_t channel() const { return channel_; }
  int registered() const { return registered_; }
  int level() const { return level_; }
  const std::u16string& className() const { return className_; }
  const std::u16string& switchName() const { return switchName_; }

 private:
  template <class... Args>
  void Write(int lineLevel, support::FormatString<std::type_identity_t<Args>...> format,
             const Args&... args) {
    if (!Admits(lineLevel)) return;
    char16_t line[kLogLineCapacity] = {};
    support::Format(line, kLogLineCapacity, format, args...);
    Send(line, lineLevel);
  }
  void Send(const char16_t* line, int lineLevel) const;

  std::uint32_t channel_ = 0;
  int registered_ = 0;
  int level_ = 0;
  std::u16string className_;
  std::u16string switchName_;
};

}  // namespace durvex::host
