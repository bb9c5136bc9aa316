#include "launcher/launch_parameters.h"

#include <algorithm>

#include "host/host_block.h"
#include "launcher/hex_text.h"
#include "platform/platform.h"
#include "support/format.h"
#include "support/text.h"

namespace durvex::launcher {
namespace {

// The key that the games decipher the block with: a build setting, never written to a log.
constexpr char kLaunchKey[] = DURVEX_LAUNCH_KEY;
static_assert(sizeof kLaunchKey == 17, "the launch key has 16 characters");

// The hash text's buffer, and the byte capacity the encoder is told (its whole size).
constexpr int kHashTextUnits = 256;
constexpr std::uint32_t kHashTextBytes = kHashTextUnits * sizeof(char16_t);
// The plain text's buffer; a longer text is cut.
constexpr int kPlainTextUnits = 1024;

}  // namespace

int BuildLaunchParameters(const ParameterServices& services, std::uint32_t userNumber,
                          const unsigned char* hashData, std::uint32_t hashLength, char16_t* out,
                          int capacity) {
  if (out == nullptr || capacity < 1) return 0;
  char16_t hashText[kHashTextUnits] = {};
  if (services.textEncoder == nullptr) return 0;
  if (services.textEncoder->Encode(hashData, hashLength, hashText, kHashTextBytes) == 0) return 0;

  // The tick count wraps into negative numbers after about 24.86 days; games expect that.
  const auto tick = static_cast<std::int32_t>(platform::TickCount());
  char16_t plainText[kPlainTextUnits] = {};
  support::Format(plainText, kPlainTextUnits, u"/START ZORUIN:%u PWDHASH:%s TIME:%d", userNumber,
                  hashText, tick);
  return EncryptToHex(services, plainText, out, capacity);
}

int EncryptToHex(const ParameterServices& services, const char16_t* plainText, char16_t* out,
                 int capacity) {
  if (services.cipher == nullptr) return 0;
  // The cipher counts UTF-16 units, not bytes.
  const int textLength = static_cast<int>(support::TextLength(plainText));
  const int outputSize = services.cipher->GetOutputSize(textLength);
  if (outputSize < 1) return 0;
  auto size = static_cast<std::uint32_t>(outputSize);
  host::HostBlock block = host::HostBlock::Allocate(services.owner, size);
  if (!block) return 0;
  services.cipher->Encrypt(plainText, textLength, kLaunchKey, block.get(), &size);
  // A cipher that reports more than the block holds must not make the module read past it.
  const auto produced = std::min(size, static_cast<std::uint32_t>(outputSize));
  return DataToHexString(block.get(), static_cast<int>(produced), out, capacity);
}

}  // namespace durvex::launcher
