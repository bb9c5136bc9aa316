/*
 * Converts bytes to hex digits, checking first that the whole result fits.
 */
#include "launcher/hex_text.h"

#include <cstddef>

#include "platform/platform.h"
#include "support/format.h"

namespace durvex::launcher {

int DataToHexString(const unsigned char* data, int length, char16_t* hex, int capacity) {
  if (data == nullptr || hex == nullptr) return 0;
  // 2LL widens the product: a length of 1,073,741,824 doubled would overflow int.
  if (static_cast<long long>(capacity) < 2LL * length) {
    char16_t line[1024] = {};
    support::Format(line, 1024, u"DataToHexString ERROR: lpszHex lenght isn't enough!\n");
    platform::DebugOutput(line);
    return 0;
  }
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Byte 0x3F at i = 1 puts '3' in hex[2] and 'f' in hex[3].
    hex[2 * i] = kDigits[data[i] >> 4];
    hex[2 * i + 1] = kDigits[data[i] & 0x0F];
  }
  return 1;
}

}  // namespace durvex::launcher
