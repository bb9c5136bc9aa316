#include "support/paths.h"

#include <algorithm>

#include "support/text.h"

namespace durvex::support {
namespace {

using View16 = std::u16string_view;
constexpr std::size_t kNone = View16::npos;
constexpr View16 kVerbatimPrefix = u"\\\\?\\";
constexpr View16 kDevicePrefix = u"\\\\.\\";

bool IsLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// "X:" at the start of `path`.
bool StartsWithDrive(View16 path) {
  return path.size() >= 2 && IsLetter(path[0]) && path[1] == u':';
}

// "X:\" at the start of `path`, with either separator, or only '\' when `backslashOnly`.
bool StartsWithDriveRoot(View16 path, bool backslashOnly) {
  return StartsWithDrive(path) && path.size() >= 3 &&
         (path[2] == u'\\' || (!backslashOnly && path[2] == u'/'));
}

// "\\?\X:\": a verbatim path on a drive. The system takes the rest as it stands, so only '\'
// separates there.
bool IsVerbatimDrivePath(View16 path) {
  return path.starts_with(kVerbatimPrefix) &&
         StartsWithDriveRoot(path.substr(kVerbatimPrefix.size()), true);
}

// The length of "server\share" at the start of `rest`, or 0 when either part is missing.
std::size_t ServerAndShareLength(View16 rest) {
  const std::size_t serverEnd = rest.find(u'\\');
  if (serverEnd == 0 || serverEnd == kNone) return 0;
  const std::size_t shareStart = serverEnd + 1;
  // In "server\share\dir" the share starts at 7 and ends at 12, the length returned. When no '\'
  // follows the share, find gives npos and min turns it into the size.
  const std::size_t shareEnd = std::min(rest.find(u'\\', shareStart), rest.size());
  return shareEnd > shareStart ? shareEnd : 0;
}

// Where "server\share" begins in a UNC path, or kNone for no UNC path.
std::size_t UncServerStart(View16 path) {
  if (path.starts_with(kVerbatimPrefix)) {
    const View16 rest = path.substr(kVerbatimPrefix.size());
    // "UNC" matches in either letter case, and the server then starts at 4 + 4 = 8.
    return rest.size() >= 4 && EqualsIgnoringCase(rest.substr(0, 4), u"UNC\\")
               ? kVerbatimPrefix.size() + 4
               : kNone;
  }
  // A device path also begins with two backslashes; unless it is ruled out here, "." would pass
  // for a server name.
  if (!path.starts_with(u"\\\\") || path.starts_with(kDevicePrefix)) return kNone;
  return 2;
}

// The end of the share of a UNC path, or 0 for none.
std::size_t UncRootLength(View16 path) {
  const std::size_t start = UncServerStart(path);
  if (start == kNone) return 0;
  const std::size_t length = ServerAndShareLength(path.substr(start));
  // "\\server\share\x" gives 2 + 12 = 14. The start is not added to a length of 0, so 0 keeps
  // meaning no share.
  return length == 0 ? 0 : start + length;
}

// Where a ':' would start a stream: past the drive's own ':'.
std::size_t StreamSearchStart(View16 path) {
  if (StartsWithDrive(path)) return 2;
  if (path.starts_with(kVerbatimPrefix) && StartsWithDrive(path.substr(kVerbatimPrefix.size()))) {
    // In "\\?\C:\a" the drive's ':' is at index 5, so the search starts at 6.
    return kVerbatimPrefix.size() + 2;
  }
  return 0;
}

// COM or LPT followed by one digit 1 to 9, or ¹ ² ³.
bool IsNumberedDevice(View16 base) {
  if (base.size() != 4) return false;
  if (!EqualsIgnoringCase(base.substr(0, 3), u"COM") &&
      !EqualsIgnoringCase(base.substr(0, 3), u"LPT")) {
    return false;
  }
  const char16_t digit = base[3];
  return (digit >= u'1' && digit <= u'9') || digit == u'\u00b9' || digit == u'\u00b2' ||
         digit == u'\u00b3';
}

bool IsWindowsFullyQualified(View16 path) {
  if (HasStream(path)) return false;
  if (!IsVerbatimPath(path) && IsDeviceName(FileNameOf(path))) return false;
  if (StartsWithDriveRoot(path, false)) return true;
  if (IsVerbatimDrivePath(path)) return true;
  return UncRootLength(path) != 0 && path.find(u':') == kNone;
}

}  // namespace

bool IsPathSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

std::size_t LastSeparator(View16 path) {
  return path.find_last_of(u"\\/");
}

std::size_t LastBackslashElseSlash(View16 path) {
  // In "a/b\c/d" this finds index 3, where LastSeparator finds 5.
  const std::size_t backslash = path.rfind(u'\\');
  return backslash != kNone ? backslash : path.rfind(u'/');
}

View16 FolderOf(View16 path) {
  const std::size_t cut = LastSeparator(path);
  // "C:\pine.exe" gives "C:" without its separator; JoinPath puts one back.
  return cut == kNone ? View16{} : path.substr(0, cut);
}

View16 FileNameOf(View16 path) {
  const std::size_t cut = LastSeparator(path);
  return cut == kNone ? path : path.substr(cut + 1);
}

std::u16string JoinPath(View16 directory, View16 rel) {
  std::u16string joined(directory);
  // Only '\' counts as a separator already present: a `rel` that begins with '/' still gets a '\'
  // before it.
  if (!rel.starts_with(u'\\')) joined += u'\\';
  joined += rel;
  return joined;
}

bool IsDeviceName(View16 fileName) {
  View16 base = fileName.substr(0, std::min(fileName.find(u'.'), fileName.size()));
  while (!base.empty() && base.back() == u' ')
    base.remove_suffix(1);
  for (const View16 device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  return IsNumberedDevice(base);
}

bool IsDriveRelativePath(View16 path) {
  // A bare "C:" counts as well.
  return StartsWithDrive(path) && (path.size() == 2 || !IsPathSeparator(path[2]));
}

bool HasStream(View16 path) {
  return path.find(u':', StreamSearchStart(path)) != kNone;
}

bool IsDevicePath(View16 path) {
  // "\\?\C:/x" lands here too, since a verbatim drive path needs '\' after the drive.
  return path.starts_with(kDevicePrefix) ||
         (path.starts_with(kVerbatimPrefix) && !IsVerbatimPath(path));
}

bool IsUncPath(View16 path) {
  return UncRootLength(path) != 0;
}

bool IsVerbatimPath(View16 path) {
  // The prefix is tested beside IsUncPath because that also accepts a plain "\\server\share".
  return IsVerbatimDrivePath(path) || (path.starts_with(kVerbatimPrefix) && IsUncPath(path));
}

bool IsFullyQualifiedPath(View16 path, PathStyle style) {
  if (style == PathStyle::kPosix) return path.starts_with(u'/') && path.find(u':') == kNone;
  return IsWindowsFullyQualified(path);
}

bool IsRelativePath(const char16_t* path, PathStyle style) {
  if (path == nullptr) return true;
  // The leading forms first: they answer without a walk over the rest of the path.
  if (path[0] == u'\\' && path[1] == u'\\') return false;
  if (style == PathStyle::kPosix && path[0] == u'/') return false;
  for (const char16_t* unit = path; *unit != 0; ++unit) {
    if (*unit == u':') return false;
  }
  return true;
}

std::size_t RootLength(View16 path, PathStyle style) {
  if (style == PathStyle::kPosix) return 0;
  if (IsVerbatimDrivePath(path)) return kVerbatimPrefix.size();
  // "\\?\UNC\server\share\x" gives 8 + 12 = 20, and a plain drive path 0.
  return UncRootLength(path);
}

View16 FolderOfFile(View16 path, PathStyle style) {
  if (!IsFullyQualifiedPath(path, style)) return {};
  const std::size_t cut = LastSeparator(path);
  if (cut == kNone) return {};
  if (style == PathStyle::kPosix) return path.substr(0, cut == 0 ? 1 : cut);
  // The separator after a drive is the root's own: "E:" alone is the drive's current folder.
  const std::size_t drive = IsVerbatimDrivePath(path) ? kVerbatimPrefix.size() : 0;
  if (StartsWithDriveRoot(path.substr(drive), false) && cut == drive + 2) {
    return path.substr(0, cut + 1);
  }
  if (cut < RootLength(path, style)) return {};
  return path.substr(0, cut);
}

std::u16string HostDirectoryOf(View16 executable, PathStyle style) {
  if (executable.size() >= static_cast<std::size_t>(kPathCapacity) ||
      !IsFullyQualifiedPath(executable, style)) {
    return {};
  }
  if (style == PathStyle::kPosix && executable.find(u'\\') != kNone) return {};
  return std::u16string(FolderOf(executable));
}

int SafeCopy(char16_t* dst, int capacity, const char16_t* src) {
  if (dst == nullptr || src == nullptr || capacity < 1) return 0;
  const std::size_t length = TextLength(src);
  // The terminator needs a unit too: capacity 4 takes "abc" and refuses "abcd" before anything is
  // written.
  if (length >= static_cast<std::size_t>(capacity)) return 0;
  std::copy(src, src + length + 1, dst);
  return 1;
}

}  // namespace durvex::support
