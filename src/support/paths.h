// Path syntax: pure functions over UTF-16 paths in either style, Windows or POSIX. Nothing here
// touches the system, so every build tests both styles. The host directory and what is resolved
// against it stand above the OS seam, in host/host_paths.h. Capacities count UTF-16 units and
// include the terminator; nothing is written past them.
#pragma once

#include <cstddef>
#include <string>

namespace durvex::support {

// Capacity of the module's path buffers.
inline constexpr int kPathCapacity = 260;

enum class PathStyle { kWindows, kPosix };

// The style of the system this build runs on.
#ifdef _WIN32
inline constexpr PathStyle kNativeStyle = PathStyle::kWindows;
#else
inline constexpr PathStyle kNativeStyle = PathStyle::kPosix;
#endif
inline constexpr bool kPosixPaths = kNativeStyle == PathStyle::kPosix;

// '\' or '/': Windows takes both in a path, and the POSIX backend reads '\' as '/'.
bool IsPathSeparator(char16_t c);

// The later of the last '\' and the last '/', or npos: where the file system cuts a path, so
// the folder that holds a file and the file's own name.
std::size_t LastSeparator(std::u16string_view path);

// The last '\', else the last '/', or npos: where the module cuts a game's name out of its
// configuration path, an installer's name out of its URL and a saved download's folder.
std::size_t LastBackslashElseSlash(std::u16string_view path);

// The path up to its LastSeparator, without it; empty when it has none.
std::u16string_view FolderOf(std::u16string_view path);

// The text after the path's LastSeparator; the whole path when it has none.
std::u16string_view FileNameOf(std::u16string_view path);

// `directory` + '\' + `rel`, or `directory` + `rel` when `rel` begins with '\'. Not cut.
std::u16string JoinPath(std::u16string_view directory, std::u16string_view rel);

// The Windows forms that a path from outside can take. Each is a question of syntax alone and
// answers the same in both styles; on POSIX none of them names a file.
//   drive-relative "C:pine.exe": a drive letter and ':' not followed by a separator, which the
//     current directory of that drive decides;
//   stream "Games\pine.exe:x": a ':' beyond the drive's, which names a part of a file;
//   device "\\.\pipe\x", "\\?\GLOBALROOT\…": neither a drive nor a network share;
//   UNC "\\server\share\…" and "\\?\UNC\server\share\…": a network share;
//   verbatim "\\?\C:\…", "\\?\UNC\…": handed to the file system without normalising.
bool IsDriveRelativePath(std::u16string_view path);
bool HasStream(std::u16string_view path);
bool IsDevicePath(std::u16string_view path);
bool IsUncPath(std::u16string_view path);
bool IsVerbatimPath(std::u16string_view path);

// A file name that Windows takes for a device in whatever folder it stands: CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9 (also with the digits ¹ ² ³), CONIN$ and CONOUT$, in any
// letter case, with blanks after them and anything from a '.' on ("aux.exe", "nul .txt").
bool IsDeviceName(std::u16string_view fileName);

// A path that names one file wherever the process stands.
//   POSIX: it begins with '/' and holds no ':'.
//   Windows: "X:\…" or "X:/…" (either separator after the drive, and in the rest), a UNC path
//     with a server and a share, "\\?\X:\…" or "\\?\UNC\server\share\…"; no stream, no device,
//     and no device name as its last part (outside the verbatim forms, which name files so).
bool IsFullyQualifiedPath(std::u16string_view path, PathStyle style = kNativeStyle);

// True for null, false for a path with ':' anywhere or a leading "\\" (or, on POSIX, a leading
// '/'), true otherwise: a relative path is joined to the host directory.
bool IsRelativePath(const char16_t* path, PathStyle style = kNativeStyle);

// The units at the start of a fully qualified path that no directory walk makes: the share of
// a UNC path, the "\\?\" of a verbatim one; 0 for a drive or a POSIX path.
std::size_t RootLength(std::u16string_view path, PathStyle style = kNativeStyle);

// The folder that holds the file at the fully qualified `path`: the path up to its
// LastSeparator, keeping the separator of a root ("E:\", "\\?\E:\", "/") so that it names the
// root and not a drive's current folder. Empty when `path` is not fully qualified or is itself
// the root of a share.
std::u16string_view FolderOfFile(std::u16string_view path, PathStyle style = kNativeStyle);

// The host directory of the host's executable path: the path cut at its last separator.
// Empty when there is none: the path is empty, does not fit 259 units (a cut one names an
// ancestor's file) or is not fully qualified, or on POSIX holds a '\' (every file call reads it
// as '/', so "/opt/a\b" would read and write in "/opt/a/b"); and for an executable directly
// under the POSIX root.
std::u16string HostDirectoryOf(std::u16string_view executable, PathStyle style = kNativeStyle);

// Copies `src` with its terminator. 0, leaving `dst` untouched, for null arguments, a capacity
// below 1, or a source of `capacity` units or more.
int SafeCopy(char16_t* dst, int capacity, const char16_t* src);

}  // namespace durvex::support
