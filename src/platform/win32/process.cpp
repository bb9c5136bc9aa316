// Win32 backend: the host process, its loaded modules, time and debugger output.
#include "platform/win32/backend.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace durvex::platform::win32 {

std::u16string HostExecutablePath() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, MAX_PATH);
  // A cut name (the whole buffer filled) would name an ancestor's file: no name at all.
  if (n == 0 || n >= MAX_PATH) return {};
  return FromWide(buffer, wcslen(buffer));
}

// GetModuleHandleW only finds a module that is already loaded; nothing is loaded here.
void* FindLoadedExport(const char16_t* moduleName, const char* exportName) {
  HMODULE module = GetModuleHandleW(Wide(moduleName));
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module, exportName));
}

std::uint32_t TickCount() {
  return GetTickCount();
}

void DebugOutput(const char16_t* text) {
  OutputDebugStringW(Wide(text));
}

}  // namespace durvex::platform::win32
