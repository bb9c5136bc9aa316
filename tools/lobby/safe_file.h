// The files that the lobby itself reads and writes (the game tree, the items' configuration
// files, the download-location file, a download's partial file): whatever stands at their path,
// the lobby answers at once. Only a regular file is read or written; a FIFO, a socket or a
// device answers as an unreadable file, and so does a file larger than the read limit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace lobby {

// The largest file that the lobby reads, the same limit as the module's.
inline constexpr std::uintmax_t kMaxReadBytes = std::uintmax_t{64} << 20;

// The bytes of a regular file; none, with the reason in `why`, when it is missing, not a
// regular file, larger than kMaxReadBytes, or cannot be read. Never blocks on the open.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string* why);

// A path that the module handed over (UTF-8, either separator) as a path of this system: on
// POSIX, where the module takes '\\' as '/', with every '\\' made '/'.
std::filesystem::path NativePath(const std::string& utf8);

// A path given in UTF-8 (on the command line, in the game tree) as a path of this system,
// whatever its code page.
std::filesystem::path Utf8Path(const std::string& utf8);

// A path for a person, as UTF-8 whatever the system's code page.
std::string Shown(const std::filesystem::path& path);

// How many names the regular file at `file` has (hard links); 0 when it is missing or is no
// regular file. A link is not followed.
std::uintmax_t NameCount(const std::filesystem::path& file);

// True when nothing stands at `file` or a regular file does, not a link: it may be written
// without the open blocking on a FIFO, writing into a device or following a link elsewhere.
bool MayWrite(const std::filesystem::path& file);

}  // namespace lobby
