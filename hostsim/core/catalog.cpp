/*
 * Holds two process-wide tables of makers, filled by the Register functions and read by the Find
 * functions. Registering a key again replaces its entry. A found pointer leads into the table and
 * stays valid as other entries are added.
 */
#include "hostsim/core/catalog.h"

#include <map>
#include <utility>

#include "support/text.h"

namespace hostsim {
namespace {

using ClassKey = std::pair<std::u16string, std::uint32_t>;

std::u16string Folded(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    c = durvex::support::FoldAscii(c);
  return out;
}

// Built on first call, so a static Registration in another source file can run before this file's
// own statics.
std::map<ClassKey, ObjectClass>& Classes() {
  static std::map<ClassKey, ObjectClass> classes;
  return classes;
}

std::map<std::uint32_t, GlobalService>& Services() {
  static std::map<std::uint32_t, GlobalService> services;
  return services;
}

}  // namespace

void RegisterObjectClass(const std::u16string& module, std::uint32_t id, std::string name,
                         ObjectMaker make) {
  Classes()[{Folded(module), id}] = ObjectClass{std::move(name), std::move(make)};
}

void RegisterGlobalService(std::uint32_t id, std::string name, ServiceMaker make) {
  Services()[id] = GlobalService{std::move(name), std::move(make)};
}

// Folds the module name as registration did, so differently cased spellings share one key.
const ObjectClass* FindObjectClass(const char16_t* module, std::uint32_t id) {
  auto found = Classes().find({Folded(durvex::support::View(module)), id});
  return found == Classes().end() ? nullptr : &found->second;
}

const GlobalService* FindGlobalService(std::uint32_t id) {
  auto found = Services().find(id);
  return found == Services().end() ? nullptr : &found->second;
}

}  // namespace hostsim
