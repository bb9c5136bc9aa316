// Fault injection: missing services, failing Create and Allocate calls, and one countdown over
// every call that can fail.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

// Names of the services that can be missing.
namespace service {
inline constexpr const char* kObjectFactory = "ObjectFactory";  // GetFactory(5)
inline constexpr const char* kAllocator = "Allocator";          // GetFactory(8)
inline constexpr const char* kHostLog = "HostLog";              // GetLog()
inline constexpr const char* kUIFactory = "UIFactory";
inline constexpr const char* kStorageFactory = "StorageFactory";
inline constexpr const char* kResourceManager = "ResourceManager";
inline constexpr const char* kGlobalInterfaces = "GlobalInterfaces";
inline constexpr const char* kEventHub = "EventHub";
}  // namespace service

class Faults {
 public:
  void Remove(const std::string& serviceName) { missing_.insert(serviceName); }
  void Restore(const std::string& serviceName) { missing_.erase(serviceName); }
  bool Missing(const std::string& serviceName) const { return missing_.contains(serviceName); }

  // The global interface `id` answers null.
  void RemoveGlobal(std::uint32_t id) { missingGlobals_.insert(id); }
  bool MissingGlobal(std::uint32_t id) const { return missingGlobals_.contains(id); }
  // The lookup of the global interface `id` answers null: the `nth` lookup of it (1-based), or
  // every one when `nth` is 0. Several rules fail several lookups.
  void FailGlobalLookup(std::uint32_t id, int nth = 0);
  // Consulted by the global-interface registry at each lookup.
  bool GlobalLookupFails(std::uint32_t id);

  // Create of `module` (any when empty) and `id` (any when absent) fails: the `nth` matching
  // call (1-based), or every matching call when `nth` is 0.
  void FailCreate(std::u16string module, std::optional<std::uint32_t> id, int nth = 0);
  // Allocate fails: the `nth` call from now (1-based), or every call when `nth` is 0.
  void FailAllocate(int nth = 0);

  // Consulted by the factories and the allocator at each call.
  bool CreateFails(const char16_t* module, std::uint32_t id);
  bool AllocateFails();

  // The countdown: every failable call, host call or the module's OS operation, is numbered
  // from 1 in the order the module makes it. Call `n` fails, once.
  void FailCall(int n) { failCall_ = n; }
  // Every failable call from `n` on fails.
  void FailFrom(int n) { failFrom_ = n; }
  // Numbers one failable call of `kind` ("FileStore.Open", "OS pathExists"); true when the
  // countdown fails it. Every failable call asks exactly once, whatever else fails it.
  bool Countdown(std::string_view kind);
  // The kinds of the failable calls so far, in order, and how many of them the countdown failed.
  std::vector<std::string> FailableCalls() const;
  int Injected() const { return injected_; }

 private:
  struct Rule {
    std::u16string module;
    std::optional<std::uint32_t> id;
    int nth;
    int seen = 0;
  };
  std::set<std::string> missing_;
  std::set<std::uint32_t> missingGlobals_;
  std::vector<Rule> createRules_;
  std::vector<Rule> lookupRules_;  // `id` set, `module` unused
  std::optional<Rule> allocateRule_;
  int failCall_ = 0;  // 0: none
  int failFrom_ = 0;  // 0: none
  // Each call's kind as its place among the kinds seen: a long run numbers millions of calls.
  std::vector<std::uint32_t> failable_;
  std::vector<std::string> kinds_;
  std::map<std::string, std::uint32_t, std::less<>> kindIndex_;
  std::uint32_t lastKind_ = 0;  // the kind of the last call, when there was one
  int injected_ = 0;
};

}  // namespace hostsim
