// Loads the module on Windows as a host does: its own host modules first, then Durvex.dll.
// This file holds only the Windows calls.
#include <windows.h>

#include "desktop_win32.h"
#include "module_loader.h"

namespace lobby {
namespace {

std::string ErrorText(DWORD code) {
  char text[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' '))
    --n;
  return n > 0 ? std::string(text, n) : "error " + std::to_string(code);
}

}  // namespace

LoadedModule::LoadedModule(const std::filesystem::path& file) {
  // The module finds the host's factory and log in modules that are already loaded; they stay
  // loaded for the life of the process, as in the host.
  for (const wchar_t* hostModule : {L"Oxtane.dll", L"Plavir.dll"}) {
    const std::filesystem::path path = file.parent_path() / hostModule;
    if (LoadLibraryW(path.c_str()) == nullptr) {
      error_ = "cannot load " + path.string() + ": " + ErrorText(GetLastError());
      return;
    }
  }
  HMODULE module = LoadLibraryW(file.c_str());
  if (module == nullptr) {
    error_ = "cannot load " + file.string() + ": " + ErrorText(GetLastError());
    return;
  }
  handle_ = module;
  RouteDesktop(module);
  // FARPROC is a placeholder type: through void* to the export's real type.
  createObject_ = reinterpret_cast<CreateObjectFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateObject")));
  if (createObject_ == nullptr) error_ = file.string() + " has no CreateObject";
  observePlatform_ = reinterpret_cast<DurvexObservePlatformFunction>(
      reinterpret_cast<void*>(GetProcAddress(module, "DurvexObservePlatform")));
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

std::filesystem::path ModuleFile(const std::filesystem::path& hostDirectory, bool observed) {
  return hostDirectory / (observed ? "DurvexObserved.dll" : "Durvex.dll");
}

}  // namespace lobby
