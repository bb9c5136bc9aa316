// The stand-in host: one object per test or per lobby run, made current while it plays the
// host. The host modules' exports (GetFactory, GetLog) and the desktop's answers reach the current
// host, so that the module's process-long caches of them stay valid from one host to the next.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "hostsim/core/accounting.h"
#include "hostsim/core/events.h"
#include "hostsim/core/faults.h"
#include "hostsim/core/os_calls.h"
#include "hostsim/core/recorder.h"
#include "hostsim/desktop/desktop.h"
#include "hostsim/framework/allocator.h"
#include "hostsim/framework/logic_factory.h"
#include "hostsim/framework/object_factory.h"
#include "hostsim/log/host_log.h"

namespace hostsim {

class Host {
 public:
  // Makes itself current.
  Host();
  // Stops being current; destroys what is still live.
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that the exports reach, or null.
  static Host* Current();
  void MakeCurrent();

  Recorder& recorder() { return recorder_; }
  Accounting& accounting() { return accounting_; }
  Faults& faults() { return faults_; }
  Desktop& desktop() { return desktop_; }
  // The module's OS operations, when the observed module reports them to `osCalls().observer()`.
  OsCalls& osCalls() { return osCalls_; }
  SimHostLog& log() { return log_; }
  // Structured events of what the host was made to do, for observers such as the lobby tool.
  Events& events() { return events_; }

  // What the host hands the module: the LogicFactory, and GetFactory's results.
  SimLogicFactory& logicFactory() { return logicFactory_; }
  SimObjectFactory& objectFactory() { return objectFactory_; }
  SimAllocator& allocator() { return allocator_; }

  // A global service by id as the stand-in made it (made on first use), cast to its own
  // class; null when the catalog has none. For scripts and tests; not recorded.
  template <class Service>
  Service* GlobalService(std::uint32_t id) {
    HostObject* service = logicFactory_.globals().Service(id);
    return dynamic_cast<Service*>(service);
  }

  // Per-host state of a service (scripts, results), made on first use.
  template <class State>
  State& state() {
    std::any& slot = states_[std::type_index(typeid(State))];
    if (!slot.has_value()) slot = std::make_shared<State>();
    return *std::any_cast<std::shared_ptr<State>&>(slot);
  }

  // Wrong give-backs and deletions so far and, with `atEnd`, everything still live.
  std::vector<std::string> Problems(bool atEnd) const;

 private:
  Recorder recorder_;
  Events events_;
  Accounting accounting_;
  Faults faults_;
  Desktop desktop_;
  OsCalls osCalls_{*this};
  SimHostLog log_;
  SimObjectFactory objectFactory_;
  SimAllocator allocator_;
  SimLogicFactory logicFactory_;
  std::map<std::type_index, std::any> states_;
};

// What the modules' exports hand out: process-long objects that forward to the current host.
// Null when no host is current or the current one lacks the service.
void* GetFactoryExport(int which);
durvex::host::HostLog* GetLogExport();
// How often GetFactory and GetLog were called, for the tests of the module's cache.
int GetFactoryCalls();
int GetLogCalls();

}  // namespace hostsim
