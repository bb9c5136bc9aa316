// The lobby's desktop on Windows. On POSIX the stand-in desktop answers the observed module
// through its observer; on Windows the shipped module calls the system, so the lobby rewrites the
// module's import slots of those functions, as a host's test harness hooks a plug-in. This file
// holds only Windows code.
#include "desktop_win32.h"

// windows.h first.
#include <shlobj.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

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

const char16_t* Text(const wchar_t* text) {
  return reinterpret_cast<const char16_t*>(text);
}

// A folder picked on the stand-in desktop, handed to the module as its item list.
struct PickedFolder {
  bool hasPath = false;
  char16_t path[MAX_PATH] = {};
};
std::mutex pickedLock;
std::set<const void*> picked;  // the items handed out and not yet freed

bool IsPicked(const void* item) {
  std::lock_guard lock(pickedLock);
  return picked.count(item) != 0;
}

PIDLIST_ABSOLUTE WINAPI BrowseForFolder(LPBROWSEINFOW info) {
  hostsim::Desktop* desktop = CurrentDesktop();
  if (desktop == nullptr || info == nullptr) return nullptr;
  auto* item = new (std::nothrow) PickedFolder;
  if (item == nullptr) return nullptr;
  const int answer = desktop->BrowseForFolder(
      reinterpret_cast<std::uintptr_t>(info->hwndOwner), Text(info->lpszTitle),
      reinterpret_cast<char16_t*>(info->pszDisplayName), item->path);
  if (answer == 0) {
    delete item;
    return nullptr;
  }
  item->hasPath = answer == 1;
  try {
    std::lock_guard lock(pickedLock);
    picked.insert(item);
  } catch (...) {
    // No exception goes back into the module: no memory for the record is a cancel.
    delete item;
    return nullptr;
  }
  return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}

BOOL WINAPI PathFromIdList(PCIDLIST_ABSOLUTE list, LPWSTR path) {
  if (!IsPicked(list)) return SHGetPathFromIDListW(list, path);
  const auto* item = reinterpret_cast<const PickedFolder*>(list);
  if (!item->hasPath) return FALSE;
  std::memcpy(path, item->path, sizeof item->path);
  return TRUE;
}

void WINAPI TaskMemFree(LPVOID block) {
  {
    std::lock_guard lock(pickedLock);
    if (picked.erase(block) != 0) {
      delete static_cast<PickedFolder*>(block);
      return;
    }
  }
  CoTaskMemFree(block);
}

HINSTANCE WINAPI Execute(HWND window, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                         LPCWSTR directory, INT show) {
  if (hostsim::Desktop* desktop = CurrentDesktop()) {
    desktop->ShellOpened(Text(file), parameters != nullptr ? Text(parameters) : u"");
  }
  return ShellExecuteW(window, operation, file, parameters, directory, show);
}

HWND WINAPI FindWindowByCaption(LPCWSTR, LPCWSTR caption) {
  hostsim::Desktop* desktop = CurrentDesktop();
  return desktop != nullptr && caption != nullptr
             ? reinterpret_cast<HWND>(desktop->FindWindow(Text(caption)))
             : nullptr;
}

BOOL WINAPI Show(HWND window, int command) {
  if (hostsim::Desktop* desktop = CurrentDesktop()) {
    desktop->ShowWindow(reinterpret_cast<std::uintptr_t>(window), command);
  }
  return TRUE;
}

BOOL WINAPI BringToTop(HWND window) {
  if (hostsim::Desktop* desktop = CurrentDesktop()) {
    desktop->BringWindowToTop(reinterpret_cast<std::uintptr_t>(window));
  }
  return TRUE;
}

HFONT WINAPI MakeFont(int height, int width, int escapement, int orientation, int weight,
                      DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                      DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                      LPCWSTR faceName) {
  hostsim::Desktop* desktop = CurrentDesktop();
  if (desktop == nullptr) return nullptr;
  const durvex::platform::FontAttributes attributes{
      height,    width,   escapement,   orientation,   weight,  italic,         underline,
      strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily, Text(faceName)};
  return reinterpret_cast<HFONT>(desktop->CreateFont(attributes));
}

BOOL WINAPI RemoveObject(HGDIOBJ object) {
  hostsim::Desktop* desktop = CurrentDesktop();
  if (desktop == nullptr) return FALSE;
  desktop->DeleteObject(reinterpret_cast<std::uintptr_t>(object));
  return TRUE;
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
    {"shell32.dll", "SHBrowseForFolderW", Address(BrowseForFolder)},
    {"shell32.dll", "SHGetPathFromIDListW", Address(PathFromIdList)},
    {"shell32.dll", "ShellExecuteW", Address(Execute)},
    {"ole32.dll", "CoTaskMemFree", Address(TaskMemFree)},
    {"user32.dll", "FindWindowW", Address(FindWindowByCaption)},
    {"user32.dll", "ShowWindow", Address(Show)},
    {"user32.dll", "BringWindowToTop", Address(BringToTop)},
    {"gdi32.dll", "CreateFontW", Address(MakeFont)},
    {"gdi32.dll", "DeleteObject", Address(RemoveObject)},
};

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
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return;
  *slot = reinterpret_cast<ULONG_PTR>(replacement);
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}

}  // namespace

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
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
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
