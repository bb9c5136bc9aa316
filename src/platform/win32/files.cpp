// Win32 backend: the profile functions, existence, directories, attributes and deletion.
#include <string>

#include "platform/win32/backend.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace durvex::platform {

// Windows paths: absolute only with ':' or a leading "\\"; '/' is an ordinary character to the
// module.
const bool kSlashRootedPaths = false;

}  // namespace durvex::platform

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

}  // namespace durvex::platform::win32

// On Windows a snapshot is the file's name: each read goes to the profile functions, so that
// the answers stay the system's own.
struct durvex::platform::ProfileSnapshot {
  std::u16string path;
  bool hasPath;  // false for a null path, which the profile functions read as their own file
};

namespace durvex::platform::win32 {
namespace {

// The name of no file: a read from a null snapshot answers as for a missing file.
constexpr char16_t kNoFile[] = u"<>";

const char16_t* PathOf(const ProfileSnapshot* snapshot) {
  if (snapshot == nullptr) return kNoFile;
  return snapshot->hasPath ? snapshot->path.c_str() : nullptr;
}

}  // namespace

ProfileSnapshot* OpenProfileSnapshot(const char16_t* path) {
  try {
    return new ProfileSnapshot{path != nullptr ? path : u"", path != nullptr};
  } catch (...) {
    return nullptr;
  }
}

std::uint32_t ReadSnapshotString(const ProfileSnapshot* snapshot, const char16_t* section,
                                 const char16_t* key, const char16_t* defaultValue, char16_t* out,
                                 std::uint32_t capacity) {
  return ReadProfileString(section, key, defaultValue, out, capacity, PathOf(snapshot));
}

std::uint32_t ReadSnapshotInt(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, int defaultValue) {
  return ReadProfileInt(section, key, defaultValue, PathOf(snapshot));
}

void CloseProfileSnapshot(ProfileSnapshot* snapshot) {
  delete snapshot;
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
