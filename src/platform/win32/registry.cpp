// Win32 backend: one registry value, read from a key under a predefined root.
#include "platform/win32/backend.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace durvex::platform::win32 {
namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::kLocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kUsers:
      return HKEY_USERS;
    case RegistryRoot::kCurrentConfig:
      return HKEY_CURRENT_CONFIG;
    case RegistryRoot::kCurrentUser:
      break;
  }
  return HKEY_CURRENT_USER;
}

}  // namespace

// An empty subKey opens the root itself; the key is closed whatever the query gave. The data
// is taken whatever the value's type, and a value larger than the room is not read.
bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize) {
  HKEY key = nullptr;
  if (RegOpenKeyW(RootKey(root), Wide(subKey), &key) != ERROR_SUCCESS) return false;
  DWORD size = *byteSize;
  const LONG result =
      RegQueryValueExW(key, Wide(valueName), nullptr, nullptr, static_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return false;
  *byteSize = size;
  return true;
}

}  // namespace durvex::platform::win32
