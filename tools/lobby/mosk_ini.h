// The host's download-location file "config\Dynamic\mosk.ini": section "public", one key per
// installer file name whose value is the path of the file a download saved.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace lobby {

// Sets `key` in section `public`, keeping every other line; makes the file when absent.
bool RecordSavedPath(const std::filesystem::path& file, const std::string& key,
                     const std::string& savedPath);

// The value of `key` in section `public`, or none.
std::optional<std::string> SavedPath(const std::filesystem::path& file, const std::string& key);

}  // namespace lobby
