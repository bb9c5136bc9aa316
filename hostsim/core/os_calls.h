// The module's OS operations as the observed module reports them (platform/observer.h): each
// one is recorded in the transcript as an "OS" line, interleaved with the host calls; each
// one that can fail is numbered in the faults' countdown and failed when the countdown says so.
#pragma once

#include <set>
#include <string>

#include "platform/observer.h"

namespace hostsim {

class Host;

class OsCalls {
 public:
  explicit OsCalls(Host& host);
  OsCalls(const OsCalls&) = delete;
  OsCalls& operator=(const OsCalls&) = delete;

  // What DurvexObservePlatform is handed; valid while the host lives.
  const DurvexPlatformObserver* observer() const { return &observer_; }

  // A dry run: shell opens, deletions, attribute changes and directory creation are recorded
  // and reported as done without touching the system.
  bool pretendChanges = false;
  // Changes that a dry run still carries out, by operation name ("makeDirectory": the lobby's
  // explain lets the module make the Temp directory of the configuration file it reads back).
  std::set<std::string, std::less<>> carryOut;

 private:
  static int Before(void* context, const DurvexPlatformCall* call) noexcept;
  static void After(void* context, const DurvexPlatformCall* call, int answer,
                    const char16_t* result) noexcept;

  Host& host_;
  DurvexPlatformObserver observer_;
};

}  // namespace hostsim
