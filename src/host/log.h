// The host's log, in the utility module "Plavir.dll", and the client interface it calls.
#pragma once

#include <cstdint>

namespace durvex::host {

// What the host log calls on a registered client. The one interface of the module that does
// not begin with an operation returning 1.
class LogClientInterface {
 public:
  // Stores `level` and returns it.
  virtual int SetLevel(int level) = 0;

 protected:
  ~LogClientInterface() = default;
};

class HostLog {
 public:
  // The handle of the named channel.
  virtual std::uint32_t OpenChannel(const char16_t* channelName) = 0;
  virtual int WriteLine(std::uint32_t channel, const char16_t* className, const char16_t* text,
                        int level) = 0;
  virtual int RegisterClient(std::uint32_t channel, LogClientInterface* client) = 0;

 protected:
  ~HostLog() = default;
};

}  // namespace durvex::host
