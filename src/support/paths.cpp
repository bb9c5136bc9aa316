#include "support/paths.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"
#include "support/format.h"
#include "support/text.h"

namespace durvex::support {
namespace {

bool IsSeparator(char16_t c) {
  return c == u'\\' || (platform::kSlashRootedPaths && c == u'/');
}

// Index of the last directory separator, or npos.
std::size_t LastSeparator(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1])) return i - 1;
  }
  return std::u16string_view::npos;
}

}  // namespace

std::u16string GetHostDirectory() {
  std::u16string path = platform::HostExecutablePath();
  if (path.size() >= static_cast<std::size_t>(kPathCapacity) || !IsFullyQualifiedPath(path)) {
    return {};
  }
  if (platform::kSlashRootedPaths && path.find(u'\\') != std::u16string::npos) return {};
  const std::size_t cut = LastSeparator(path);
  path.resize(cut == std::u16string::npos ? 0 : cut);
  return path;
}

bool IsFullyQualifiedPath(std::u16string_view path) {
  if (platform::kSlashRootedPaths) {
    return path.starts_with(u'/') && path.find(u':') == std::u16string_view::npos;
  }
  const auto isLetter = [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == u':' && path[2] == u'\\') {
    return path.find(u':', 2) == std::u16string_view::npos;
  }
  if (!path.starts_with(u"\\\\") || path.find(u':') != std::u16string_view::npos) return false;
  const std::u16string_view rest = path.substr(2);
  const std::size_t serverEnd = rest.find(u'\\');
  if (serverEnd == 0 || serverEnd == std::u16string_view::npos) return false;
  const std::u16string_view server = rest.substr(0, serverEnd);
  if (server == u"." || server == u"?") return false;
  const std::u16string_view share = rest.substr(serverEnd + 1);
  return !share.empty() && share.front() != u'\\';
}

bool IsRelativePath(const char16_t* path) {
  if (path == nullptr) return true;
  const std::u16string_view text = View(path);
  if (text.find(u':') != std::u16string_view::npos) return false;
  if (text.starts_with(u"\\\\")) return false;
  if (platform::kSlashRootedPaths && text.starts_with(u'/')) return false;
  return true;
}

int MakeHostRelativePath(const char16_t* rel, char16_t* out, int capacity) {
  if (rel == nullptr || out == nullptr || capacity < 2) return 0;
  const std::u16string directory = GetHostDirectory();
  if (directory.empty()) {
    out[0] = 0;
    return 0;
  }
  const std::size_t room = static_cast<std::size_t>(capacity);
  if (rel[0] == u'\\') {
    Format(out, room, u"%s%s", directory, rel);
  } else {
    Format(out, room, u"%s\\%s", directory, rel);
  }
  out[capacity - 1] = 0;
  return 1;
}

int SafeCopy(char16_t* dst, int capacity, const char16_t* src) {
  if (dst == nullptr || src == nullptr || capacity < 1) return 0;
  const std::size_t length = TextLength(src);
  if (length >= static_cast<std::size_t>(capacity)) return 0;
  std::copy(src, src + length + 1, dst);
  return 1;
}

int MakeAbsolutePath(const char16_t* path, char16_t* out, int capacity) {
  return IsRelativePath(path) ? MakeHostRelativePath(path, out, capacity)
                              : SafeCopy(out, capacity, path);
}

int ResolveWholePath(const char16_t* path, char16_t* out, int capacity) {
  if (out == nullptr || capacity < 1) return 0;
  out[0] = 0;
  if (path == nullptr || path[0] == 0) return 0;
  // One unit more than the caller's room shows a result that MakeHostRelativePath had to cut.
  std::u16string resolved(static_cast<std::size_t>(capacity) + 1, u'\0');
  if (MakeAbsolutePath(path, resolved.data(), capacity + 1) == 0) return 0;
  resolved.resize(TextLength(resolved.c_str()));
  if (resolved.size() >= static_cast<std::size_t>(capacity) || !IsFullyQualifiedPath(resolved)) {
    return 0;
  }
  std::copy(resolved.begin(), resolved.end() + 1, out);
  return 1;
}

int EnsureDirectory(const char16_t* path) {
  char16_t full[kPathCapacity] = {};
  if (MakeAbsolutePath(path, full, kPathCapacity) == 0) full[0] = 0;
  // A path that names no file here (drive-relative, a stream, no host directory) makes nothing:
  // neither it nor a parent may land under the current or the host directory.
  if (!IsFullyQualifiedPath(full)) return 0;
  if (platform::PathExists(full)) return 1;
  // The missing ancestors, nearest first: the path's own prefixes, never resolved again.
  std::vector<std::u16string> missing;
  std::u16string child = full;
  for (std::size_t cut = LastSeparator(child); cut != std::u16string::npos && cut > 0;
       cut = LastSeparator(child)) {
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

}  // namespace durvex::support
