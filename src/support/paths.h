// Path helpers: every relative path is resolved against the host's executable directory, never
// against the current directory or this module's own directory. Capacities count UTF-16 units
// and include the terminator; nothing is written past them.
#pragma once

#include <cstddef>
#include <string>

namespace durvex::support {

// Capacity of the module's path buffers.
inline constexpr int kPathCapacity = 260;

// The host executable's full name cut at its last separator, without a trailing one.
// Computed afresh on every call. Empty when there is no host directory: the name is unknown or
// was cut, or it does not name a file (on POSIX: it does not begin with '/', or holds a '\',
// which would read as another directory, or a ':').
std::u16string GetHostDirectory();

// A path that names one file wherever the process stands: on POSIX one that begins with '/'
// and holds no ':'; on Windows "X:\..." with no further ':', or "\\server\share\..." with
// no ':' (not the "\\.\" and "\\?\" device forms).
bool IsFullyQualifiedPath(std::u16string_view path);

// True for null, false for a path with ':' anywhere or a leading "\\" (or a leading '/' on
// POSIX), true otherwise.
bool IsRelativePath(const char16_t* path);

// `out` = host directory + '\' + `rel` (no '\' added when `rel` begins with one), cut to
// capacity - 1 units. 0 for null arguments, a capacity below 2, or no host directory (then
// `out` is left empty when it has room).
int MakeHostRelativePath(const char16_t* rel, char16_t* out, int capacity);

// Copies `src` with its terminator. 0, leaving `dst` untouched, for null arguments, a capacity
// below 1, or a source of `capacity` units or more.
int SafeCopy(char16_t* dst, int capacity, const char16_t* src);

// MakeHostRelativePath for a relative path, SafeCopy for an absolute one.
int MakeAbsolutePath(const char16_t* path, char16_t* out, int capacity);

// The file that a path from outside (the registry, the download-location file) names: a
// relative path joined to the host directory, an absolute one as it stands. 1 when the result
// fits `capacity` whole and is fully qualified; otherwise 0 and `out` is left empty (when it
// has room): a path that does not resolve whole names another file, or none.
int ResolveWholePath(const char16_t* path, char16_t* out, int capacity);

// Makes sure a directory exists, creating missing parents first. 1 when it exists or was
// created, 0 when creating it failed.
int EnsureDirectory(const char16_t* path);

}  // namespace durvex::support
