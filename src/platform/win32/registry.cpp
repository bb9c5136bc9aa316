// Win32 backend: one registry value, read from a key under a predefined root.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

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

namespace {

// The longest stored text of an expandable value that is expanded: the system's expansion
// takes at most 32,767 units.
constexpr DWORD kLongestExpandable = 32767 * sizeof(wchar_t);

// The text of an expandable value with the environment's variables put in, into `data`
// (`*byteSize` bytes of room) with its terminator. The stored text ends at its first NUL or at
// the end of its data. The expansion is written into a buffer of its own, whose size the
// system checks; false when it does not fit the room whole, terminator included.
bool Expand(const std::vector<BYTE>& stored, DWORD storedBytes, void* data,
            std::uint32_t* byteSize) {
  std::u16string source(storedBytes / sizeof(char16_t), u'\0');
  std::memcpy(source.data(), stored.data(), source.size() * sizeof(char16_t));
  source.resize(std::min(source.find(u'\0'), source.size()));
  const DWORD room = *byteSize / sizeof(wchar_t);
  if (room == 0) return false;
  std::unique_ptr<wchar_t[]> expanded(new (std::nothrow) wchar_t[room]);
  if (expanded == nullptr) return false;
  const DWORD units = ExpandEnvironmentStringsW(Wide(source.c_str()), expanded.get(), room);
  if (units == 0 || units > room) return false;
  std::memcpy(data, expanded.get(), units * sizeof(wchar_t));
  *byteSize = units * sizeof(wchar_t);
  return true;
}

// The value's type and its stored data, read whole when it holds at most `limit` bytes
// (`limit` for an expandable value: kLongestExpandable). The data is read into a buffer of its
// own: Windows leaves a buffer undefined when the data does not fit.
bool QueryValue(HKEY key, const char16_t* valueName, DWORD limit, DWORD& type,
                std::vector<BYTE>& stored, DWORD& storedBytes) {
  DWORD size = 0;
  if (RegQueryValueExW(key, Wide(valueName), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    return false;
  }
  if (size > (type == REG_EXPAND_SZ ? kLongestExpandable : limit)) return false;
  stored.assign(size + sizeof(wchar_t), 0);
  storedBytes = size;
  // A value that grew since its size was asked for fails here, as one too large.
  return RegQueryValueExW(key, Wide(valueName), nullptr, &type, stored.data(), &storedBytes) ==
             ERROR_SUCCESS &&
         storedBytes <= size;
}

}  // namespace

// Every build reads the 32-bit view of the registry (KEY_WOW64_32KEY), where a 32-bit host and
// the installers of its games keep their records: the x64 DLL then detects the same games as the
// i686 one. On a 32-bit system the flag changes nothing. An empty subKey opens the root itself
// again; the key is closed whatever the query gave. An expandable value (REG_EXPAND_SZ, as
// installers write "%ProgramFiles%\Pine\pine.exe") answers its text expanded, terminated; any
// other value its data as stored, whatever its type. Data (or an expansion) larger than the
// room leaves the caller's buffer untouched.
bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(RootKey(root), Wide(subKey), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD type = REG_NONE;
  DWORD storedBytes = 0;
  std::vector<BYTE> stored;
  bool read = false;
  try {
    read = QueryValue(key, valueName, *byteSize, type, stored, storedBytes);
  } catch (...) {
    read = false;  // out of memory: the value is not read
  }
  RegCloseKey(key);
  if (!read) return false;
  if (type == REG_EXPAND_SZ) {
    try {
      return Expand(stored, storedBytes, data, byteSize);
    } catch (...) {
      return false;
    }
  }
  std::memcpy(data, stored.data(), storedBytes);
  *byteSize = storedBytes;
  return true;
}

}  // namespace durvex::platform::win32
