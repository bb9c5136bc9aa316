// A lock that lobby runs take in turn around a read-modify-write of a file in one folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lobby {

class FolderLock {
 public:
  // Waits until no other lobby run holds the lock of `folder`, which must exist, and takes
  // it. POSIX: an flock of the folder itself, so that no file is added; Windows: a named mutex
  // of the folder's path. `ok()` is false when it could not be taken.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool ok() const { return handle_ != -1; }

 private:
  std::intptr_t handle_ = -1;  // the folder's descriptor, or the mutex's HANDLE
};

}  // namespace lobby
