// A run on the observed module: the module's OS operations reach the host (its transcript
// and its countdown), and --fail, --fail-from and --failable act on the countdown.
#pragma once

#include "hostsim/core/host.h"
#include "module_loader.h"
#include "options.h"

namespace lobby {

class ObservedRun {
 public:
  // Sets the countdown's faults and, when `module` is the observed one, observes its OS
  // operations until the end of the run.
  ObservedRun(const Options& options, const LoadedModule& module, hostsim::Host& host);
  ~ObservedRun();
  ObservedRun(const ObservedRun&) = delete;
  ObservedRun& operator=(const ObservedRun&) = delete;

  // With --failable, publishes the "failable" event: how many failable calls the run made,
  // how many were failed, their kinds in order, and what still refers to the module (style
  // registrations, event-hub subscriptions and download-service sinks) after its release.
  void Report() const;

 private:
  const Options& options_;
  const LoadedModule& module_;
  hostsim::Host& host_;
};

}  // namespace lobby
