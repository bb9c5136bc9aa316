// The transcript of a run: every call between the host, the module and the OS, in order, each
// under the command that caused it, published as events on the host's channel beside the
// host's own events ("command" and "call"), so that every reader sees one order.
#pragma once

#include <cstdint>
#include <string>

#include "hostsim/core/host.h"

namespace lobby {

class Transcript {
 public:
  // With `on`, the host's recorder reports each call it records.
  Transcript(hostsim::Host& host, bool on);

  // Opens the group of command `index` (0 for the start, before the first command).
  void Command(std::int64_t index, const std::string& text);
  // A call that the host makes into the module ("Manager.DoubleClickOn(Item7:10)").
  void ToModule(const std::string& text);

  bool on() const { return on_; }

 private:
  void Publish(const char* from, const char* to, const std::string& text, const char* how);

  hostsim::Host& host_;
  bool on_;
  std::int64_t command_ = 0;
};

}  // namespace lobby
