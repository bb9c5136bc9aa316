// One profile file read once for all the keys that an operation reads from it.
//
// A ProfileFile holds a snapshot of the file as it stood when it was made (on Windows, when
// each section was first read from it): every read from it answers exactly as the single read
// (ReadProfileString / ReadProfileInt) of that file would have answered then. The path is the
// caller's and must outlive the ProfileFile. Nothing outlives the ProfileFile, so the next
// operation reads the file afresh and never sees stale data.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace durvex::platform {

class ProfileFile {
 public:
  // Reads the file at `path` (missing: every read gives its default).
  explicit ProfileFile(const char16_t* path) : path_(path), snapshot_(OpenProfileSnapshot(path)) {}
  ~ProfileFile() { CloseProfileSnapshot(snapshot_); }
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // ReadProfileString of the file as it was read.
  std::uint32_t ReadString(const char16_t* section, const char16_t* key,
                           const char16_t* defaultValue, char16_t* out,
                           std::uint32_t capacity) const {
    // Without a snapshot each read reads the file itself: slower, never wrong.
    if (snapshot_ == nullptr)
      return ReadProfileString(section, key, defaultValue, out, capacity, path_);
    return ReadSnapshotString(snapshot_, section, key, defaultValue, out, capacity);
  }
  // ReadProfileInt of the file as it was read.
  std::uint32_t ReadInt(const char16_t* section, const char16_t* key, int defaultValue) const {
    if (snapshot_ == nullptr) return ReadProfileInt(section, key, defaultValue, path_);
    return ReadSnapshotInt(snapshot_, section, key, defaultValue);
  }

 private:
  const char16_t* path_;  // borrowed: outlives the ProfileFile
  ProfileSnapshot* snapshot_;
};

}  // namespace durvex::platform
