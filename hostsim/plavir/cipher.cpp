#include "hostsim/plavir/cipher.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "crypto/aes_cbc.h"
#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"
#include "support/utf.h"

namespace hostsim {
namespace {

constexpr std::size_t kKeyLength = 16;
constexpr std::int64_t kBlock = 16;

// What Encrypt writes, or nothing when it fails.
std::optional<std::vector<unsigned char>> Encipher(const CipherState& state, const char16_t* text,
                                                   int textLength, const char* key) {
  if (state.producedBytes.has_value()) {
    std::vector<unsigned char> pattern(*state.producedBytes);
    for (std::size_t i = 0; i < pattern.size(); ++i)
      pattern[i] = static_cast<unsigned char>(i);
    return pattern;
  }
  if (textLength < 0 || (text == nullptr && textLength > 0) || key == nullptr) return std::nullopt;
  if (strnlen(key, kKeyLength + 1) != kKeyLength) return std::nullopt;
  const std::string plain =
      durvex::support::ToUtf8(std::u16string_view(text, static_cast<std::size_t>(textLength)));
  // A fresh random IV before the ciphertext, as the launch block's decoder expects.
  crypto::Key aesKey;
  std::copy_n(reinterpret_cast<const unsigned char*>(key), kKeyLength, aesKey.begin());
  const std::optional<crypto::Iv> iv = crypto::RandomIv();
  if (!iv) return std::nullopt;
  return crypto::EncryptCbc(aesKey, *iv, plain);
}

}  // namespace

int SimCipherService::GetOutputSize(int textLength) {
  CipherState& state = host_.state<CipherState>();
  ++state.getOutputSizeCalls;
  int size = 0;
  if (host_.faults().Countdown("CipherService.GetOutputSize")) {
    size = 0;
  } else if (state.outputSize.has_value()) {
    size = *state.outputSize;
  } else if (textLength >= 0) {
    // A UTF-16 unit takes at most 3 UTF-8 bytes; padding adds 1 to 16; the IV 16.
    const std::int64_t bound = kBlock + (3 * std::int64_t{textLength} / kBlock + 1) * kBlock;
    // Ten units give at most 30 bytes, padded to 32, plus 16 for the IV: 48. The sum is made in 64
    // bits, and a bound too large for int is answered with 0.
    size = bound <= INT_MAX ? static_cast<int>(bound) : 0;
  }
  host_.accounting().Used(Interface(), "CipherService.GetOutputSize");
  host_.recorder().Record(host_.recorder().Call("CipherService.GetOutputSize", textLength) +
                          " -> " + std::to_string(size));
  return size;
}

int SimCipherService::Encrypt(const char16_t* text, int textLength, const char* key,
                              unsigned char* output, std::uint32_t* size) {
  CipherState& state = host_.state<CipherState>();
  ++state.encryptCalls;
  // Kept before the checks, so a refused call leaves its text and key here too.
  if (text != nullptr && textLength > 0) {
    state.lastText.assign(text, static_cast<std::size_t>(textLength));
  } else {
    state.lastText.clear();
  }
  state.lastKey = key != nullptr ? std::string(key, strnlen(key, 64)) : std::string();

  // The size goes in as the room and comes out as the bytes written, so it is read before it is
  // zeroed.
  const std::uint32_t room = size != nullptr ? *size : 0;
  int result = 0;
  // Counted outside the condition below, so a call with a null size also uses up the countdown.
  const bool counted = host_.faults().Countdown("CipherService.Encrypt");
  if (size != nullptr) *size = 0;
  if (size != nullptr && !counted) {
    std::optional<std::vector<unsigned char>> bytes = Encipher(state, text, textLength, key);
    if (bytes.has_value() && output != nullptr && bytes->size() <= room) {
      std::copy(bytes->begin(), bytes->end(), output);
      *size = static_cast<std::uint32_t>(bytes->size());
      result = 1;
    }
    // This overrides the size even when nothing was written; the result stays as it was.
    if (state.reportedBytes.has_value()) *size = *state.reportedBytes;
  }
  host_.accounting().Used(Interface(), "CipherService.Encrypt");
  Recorder& recorder = host_.recorder();
  // Neither the text nor the key is shown: the transcript may be printed.
  recorder.Record(
      recorder.Call("CipherService.Encrypt", textLength, recorder.Name(output, "block"), room) +
      " -> " + std::to_string(result) + ", size " + std::to_string(size != nullptr ? *size : 0));
  return result;
}

static Registration registration([] {
  RegisterObjectClass(u"Plavir.dll", durvex::host::kCipherServiceId, "CipherService",
                      [](Host& host, void*) { return std::make_unique<SimCipherService>(host); });
});

}  // namespace hostsim
