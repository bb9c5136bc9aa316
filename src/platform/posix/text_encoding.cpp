#include "platform/posix/text_encoding.h"

#include <cstdint>

#include "support/utf.h"

namespace durvex::platform::posix {

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto second = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    text[i] = bigEndian ? static_cast<char16_t>(first << 8 | second)
                        : static_cast<char16_t>(second << 8 | first);
  }
  return text;
}

TextEncoding DetectEncoding(std::string_view bytes, std::size_t& markSize) {
  markSize = 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    markSize = 3;
    return TextEncoding::kUtf8;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    markSize = 2;
    return bytes[0] == '\xFF' ? TextEncoding::kUtf16LE : TextEncoding::kUtf16BE;
  }
  return TextEncoding::kUtf8;
}

std::u16string DecodeText(std::string_view bytes) {
  std::size_t mark = 0;
  const TextEncoding encoding = DetectEncoding(bytes, mark);
  bytes.remove_prefix(mark);
  if (encoding == TextEncoding::kUtf8) return support::FromUtf8(bytes);
  return DecodeUtf16(bytes, encoding == TextEncoding::kUtf16BE);
}

}  // namespace durvex::platform::posix
