// The process-long objects behind the host modules' exports. The module keeps what GetFactory
// and GetLog return for the process's life, so these forward every call to the host that is
// current at the time of the call.
#include "hostsim/core/host.h"

namespace hostsim {
namespace {

using durvex::host::HostAllocator;
using durvex::host::HostLog;
using durvex::host::LogClientInterface;
using durvex::host::ObjectFactory;

// Both counts belong to the process, not to a host: making or destroying a Host leaves them as
// they are. A test has to compare the value before and after its own step.
int getFactoryCalls = 0;
int getLogCalls = 0;

class ForwardingObjectFactory final : public ObjectFactory {
 public:
  // The host is looked up afresh at each call, so a pointer that the module cached under one host
  // works under the next. Between hosts the answer is null, the same as for a Create that failed.
  void* Create(void* owner, const char16_t* module, std::uint32_t id) override {
    Host* host = Host::Current();
    return host != nullptr ? host->objectFactory().Create(owner, module, id) : nullptr;
  }
  // The call goes to the host that is current now, which need not be the one that made the object.
  // With no current host it does nothing.
  void Destroy(void* object, int flag) override {
    if (Host* host = Host::Current()) host->objectFactory().Destroy(object, flag);
  }
};

class ForwardingAllocator final : public HostAllocator {
 public:
  void* Allocate(void* owner, std::uint32_t bytes) override {
    Host* host = Host::Current();
    return host != nullptr ? host->allocator().Allocate(owner, bytes) : nullptr;
  }
  void Free(void* block) override {
    if (Host* host = Host::Current()) host->allocator().Free(block);
  }
};

class ForwardingLog final : public HostLog {
 public:
  std::uint32_t OpenChannel(const char16_t* name) override {
    Host* host = Host::Current();
    // 0 stands for no channel when there is no host to open one.
    return host != nullptr ? host->log().OpenChannel(name) : 0;
  }
  int WriteLine(std::uint32_t channel, const char16_t* className, const char16_t* text,
                int level) override {
    Host* host = Host::Current();
    return host != nullptr ? host->log().WriteLine(channel, className, text, level) : 0;
  }
  int RegisterClient(std::uint32_t channel, LogClientInterface* client) override {
    Host* host = Host::Current();
    return host != nullptr ? host->log().RegisterClient(channel, client) : 0;
  }
};

// These hold no data of their own, so one instance of each can serve one host after another, and
// its address stays good for the process's life.
ForwardingObjectFactory forwardingFactory;
ForwardingAllocator forwardingAllocator;
ForwardingLog forwardingLog;

}  // namespace

void* GetFactoryExport(int which) {
  ++getFactoryCalls;
  Host* host = Host::Current();
  // With no host nothing is counted in a countdown. Otherwise the call takes its number before
  // `which` is looked at, so a request for an unknown id counts as well. After FailCall(1) the
  // first request answers null even though the service is present.
  if (host == nullptr || host->faults().Countdown("GetFactory")) return nullptr;
  if (which == static_cast<int>(durvex::host::kObjectFactoryId)) {
    return host->faults().Missing(service::kObjectFactory)
               ? nullptr
               : static_cast<ObjectFactory*>(&forwardingFactory);
  }
  if (which == static_cast<int>(durvex::host::kAllocatorId)) {
    return host->faults().Missing(service::kAllocator)
               ? nullptr
               : static_cast<HostAllocator*>(&forwardingAllocator);
  }
  return nullptr;
}

HostLog* GetLogExport() {
  ++getLogCalls;
  Host* host = Host::Current();
  // Countdown stands before Missing so that a call takes its number even when the log is missing.
  // The other way round, removing the log would shift the numbers of all later calls.
  if (host == nullptr || host->faults().Countdown("GetLog") ||
      host->faults().Missing(service::kHostLog)) {
    return nullptr;
  }
  return &forwardingLog;
}

int GetFactoryCalls() {
  return getFactoryCalls;
}

int GetLogCalls() {
  return getLogCalls;
}

}  // namespace hostsim
