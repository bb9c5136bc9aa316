#include "observed_run.h"

namespace lobby {

ObservedRun::ObservedRun(const Options& options, const LoadedModule& module, hostsim::Host& host)
    : options_(options), module_(module), host_(host) {
  if (options.failCall > 0) host.faults().FailCall(options.failCall);
  if (options.failFrom > 0) host.faults().FailFrom(options.failFrom);
  if (module.observePlatform() != nullptr) module.observePlatform()(host.osCalls().observer());
}

ObservedRun::~ObservedRun() {
  if (module_.observePlatform() != nullptr) module_.observePlatform()(nullptr);
}

void ObservedRun::Report() const {
  if (!options_.failable) return;
  const std::vector<std::string>& calls = host_.faults().FailableCalls();
  host_.events().Publish(hostsim::Event{"failable"}
                             .With("calls", static_cast<std::int64_t>(calls.size()))
                             .With("injected", std::int64_t{host_.faults().Injected()})
                             .With("order", calls));
}

}  // namespace lobby
