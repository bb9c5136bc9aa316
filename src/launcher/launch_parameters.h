// The launch parameter block: the user's number, the password hash as text and a time stamp,
// enciphered by the host's cipher with the launcher's key and written as lowercase hex.
#pragma once

#include <cstdint>

#include "host/cipher.h"
#include "host/text_encoder.h"

namespace durvex::launcher {

// What building the block needs of the launcher; either service may be absent.
struct ParameterServices {
  void* owner;                     // the launcher, owner of the blocks allocated for it
  host::TextEncoder* textEncoder;  // turns the hash bytes into text
  host::CipherService* cipher;     // enciphers the plain text
};

// The buffer that Launch hands over, and the capacity it names (at most 130 enciphered bytes).
inline constexpr int kParameterBufferUnits = 1024;
inline constexpr int kParameterCapacity = 260;

// Writes the hex block of "/START ZORUIN:%u PWDHASH:%s TIME:%d" into `out` (`capacity` units,
// no terminator written: `out` must be zero-filled and longer). 1 on success, 0 when a service
// is missing or fails, or the block does not fit.
int BuildLaunchParameters(const ParameterServices& services, std::uint32_t userNumber,
                          const unsigned char* hashData, std::uint32_t hashLength, char16_t* out,
                          int capacity);

// Enciphers `plainText` with the launcher's key and writes the bytes as lowercase hex into
// `out`, as BuildLaunchParameters does. 1 or 0.
int EncryptToHex(const ParameterServices& services, const char16_t* plainText, char16_t* out,
                 int capacity);

}  // namespace durvex::launcher
