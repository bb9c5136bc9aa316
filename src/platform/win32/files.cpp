// Win32 backend: the profile functions, existence, directories, attributes and deletion.
#include "platform/win32/backend.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace durvex::platform::win32 {

std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path) {
  return GetPrivateProfileStringW(Wide(section), Wide(key), Wide(defaultValue), Wide(out), capacity,
                                  Wide(path));
}

std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path) {
  return GetPrivateProfileIntW(Wide(section), Wide(key), defaultValue, Wide(path));
}

bool PathExists(const char16_t* path) {
  return _waccess(Wide(path), 0) == 0;
}

// A reparse point (a link) is not its target; a device name is no file.
bool IsRegularFile(const char16_t* path) {
  const DWORD attributes = GetFileAttributesW(Wide(path));
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool MakeDirectory(const char16_t* path) {
  return CreateDirectoryW(Wide(path), nullptr) != 0;
}

bool SetAttributes(const char16_t* path, std::uint32_t attributes) {
  return SetFileAttributesW(Wide(path), attributes) != 0;
}

bool RemoveFile(const char16_t* path) {
  return DeleteFileW(Wide(path)) != 0;
}

}  // namespace durvex::platform::win32
