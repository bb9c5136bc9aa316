// The POSIX backend's registry: a text file in the Windows .reg export format
// (platform/posix/registry_format.h), read as the Windows registry editor imports it.
//
// Each lookup reads the file's bytes afresh; the values parsed from them are kept and used
// again only while the bytes read are the same, byte for byte, so that no rewrite is ever
// missed, and only while the bytes and their parse take at most kKeptRegistryBytes together:
// otherwise the file is parsed at each lookup and nothing of it is kept between lookups. When
// the store parses bytes that differ from those it reported last, it keeps the lines it did
// not understand, "FILE:LINE: reason" (the first few, then their count), for its caller to
// take and write to the host log: the backend itself calls no host service.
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

// The most memory that the store keeps between lookups: its bytes, their parse and the room
// they are read into.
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
// the *byteSize bytes given; *byteSize then holds the bytes stored. An expandable string
// (hex(2):) answers its text expanded from the environment.
bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize);

// The seam's operation: the problems of the content parsed last, once, as log lines; taking
// them leaves none until other bytes are parsed.
std::vector<std::u16string> TakeRegistryProblems();

// The bytes of memory that the store keeps between lookups.
std::size_t KeptRegistryBytes();

}  // namespace durvex::platform::posix
