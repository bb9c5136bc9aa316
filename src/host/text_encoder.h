// The host's text encoder, made by the utility module "Plavir.dll": GetFactory(5) gives it
// with Create(owner, "Plavir.dll", kTextEncoderId) and takes it back with Destroy(encoder, 0).
#pragma once

#include <cstdint>

namespace durvex::host {

class TextEncoder {
 public:
  // Writes `length` bytes of `data` as text into `text`, at most `byteCapacity` bytes, the
  // terminator included. Non-zero on success.
  virtual int Encode(const unsigned char* data, std::uint32_t length, char16_t* text,
                     std::uint32_t byteCapacity) = 0;

 protected:
  ~TextEncoder() = default;
};

// ObjectFactory id of the TextEncoder in "Plavir.dll".
inline constexpr std::uint32_t kTextEncoderId = 0x400900b;

}  // namespace durvex::host
