// The lobby's desktop on Windows: the stand-in desktop answers the observed module's folder
// picker, windows, fonts and debugger output through its observer, as on POSIX; shell open
// still starts the program for real, so the lobby rewrites the module's import slot of
// ShellExecuteW to tell the desktop first, as a host's test harness hooks a plug-in. This file
// holds only Windows code.
#include "desktop_win32.h"

// windows.h first.
#include <shlobj.h>

#include <cstring>

// The stand-in desktop's own names, not the system's macros of those names.
#undef CreateFont
#undef FindWindow

#include "hostsim/core/host.h"

namespace lobby {
namespace {

hostsim::Desktop* CurrentDesktop() {
  hostsim::Host* host = hostsim::Host::Current();
  return host != nullptr ? &host->desktop() : nullptr;
}

// wchar_t is 16 bits wide on Windows, so the same UTF-16 text can be viewed as char16_t; nothing
// is copied and null stays null.
const char16_t* Text(const wchar_t* text) {
  return reinterpret_cast<const char16_t*>(text);
}

HINSTANCE WINAPI Execute(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                         LPCWSTR directory, INT show) {
  hostsim::Desktop* desktop = CurrentDesktop();
  if (desktop != nullptr) {
    desktop->ShellOpened(Text(file), parameters != nullptr ? Text(parameters) : u"");
  }
  const HINSTANCE result = ShellExecuteW(window, operation, file, parameters, directory, show);
  // 32 or less is the shell's error code, 0 a system out of memory; the module logs it too.
  const auto code = reinterpret_cast<INT_PTR>(result);
  if (desktop != nullptr && code <= 32) {
    desktop->ShellOpenFailed(Text(file), code == 0 ? 8u : static_cast<std::uint32_t>(code));
  }
  return result;
}

struct Route {
  const char* dll;
  const char* function;
  void* replacement;
};

template <class Function>
void* Address(Function* function) {
  return reinterpret_cast<void*>(function);
}

const Route kRoutes[] = {
    {"shell32.dll", "ShellExecuteW", Address(Execute)},
};

// DLL names are compared without regard to case, so "SHELL32.dll" matches; function names must
// match exactly. Null tells the caller to leave the slot alone.
const void* Replacement(const char* dll, const char* function) {
  for (const Route& route : kRoutes) {
    if (_stricmp(route.dll, dll) == 0 && std::strcmp(route.function, function) == 0) {
      return route.replacement;
    }
  }
  return nullptr;
}

void Patch(ULONG_PTR* slot, const void* replacement) {
  DWORD protection = 0;
  // Import slots can lie in read-only pages, so the page is made writable for the one write and
  // then gets its old protection back. If that is refused, the slot keeps its address.
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return;
  *slot = reinterpret_cast<ULONG_PTR>(replacement);
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

// Needs a loaded module: its handle is its base address, to which the relative addresses in the
// headers are added. Only this module's slots change, so calls made from other modules still reach
// the system.
void RouteDesktop(HMODULE module) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return;
  for (auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    const char* dll = reinterpret_cast<const char*>(base + entry->Name);
    if (entry->OriginalFirstThunk == 0) continue;  // no names to match
    // The loader overwrote FirstThunk with addresses, while OriginalFirstThunk still leads to the
    // names. The two run in step: the third name belongs to the third slot.
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has a number where the address of a name would be, so it must not be
      // followed.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (const void* replacement = Replacement(dll, reinterpret_cast<const char*>(name->Name))) {
        Patch(reinterpret_cast<ULONG_PTR*>(&slots->u1.Function), replacement);
      }
    }
  }
}

}  // namespace lobby
