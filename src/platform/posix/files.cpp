// POSIX backend: existence, directories, attributes and deletion.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/backend.h"
#include "platform/posix/native_path.h"

namespace durvex::platform {

const bool kSlashRootedPaths = true;

}  // namespace durvex::platform

namespace durvex::platform::posix {

bool PathExists(const char16_t* path) {
  return access(NativePath(path).c_str(), F_OK) == 0;
}

// The link itself is tested, not what it points to: a link named like a download may lead to
// any file.
bool IsRegularFile(const char16_t* path) {
  struct stat info {};
  return lstat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MakeDirectory(const char16_t* path) {
  return mkdir(NativePath(path).c_str(), 0777) == 0;
}

// The only attribute the module sets is "normal", which clears a read-only mark: the owner
// may write the file again.
bool SetAttributes(const char16_t* path, std::uint32_t attributes) {
  const std::string native = NativePath(path);
  struct stat info {};
  if (stat(native.c_str(), &info) != 0) return false;
  if (attributes != kNormalAttributes) return true;
  return chmod(native.c_str(), info.st_mode | S_IWUSR) == 0;
}

bool RemoveFile(const char16_t* path) {
  return unlink(NativePath(path).c_str()) == 0;
}

}  // namespace durvex::platform::posix
