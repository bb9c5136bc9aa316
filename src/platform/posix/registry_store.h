// The POSIX backend's registry: a text file in the Windows .reg export format, read afresh on
// every lookup.
//
//   [HKEY_CURRENT_USER\Software\Pine]
//   "Exe"="C:\\Games\\Pine\\pine.exe"      string: \\ and \" are the escapes
//   @="..."                                the key's default value
//   "Count"=dword:0000001a                 four bytes, little-endian
//   "Data"=hex:41,00,42,00                 raw bytes; hex(N): the same with the type N
//
// Key and value names match without regard to ASCII case. Hex lists may continue over lines
// that end with '\'; lines beginning with ';' are comments; "name"=- removes a value. Lines that
// do not parse are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace durvex::platform::posix {

// A value's registry type and its data as the registry hands it back (strings as UTF-16LE with
// their terminator).
struct RegistryValue {
  std::uint32_t type;  // 1 string, 4 dword, 3 binary, or the N of hex(N)
  std::vector<std::uint8_t> data;
};

// The value `valueName` (empty: the default value) of the key `keyPath` ("HKEY_...\sub\key") in
// the store's bytes; the last line that sets it wins. nullopt when absent.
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

}  // namespace durvex::platform::posix
