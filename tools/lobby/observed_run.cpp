/*
 * Connects the module's OS operations to the host's observer and fault countdown for the length of
 * one run, then reports what was counted. The constructor sets the faults before it hands the
 * observer to the module, and the destructor takes the observer back. Host, module and options are
 * held by reference, so they must outlive the object.
 */
#include "observed_run.h"

#include "host/download_service.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/download/download_service.h"
#include "hostsim/events/event_hub.h"
#include "hostsim/framework/logic_factory.h"
#include "hostsim/gantrel/style_manager.h"

namespace lobby {

ObservedRun::ObservedRun(const Options& options, const LoadedModule& module, hostsim::Host& host)
    : options_(options), module_(module), host_(host) {
  // Zero stands for an option that was not given, so it sets no fault.
  if (options.failCall > 0) host.faults().FailCall(options.failCall);
  if (options.failFrom > 0) host.faults().FailFrom(options.failFrom);
  if (module.observePlatform() != nullptr) module.observePlatform()(host.osCalls().observer());
}

ObservedRun::~ObservedRun() {
  // A null observer ends the observation. This calls into the module, so it must still be loaded
  // here.
  if (module_.observePlatform() != nullptr) module_.observePlatform()(nullptr);
}

namespace {

// What still refers to the module after it was released: each would be a call into freed memory
// in a host.
std::vector<std::string> StillReferred(hostsim::Host& host) {
  std::vector<std::string> left;
  for (const auto& [serial, part] : host.state<hostsim::UIStyleState>().registered) {
    left.push_back("style part " + part + " still registered");
  }
  if (auto* hub = host.GlobalService<hostsim::SimEventHub>(hostsim::kEventHubService)) {
    // One entry for each subscription: three of them give three equal texts, so the list's length
    // is the count.
    for (std::size_t i = 0; i < hub->subscriptions().size(); ++i)
      left.push_back("an event-hub subscription");
  }
  using hostsim::SimDownloadService;
  if (auto* downloads = host.GlobalService<SimDownloadService>(durvex::host::kDownloadService)) {
    for (std::size_t i = 0; i < downloads->sinks().size(); ++i)
      left.push_back("a download-service sink");
  }
  return left;
}

}  // namespace

void ObservedRun::Report() const {
  if (!options_.failable) return;
  const std::vector<std::string>& calls = host_.faults().FailableCalls();
  host_.events().Publish(
      hostsim::kFailableEvent.New()
          .With(hostsim::kFailableEvent["calls"], static_cast<std::int64_t>(calls.size()))
          .With(hostsim::kFailableEvent["injected"], std::int64_t{host_.faults().Injected()})
          .With(hostsim::kFailableEvent["order"], calls)
          .With(hostsim::kFailableEvent["left"], StillReferred(host_)));
}

}  // namespace lobby
