// POSIX backend: existence, directories, attributes and deletion.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/backend.h"
#include "platform/posix/native_path.h"

namespace durvex::platform::posix {

bool PathExists(const char16_t* path) {
  return access(NativePath(path).c_str(), F_OK) == 0;
}

// The launch follows links, as the shell does: a game installed as a link to its program
// starts.
bool IsRegularFile(const char16_t* path) {
  struct stat info {};
  return stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MakeDirectory(const char16_t* path) {
  return mkdir(NativePath(path).c_str(), 0777) == 0;
}

namespace {

// A regular file with one name, not a link: what may be made writable or deleted.
bool IsSoleRegularFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1;
}

}  // namespace

// The only attribute the module sets is "normal", which clears a read-only mark: the owner may
// write the file again. The file is tested and changed through one descriptor, opened without
// following a link (and, after the name was seen to be a regular file, without blocking), so
// that a link or another file swapped in after the test is never changed.
bool SetAttributes(const char16_t* path, std::uint32_t attributes) {
  const std::string native = NativePath(path);
  struct stat named {};
  if (lstat(native.c_str(), &named) != 0 || !IsSoleRegularFile(named)) return false;
  const int fd = open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened {};
  bool ok = fstat(fd, &opened) == 0 && IsSoleRegularFile(opened);
  if (ok && attributes == kNormalAttributes) ok = fchmod(fd, opened.st_mode | S_IWUSR) == 0;
  close(fd);
  return ok;
}

// Removing a name never follows a link, and whatever is swapped in after the test loses only
// this name: a file with another name keeps it.
bool RemoveFile(const char16_t* path) {
  const std::string native = NativePath(path);
  struct stat info {};
  return lstat(native.c_str(), &info) == 0 && IsSoleRegularFile(info) &&
         unlink(native.c_str()) == 0;
}

}  // namespace durvex::platform::posix
