// What the stand-in host can make: object classes by (module file name, id) and global
// interfaces by id. Each service registers itself from its own source file with a static
// Registration, so that adding a service touches no shared file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

using ObjectMaker = std::function<std::unique_ptr<HostObject>(Host& host, void* owner)>;
using ServiceMaker = std::function<std::unique_ptr<HostObject>(Host& host)>;

struct ObjectClass {
  std::string name;  // as the recorder and the accounting name its objects
  ObjectMaker make;
};

struct GlobalService {
  std::string name;
  ServiceMaker make;
};

void RegisterObjectClass(const std::u16string& module, std::uint32_t id, std::string name,
                         ObjectMaker make);
void RegisterGlobalService(std::uint32_t id, std::string name, ServiceMaker make);

// The class of that module (matched without regard to case) and id, or null.
const ObjectClass* FindObjectClass(const char16_t* module, std::uint32_t id);
const GlobalService* FindGlobalService(std::uint32_t id);

// Registers at static initialisation: `static Registration r([] { RegisterObjectClass(...); });`
struct Registration {
  explicit Registration(const std::function<void()>& registerAll) { registerAll(); }
};

}  // namespace hostsim
