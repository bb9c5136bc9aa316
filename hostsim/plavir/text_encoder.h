// The utility module's text encoder: bytes as lowercase hex, two digits per byte.
#pragma once

#include <cstdint>

#include "host/text_encoder.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

// Scripted behaviour of every text encoder of a host.
struct TextEncoderState {
  bool encodeFails = false;  // every Encode answers 0 and writes nothing
  int encodeCalls = 0;       // Encode calls so far
};

class SimTextEncoder final : public HostObjectOf<durvex::host::TextEncoder> {
 public:
  explicit SimTextEncoder(Host& host) : host_(host) {}

  // The digits and a terminator, when they fit `byteCapacity` bytes; 0 otherwise, and for
  // null data with a non-zero length.
  int Encode(const unsigned char* data, std::uint32_t length, char16_t* text,
             std::uint32_t byteCapacity) override;

 private:
  Host& host_;
};

}  // namespace hostsim
