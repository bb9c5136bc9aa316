// AES-128-CBC with PKCS#7 padding: the system's crypto library behind two functions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crypto {

using Key = std::array<unsigned char, 16>;
using Iv = std::array<unsigned char, 16>;

// `iv` followed by `plain` enciphered under `key`; empty when the crypto library fails.
std::optional<std::vector<unsigned char>> EncryptCbc(const Key& key, const Iv& iv,
                                                     std::string_view plain);
// The plain bytes of `cipherText` (without the IV) under `key` and `iv`; empty when the
// padding is not valid or the crypto library fails.
std::optional<std::string> DecryptCbc(const Key& key, const Iv& iv,
                                      const std::vector<unsigned char>& cipherText);
// Sixteen random bytes from the system's generator; empty when it fails.
std::optional<Iv> RandomIv();

}  // namespace crypto
