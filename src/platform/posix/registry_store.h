// The POSIX backend's registry: a text file in the Windows .reg export format
// (platform/posix/registry_format.h), read as the Windows registry editor imports it.
//
// Each lookup reads the file's bytes afresh; the values parsed from it are kept and used again
// only while the bytes read are the same, byte for byte, so that no rewrite is ever missed, and
// only for a file of at most kKeptRegistryBytes: a larger one is parsed at each lookup and
// nothing of it is kept between lookups. When the store parses bytes that differ from those it
// reported last, every line it skips and every value it drops goes to the host log as
// "FILE:LINE: reason".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/registry_format.h"

namespace durvex::platform::posix {

// The largest store whose bytes and parse are kept between lookups.
inline constexpr std::size_t kKeptRegistryBytes = std::size_t{64} * 1024;

// The value `valueName` (empty: the default value) of the key `keyPath` ("HKEY_...\sub\key") in
// the store's bytes, as RegistryContent finds it. nullopt when absent.
std::optional<RegistryValue> FindRegistryValue(std::string_view content,
                                               std::u16string_view keyPath,
                                               std::u16string_view valueName);

// Where the store lives. An empty path restores the default: the environment variable
// DURVEX_REGISTRY when set and not empty, else registry.reg in the host directory.
void SetRegistryFile(std::string nativePath);
std::string RegistryFile();

// The seam's operation: the data of a value under `root`\`subKey` into `data`, when it fits in
// the *byteSize bytes given; *byteSize then holds the bytes stored.
bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize);

// The bytes of memory that the store's bytes and the room they are read into keep between
// lookups (its parse is kept with them, or not at all).
std::size_t KeptRegistryBytes();

}  // namespace durvex::platform::posix
