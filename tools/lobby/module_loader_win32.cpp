// Loads the module on Windows as a host does: its own host modules first, then Durvex.dll.
// This file holds only the Windows calls.
#include <windows.h>

#include <string>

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

std::string LoadedModule::FileVersion() const {
  wchar_t file[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(handle_), file, MAX_PATH);
  if (handle_ == nullptr || n == 0 || n == MAX_PATH) return {};
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  if (size == 0) return {};
  std::string data(size, '\0');
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(file, 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
      info == nullptr || length < sizeof *info) {
    return {};
  }
  return std::to_string(HIWORD(info->dwFileVersionMS)) + "." +
         std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
         std::to_string(HIWORD(info->dwFileVersionLS));
}

std::filesystem::path ModuleFile(const std::filesystem::path& hostDirectory, bool observed) {
  return hostDirectory / (observed ? "DurvexObserved.dll" : "Durvex.dll");
}

}  // namespace lobby
