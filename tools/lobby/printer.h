// Prints the host's events: one JSON object per line, or one readable line for a person. Texts
// are printed exactly as the module handed them over: a lone surrogate as \uXXXX, in JSON as in
// readable lines.
#pragma once

#include <ostream>
#include <string>

#include "hostsim/core/events.h"

namespace lobby {

class Printer {
 public:
  // With `calls`, the "command" and "call" events of the transcript are printed too, and in
  // readable form every line is set under the command that caused it. Readable form shows the
  // module's trace log lines (level 512: its constructors, destructors and calls) only when
  // `verbose`; JSON has every event.
  Printer(std::ostream& out, bool json, bool calls, bool verbose = false)
      : out_(out), json_(json), calls_(calls), verbose_(verbose) {}

  void Print(const hostsim::Event& event);

 private:
  std::ostream& out_;
  bool json_;
  bool calls_;
  bool verbose_;
  bool inCommand_ = false;
  bool doctorHeader_ = false;  // the doctor's table has its header line
};

// The readable form of one event, without a line end.
std::string Readable(const hostsim::Event& event);

// The event as one line of JSON, without a line end.
std::string Json(const hostsim::Event& event);

}  // namespace lobby
