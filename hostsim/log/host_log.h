// The host log of the utility module: channels by name, the lines written, and the clients
// registered on them. A client is told its level when it registers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/log.h"

namespace hostsim {

class Host;

struct LogLine {
  std::string channel;  // the channel's name, "" for an unknown handle
  std::string className;
  std::string text;  // UTF-8
  int level;
};

class SimHostLog final : public durvex::host::HostLog {
 public:
  explicit SimHostLog(Host& host) : host_(host) {}

  std::uint32_t OpenChannel(const char16_t* channelName) override;
  int WriteLine(std::uint32_t channel, const char16_t* className, const char16_t* text,
                int level) override;
  int RegisterClient(std::uint32_t channel, durvex::host::LogClientInterface* client) override;

  // The level handed to each client as it registers; none leaves its level unset.
  std::optional<int> levelOnRegister = 512;
  // The handle that OpenChannel answers for every channel (0 included), in place of one of
  // the log's own; lines on it are told by that handle alone.
  std::optional<std::uint32_t> channelHandle;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Texts of the lines written, in order.
  std::vector<std::string> Texts() const;
  void Clear() { lines_.clear(); }

 private:
  Host& host_;
  std::map<std::u16string, std::uint32_t> channels_;
  std::vector<LogLine> lines_;
};

}  // namespace hostsim
