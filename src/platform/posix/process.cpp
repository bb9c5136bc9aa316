// POSIX backend: the host process, its loaded modules, time and debugger output.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/posix/backend.h"
#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {

std::u16string HostExecutablePath() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  std::u16string path = support::FromUtf8(bytes);
  // A name that is not valid UTF-8 is no name: its U+FFFD would be written back as EF BF BD,
  // which names a sibling directory.
  if (support::ToUtf8(path) != bytes) return {};
  // A host's path buffer holds 259 units and a terminator: a longer name is no name at all, as
  // a cut one would name an ancestor's file.
  if (path.size() >= static_cast<std::size_t>(support::kPathCapacity)) return {};
  return path;
}

// "Name.dll" is the loaded shared object "libName.so".
void* FindLoadedExport(const char16_t* moduleName, const char* exportName) {
  std::string name = support::ToUtf8(support::View(moduleName));
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  const std::string soname = "lib" + name + ".so";
  void* module = dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return nullptr;
  void* symbol = dlsym(module, exportName);
  dlclose(module);  // only drops the reference that RTLD_NOLOAD took
  return symbol;
}

std::uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

// No debugger listens on POSIX: the text goes nowhere.
void DebugOutput(const char16_t*) {}

}  // namespace durvex::platform::posix
