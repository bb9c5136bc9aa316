// File names on POSIX: the module's UTF-16 paths as UTF-8, with '\' read as '/'.
#pragma once

#include <cstddef>
#include <string>

namespace durvex::platform::posix {

// The native name of `path`: empty, which names no file, unless `path` is fully qualified (it
// begins with '/' and holds no ':'). A drive, drive-relative, stream or network form, or any
// relative path, is thus never resolved against the current directory. An ASCII path that
// fits the room of its own (the usual one) is narrowed there in one pass, with no allocation;
// any other takes the general conversion.
class NativeName {
 public:
  explicit NativeName(const char16_t* path);
  NativeName(const NativeName&) = delete;
  NativeName& operator=(const NativeName&) = delete;
  const char* c_str() const { return name_; }
  std::size_t size() const { return size_; }

  // The bytes of the room, its terminator included.
  static constexpr std::size_t kRoom = 1024;

 private:
  char room_[kRoom];
  std::string other_;  // the name of a path that is longer or not ASCII
  const char* name_ = room_;
  std::size_t size_ = 0;
};

// The same as a string.
std::string NativePath(const char16_t* path);

}  // namespace durvex::platform::posix
