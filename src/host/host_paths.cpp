#include "host/host_paths.h"

#include <vector>

#include "platform/platform.h"
#include "support/format.h"
#include "support/text.h"

namespace durvex::host {

std::u16string GetHostDirectory() {
  return support::HostDirectoryOf(platform::HostExecutablePath());
}

int MakeHostRelativePath(const char16_t* rel, char16_t* out, int capacity) {
  if (rel == nullptr || out == nullptr || capacity < 2) return 0;
  const std::u16string directory = GetHostDirectory();
  if (directory.empty()) {
    out[0] = 0;
    return 0;
  }
  support::Format(out, static_cast<std::size_t>(capacity), u"%s",
                  support::JoinPath(directory, support::View(rel)));
  out[capacity - 1] = 0;
  return 1;
}

int MakeAbsolutePath(const char16_t* path, char16_t* out, int capacity) {
  return support::IsRelativePath(path) ? MakeHostRelativePath(path, out, capacity)
                                       : support::SafeCopy(out, capacity, path);
}

int MakeWholeAbsolutePath(const char16_t* path, char16_t* out, int capacity) {
  if (path == nullptr || out == nullptr || capacity < 1) return 0;
  if (!support::IsRelativePath(path)) return support::SafeCopy(out, capacity, path);
  out[0] = 0;
  const std::u16string directory = GetHostDirectory();
  if (directory.empty()) return 0;
  return support::SafeCopy(out, capacity,
                           support::JoinPath(directory, support::View(path)).c_str());
}

int ResolveWholePath(const char16_t* path, char16_t* out, int capacity) {
  if (out == nullptr || capacity < 1) return 0;
  out[0] = 0;
  if (path == nullptr || path[0] == 0) return 0;
  if (MakeWholeAbsolutePath(path, out, capacity) == 0 ||
      !support::IsFullyQualifiedPath(support::View(out))) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

int EnsureDirectory(const char16_t* path) {
  char16_t full[kPathCapacity] = {};
  if (MakeWholeAbsolutePath(path, full, kPathCapacity) == 0) full[0] = 0;
  // A path that names no file here (cut, drive-relative, a stream, no host directory) makes
  // nothing: neither it nor a parent may land under the current or the host directory.
  if (!support::IsFullyQualifiedPath(full)) return 0;
  if (platform::PathExists(full)) return 1;
  // The missing ancestors, nearest first: the path's own prefixes, never resolved again, down
  // to its root (a share or the "\\?\" of a verbatim path is never made).
  const std::size_t root = support::RootLength(full);
  std::vector<std::u16string> missing;
  std::u16string child = full;
  for (std::size_t cut = support::LastSeparator(child); cut != std::u16string::npos && cut > root;
       cut = support::LastSeparator(child)) {
    child.resize(cut);
    if (platform::PathExists(child.c_str())) break;
    missing.push_back(child);
  }
  // Made from the farthest down; a parent that cannot be made fails the path itself.
  for (auto parent = missing.rbegin(); parent != missing.rend(); ++parent) {
    platform::MakeDirectory(parent->c_str());
  }
  // A path with a trailing separator names the parent just made: it exists now.
  return platform::MakeDirectory(full) || platform::PathExists(full) ? 1 : 0;
}

}  // namespace durvex::host
