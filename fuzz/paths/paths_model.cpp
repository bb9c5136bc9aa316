/*
 * Judges paths by their text alone and never looks at a disk. IsFullyQualified gates
 * HostDirectory, HostRelative joins onto that directory, and Absolute picks between the join and
 * the path as given, so a bad executable path surfaces as nullopt for relative paths only. The
 * Windows functions form a separate chain that shares no helper with the POSIX one.
 */
#include "paths/paths_model.h"

namespace durvex::fuzz::paths_model {

using std::u16string;
using std::u16string_view;

std::optional<u16string> HostDirectory(u16string_view executable) {
  if (executable.size() > 259 || !IsFullyQualified(executable) ||
      executable.find(u'\\') != u16string_view::npos) {
    return std::nullopt;
  }
  // The leading '/' checked above means rfind finds a separator. "/opt/app" gives "/opt", while
  // "/app" cuts at 0 and leaves nothing, hence the empty test below.
  const u16string directory(executable.substr(0, executable.rfind(u'/')));
  if (directory.empty()) return std::nullopt;
  return directory;
}

bool IsFullyQualified(u16string_view path) {
  return !path.empty() && path[0] == u'/' && path.find(u':') == u16string_view::npos;
}

namespace {

bool Letter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "server\share…" with both parts present, split at '\' only.
bool ServerAndShare(u16string_view rest) {
  const std::size_t split = rest.find(u'\\');
  if (split == 0 || split == u16string_view::npos) return false;
  const u16string_view share = rest.substr(split + 1);
  return !share.empty() && share[0] != u'\\';
}

}  // namespace

bool IsFullyQualifiedWindows(u16string_view path) {
  const auto noColonFrom = [&](std::size_t at) {
    return path.find(u':', at) == u16string_view::npos;
  };
  if (path.size() >= 3 && Letter(path[0]) && path[1] == u':' &&
      (path[2] == u'\\' || path[2] == u'/')) {
    return noColonFrom(2);
  }
  if (path.starts_with(u"\\\\?\\")) {
    const u16string_view rest = path.substr(4);
    if (rest.size() >= 3 && Letter(rest[0]) && rest[1] == u':' && rest[2] == u'\\') {
      // The drive's own colon sits at index 5 of the whole path, behind the four-unit prefix, so
      // the search starts just past it.
      return noColonFrom(6);
    }
    const bool unc = rest.size() >= 4 && (rest[0] | 0x20) == u'u' && (rest[1] | 0x20) == u'n' &&
                     (rest[2] | 0x20) == u'c' && rest[3] == u'\\';
    return unc && ServerAndShare(rest.substr(4)) && noColonFrom(0);
  }
  // Device paths must go first: "\\.\x" would otherwise pass as server "." with share "x".
  if (path.starts_with(u"\\\\.\\") || !path.starts_with(u"\\\\")) return false;
  return ServerAndShare(path.substr(2)) && noColonFrom(0);
}

std::optional<u16string> HostDirectoryWindows(u16string_view executable) {
  if (executable.size() > 259 || !IsFullyQualifiedWindows(executable)) return std::nullopt;
  const std::size_t cut = executable.find_last_of(u"\\/");
  return u16string(executable.substr(0, cut));
}

bool IsRelative(u16string_view path) {
  // A path such as "a:b" is neither relative nor fully qualified, so the two tests are not
  // opposites.
  return path.find(u':') == u16string_view::npos && !path.starts_with(u"\\\\") &&
         !path.starts_with(u'/');
}

std::optional<u16string> HostRelative(u16string_view executable, u16string_view rel) {
  const auto directory = HostDirectory(executable);
  if (!directory) return std::nullopt;
  return *directory + (rel.starts_with(u'\\') ? u"" : u"\\") + u16string(rel);
}

std::optional<u16string> Absolute(u16string_view executable, u16string_view path) {
  if (IsRelative(path)) return HostRelative(executable, path);
  return u16string(path);
}

}  // namespace durvex::fuzz::paths_model
