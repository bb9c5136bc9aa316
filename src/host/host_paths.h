// Paths against the host directory: every relative path is resolved against the host's
// executable directory, never against the current directory or this module's own directory.
// These stand above the OS seam: they take the syntax from support/paths.h and ask the seam for
// the executable's name and for the directories. Capacities count UTF-16 units and include the
// terminator; nothing is written past them.
#pragma once

#include <string>

#include "support/paths.h"

namespace durvex::host {

using support::kPathCapacity;

// The host executable's directory (support::HostDirectoryOf), computed afresh on every call;
// empty when there is none.
std::u16string GetHostDirectory();

// `out` = host directory + '\' + `rel` (no '\' added when `rel` begins with one), cut to
// capacity - 1 units. 0 for null arguments, a capacity below 2, or no host directory (then
// `out` is left empty when it has room).
int MakeHostRelativePath(const char16_t* rel, char16_t* out, int capacity);

// MakeHostRelativePath for a relative path, SafeCopy for an absolute one.
int MakeAbsolutePath(const char16_t* path, char16_t* out, int capacity);

// MakeAbsolutePath that refuses what it would cut: 0 when the result does not fit `capacity`
// whole (`out` left empty for a relative path, untouched for an absolute one), as a cut path
// names another file.
int MakeWholeAbsolutePath(const char16_t* path, char16_t* out, int capacity);

// The file that a path from outside (the registry, the download-location file) names: a
// relative path joined to the host directory, an absolute one as it stands. 1 when the result
// fits `capacity` whole and is fully qualified; otherwise 0 and `out` is left empty (when it
// has room): a path that does not resolve whole names another file, or none.
int ResolveWholePath(const char16_t* path, char16_t* out, int capacity);

// Makes sure a directory exists, creating missing parents first. 1 when it exists or was
// created, 0 when creating it failed or the path does not resolve whole and fully qualified.
int EnsureDirectory(const char16_t* path);

}  // namespace durvex::host
