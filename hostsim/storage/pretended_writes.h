// A dry run's file writes: the file store writes each file that the module opens into a
// private folder outside the host's tree instead, and the module's profile reads of that file
// read the copy (OsCalls::readsFrom), so that the run goes on as it would have and nothing in
// the tree changes. The copies go with the object.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

class PretendedWrites {
 public:
  // Makes the private folder in the system's temporary folder.
  PretendedWrites();
  ~PretendedWrites();
  PretendedWrites(const PretendedWrites&) = delete;
  PretendedWrites& operator=(const PretendedWrites&) = delete;

  // Where the file store writes the file that the module named `path` (`file` on this file
  // system): the same copy for the same file, however its separators and (on Windows) its
  // letter case are written. Empty, so that the open fails as it would have, where the store
  // could not have written the file: its folder is missing (and was not made by the dry run),
  // or something other than a regular file, or a read-only file, stands there.
  std::filesystem::path CopyOf(std::u16string_view path, const std::filesystem::path& file);
  // The dry run pretended to make the folder `path` (as the module named it).
  void Made(std::u16string_view path);
  // The copy of a file written so far, as a path for the module's reads; null for any other.
  const char16_t* ReadsFrom(std::u16string_view path) const;
  // The bytes written to the file that the module named `path`, or none.
  std::optional<std::string> Content(std::u16string_view path) const;

 private:
  struct Copy {
    std::u16string key;  // the module's path, compared as the file system compares it
    std::filesystem::path file;
    std::u16string modulePath;  // `file` as the module's reads take it
  };
  const Copy* Find(std::u16string_view path) const;

  std::filesystem::path folder_;
  std::deque<Copy> copies_;
  std::vector<std::u16string> made_;  // the folders made, as keys  // a deque: the texts that
                                      // ReadsFrom hands out stay where they are
};

}  // namespace hostsim
