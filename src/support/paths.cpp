#include "support/paths.h"

#include <algorithm>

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
  const std::size_t cut = LastSeparator(path);
  path.resize(cut == std::u16string::npos ? 0 : cut);
  return path;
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

int EnsureDirectory(const char16_t* path) {
  char16_t full[kPathCapacity] = {};
  if (MakeAbsolutePath(path, full, kPathCapacity) == 0) full[0] = 0;
  if (platform::PathExists(full)) return 1;
  const std::size_t cut = LastSeparator(View(full));
  if (cut != std::u16string_view::npos) {
    std::u16string parent(full, cut);
    EnsureDirectory(parent.c_str());
  }
  return platform::MakeDirectory(full) ? 1 : 0;
}

}  // namespace durvex::support
