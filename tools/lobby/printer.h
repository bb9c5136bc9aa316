// Prints the host's events: one JSON object per line, or one readable line for a person.
#pragma once

#include <ostream>
#include <string>

#include "hostsim/core/events.h"

namespace lobby {

class Printer {
 public:
  Printer(std::ostream& out, bool json) : out_(out), json_(json) {}

  void Print(const hostsim::Event& event);

 private:
  void PrintJson(const hostsim::Event& event);
  void PrintReadable(const hostsim::Event& event);

  std::ostream& out_;
  bool json_;
};

// The readable form of one event, without a line end.
std::string Readable(const hostsim::Event& event);

}  // namespace lobby
