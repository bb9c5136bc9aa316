#include "paths/paths_model.h"

namespace durvex::fuzz::paths_model {

using std::u16string;
using std::u16string_view;

std::optional<u16string> HostDirectory(u16string_view executable) {
  if (executable.size() > 259 || !IsFullyQualified(executable) ||
      executable.find(u'\\') != u16string_view::npos) {
    return std::nullopt;
  }
  const u16string directory(executable.substr(0, executable.rfind(u'/')));
  if (directory.empty()) return std::nullopt;
  return directory;
}

bool IsFullyQualified(u16string_view path) {
  return !path.empty() && path[0] == u'/' && path.find(u':') == u16string_view::npos;
}

bool IsRelative(u16string_view path) {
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
