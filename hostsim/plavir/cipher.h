// The utility module's cipher service: AES-128-CBC over the UTF-8 form of the text, a random
// 16-byte IV placed before the ciphertext, PKCS#7 padding, the key's 16 characters as the key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/cipher.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

// Scripted behaviour of every cipher service of a host, and what it was handed.
struct CipherState {
  std::optional<int> outputSize;               // GetOutputSize answers this instead of the bound
  std::optional<std::uint32_t> producedBytes;  // Encrypt produces this many pattern bytes
                                               // (0x00, 0x01, ...) instead of the ciphertext
  std::optional<std::uint32_t> reportedBytes;  // Encrypt reports this size, whatever it
                                               // wrote: a cipher that breaks its contract
  int getOutputSizeCalls = 0;
  int encryptCalls = 0;
  // The last Encrypt's text (textLength units) and key; for tests only, never recorded.
  std::u16string lastText;
  std::string lastKey;
};

class SimCipherService final : public HostObjectOf<durvex::host::CipherService> {
 public:
  explicit SimCipherService(Host& host) : host_(host) {}

  // The most bytes that Encrypt produces for `textLength` units; 0 for a negative length.
  int GetOutputSize(int textLength) override;
  // 1 with the bytes produced in `*size`; 0 with `*size` 0 when the arguments are wrong, the
  // key is not 16 characters or the output does not fit.
  int Encrypt(const char16_t* text, int textLength, const char* key, unsigned char* output,
              std::uint32_t* size) override;

 private:
  Host& host_;
};

}  // namespace hostsim
