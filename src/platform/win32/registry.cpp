// Win32 backend: one registry value, read from a key under a predefined root.
#include <cstring>
#include <memory>
#include <new>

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

// Every build reads the 32-bit view of the registry (KEY_WOW64_32KEY), where a 32-bit host and
// the installers of its games keep their records: the x64 DLL then detects the same games as the
// i686 one. On a 32-bit system the flag changes nothing. An empty subKey opens the root itself
// again; the key is closed whatever the query gave. The data
// is taken whatever the value's type. The query writes into a buffer of its own, because
// Windows leaves the buffer undefined when the data does not fit: a value larger than the room
// leaves the caller's buffer untouched.
bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize) {
  std::unique_ptr<BYTE[]> room(new (std::nothrow) BYTE[*byteSize > 0 ? *byteSize : 1]);
  if (room == nullptr) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(RootKey(root), Wide(subKey), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD size = *byteSize;
  const LONG result = RegQueryValueExW(key, Wide(valueName), nullptr, nullptr, room.get(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || size > *byteSize) return false;
  std::memcpy(data, room.get(), size);
  *byteSize = size;
  return true;
}

}  // namespace durvex::platform::win32
