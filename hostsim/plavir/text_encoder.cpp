/*
 * Gives the module a hex encoder whose failures can be scripted. Encode counts the call, lets
 * either the scripted flag or the fault countdown turn it into a failure, and otherwise has
 * EncodeHex do the work; the result is recorded in both cases.
 */
#include "hostsim/plavir/text_encoder.h"

#include <memory>

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"

namespace hostsim {
namespace {

int EncodeHex(const unsigned char* data, std::uint32_t length, char16_t* text,
              std::uint32_t byteCapacity) {
  if (text == nullptr || (data == nullptr && length > 0)) return 0;
  // Computed in 64 bits, so that a large length cannot wrap: 3 data bytes need (2 * 3 + 1) * 2 =
  // 14 bytes, and a capacity of 13 leaves the text untouched.
  const std::uint64_t bytesNeeded = (2ull * length + 1) * sizeof(char16_t);
  if (bytesNeeded > byteCapacity) return 0;
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  for (std::size_t i = 0; i < length; ++i) {
    text[2 * i] = kDigits[data[i] >> 4];
    text[2 * i + 1] = kDigits[data[i] & 0x0F];
  }
  text[std::size_t{2} * length] = 0;
  return 1;
}

}  // namespace

int SimTextEncoder::Encode(const unsigned char* data, std::uint32_t length, char16_t* text,
                           std::uint32_t byteCapacity) {
  TextEncoderState& state = host_.state<TextEncoderState>();
  ++state.encodeCalls;
  // Counted before the choice below, so that calls failed by encodeFails advance the countdown
  // too.
  const bool counted = host_.faults().Countdown("TextEncoder.Encode");
  const int result = state.encodeFails || counted ? 0 : EncodeHex(data, length, text, byteCapacity);
  host_.accounting().Used(Interface(), "TextEncoder.Encode");
  Recorder& recorder = host_.recorder();
  recorder.Record(
      recorder.Call("TextEncoder.Encode", recorder.Name(data, "data"), length, byteCapacity) +
      " -> " + std::to_string(result));
  return result;
}

static Registration registration([] {
  RegisterObjectClass(u"Plavir.dll", durvex::host::kTextEncoderId, "TextEncoder",
                      [](Host& host, void*) { return std::make_unique<SimTextEncoder>(host); });
});

}  // namespace hostsim
