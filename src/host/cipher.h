// The host's cipher service, made by the utility module "Plavir.dll": GetFactory(5) gives it
// with Create(owner, "Plavir.dll", kCipherServiceId) and takes it back with Destroy(cipher, 0).
#pragma once

#include <cstdint>

namespace durvex::host {

class CipherService {
 public:
  // The number of bytes that Encrypt produces for a text of `textLength` UTF-16 units; below 1
  // means failure.
  virtual int GetOutputSize(int textLength) = 0;
  // Enciphers `textLength` units of `text` with `key` (a zero-terminated 8-bit string) into
  // `output`. `size` holds the room of `output` on entry and the bytes produced on return.
  virtual int Encrypt(const char16_t* text, int textLength, const char* key, unsigned char* output,
                      std::uint32_t* size) = 0;

 protected:
  ~CipherService() = default;
};

// ObjectFactory id of the CipherService in "Plavir.dll".
inline constexpr std::uint32_t kCipherServiceId = 0x400900a;

}  // namespace durvex::host
