/*
 * Builds the parts of one host and keeps the process-wide pointer through which the exports find
 * it. The newest host takes over on construction, and MakeCurrent can hand the role to another.
 */
#include "hostsim/core/host.h"

namespace hostsim {
namespace {

Host* current = nullptr;

}  // namespace

Host::Host()
    : accounting_(recorder_),
      desktop_(*this),
      log_(*this),
      objectFactory_(*this, "ObjectFactory"),
      allocator_(*this),
      logicFactory_(*this) {
  MakeCurrent();
}

Host::~Host() {
  // A host that is no longer current leaves the pointer to its successor. An earlier host does not
  // become current again by itself.
  if (current == this) current = nullptr;
}

Host* Host::Current() {
  return current;
}

void Host::MakeCurrent() {
  current = this;
}

std::vector<std::string> Host::Problems(bool atEnd) const {
  std::vector<std::string> out = accounting_.Problems(atEnd);
  for (std::string& problem : desktop_.Problems(atEnd))
    out.push_back(std::move(problem));
  return out;
}

}  // namespace hostsim
