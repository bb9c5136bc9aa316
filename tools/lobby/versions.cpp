#include "component/class_ids.h"
#include "hostsim/core/host.h"
#include "module_loader.h"
#include "session.h"

namespace lobby {

int PrintVersions(const std::filesystem::path& hostDirectory, std::ostream& out,
                  std::ostream& err) {
  out << "lobby " << DURVEX_LOBBY_VERSION << '\n';
  const std::filesystem::path file = ModuleFile(hostDirectory, false);
  LoadedModule module(file);
  if (!module.ok()) {
    err << "lobby: " << module.error() << '\n';
    return kExitUsage;
  }
  const std::string version = module.FileVersion();
  out << "module " << (version.empty() ? "(no version in the file)" : version) << " "
      << file.string();
  // A component made and released at once, in a host of its own, for its interface version.
  hostsim::Host host;
  if (durvex::host::Component* manager = module.CreateObject(durvex::component::kManagerClassId)) {
    out << ", component interface version " << manager->GetVersion();
    manager->Release();
  }
  out << '\n';
  return kExitOk;
}

}  // namespace lobby
