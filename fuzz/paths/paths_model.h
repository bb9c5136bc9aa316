// A reference model of the path helpers, written from the path rules. On POSIX only a path
// that begins with '/' and holds no ':' names a file wherever the process stands; every other
// path without a ':' or a leading "\\" is relative to the host directory, which is the
// executable's directory when its path names a file, fits 259 units and holds no '\'. In the
// Windows style a path names a file when it is "X:" and a separator, "\\?\X:\", a share
// "\\server\share" or "\\?\UNC\server\share", with no ':' past the drive's.
#pragma once

#include <optional>
#include <string>

namespace durvex::fuzz::paths_model {

// The host directory of an executable path, without a trailing separator; nullopt for none.
std::optional<std::u16string> HostDirectory(std::u16string_view executable);

bool IsFullyQualified(std::u16string_view path);
bool IsFullyQualifiedWindows(std::u16string_view path);
// The host directory of an executable path in the Windows style; nullopt for none.
std::optional<std::u16string> HostDirectoryWindows(std::u16string_view executable);
bool IsRelative(std::u16string_view path);

// The host directory joined to `rel` ('\' between them unless `rel` begins with one), uncut;
// nullopt without a host directory.
std::optional<std::u16string> HostRelative(std::u16string_view executable, std::u16string_view rel);

// What MakeAbsolutePath aims at before any cut: the joined path for a relative one, the path
// itself otherwise.
std::optional<std::u16string> Absolute(std::u16string_view executable, std::u16string_view path);

}  // namespace durvex::fuzz::paths_model
