// The host's download-location file "config\Dynamic\mosk.ini": section "public", one key per
// installer file name whose value is the path of the file a download saved. The module reads it
// through the profile functions, so the lobby finds its lines by the module's own profile rules
// (platform/profile_outline.h) and writes it in UTF-16LE with a byte-order mark, the encoding
// that the module's reads take on every platform (the Windows profile functions read a file
// without a mark in the ANSI code page).
#pragma once

#include <filesystem>
#include <string>

namespace lobby {

// Sets `key` in section "public" of `file` to `savedPath`, keeping every other entry as the
// module reads it, and makes the file (and its folder) when absent. Lobby runs at once take
// turns: the file is locked from the read to the replacement, and replaced whole
// (hostsim/storage/replaced_file.h). Returns why the entry was not recorded, or empty; on a
// failure the file is as it was.
std::string RecordSavedPath(const std::filesystem::path& file, const std::u16string& key,
                            const std::u16string& savedPath);

}  // namespace lobby
