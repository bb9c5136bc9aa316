// AES-128-CBC for the stand-in cipher: the system's crypto library behind one function.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace hostsim {

// A fresh random 16-byte IV followed by `plain` enciphered under `key` (16 bytes) with PKCS#7
// padding. Empty when the crypto library fails.
std::optional<std::vector<unsigned char>> EncryptAes128Cbc(const unsigned char* key,
                                                           std::string_view plain);

}  // namespace hostsim
