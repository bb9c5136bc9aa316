// The encoding of a text file from its first bytes, as the profile reader and the registry store
// read it, and its decoding to UTF-16: pure code, built on every platform, so that the tools
// read a file's text as the reader does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace durvex::platform::posix {

// UTF-16 text of a file's bytes: EF BB BF marks UTF-8, FF FE UTF-16LE, FE FF UTF-16BE (the mark
// is dropped); any other content is UTF-8. Bytes that are not valid UTF-8 become U+FFFD; an odd
// last byte of UTF-16 content is dropped.
std::u16string DecodeText(std::string_view bytes);

// Which encoding the first bytes announce, and how many bytes the mark takes.
enum class TextEncoding { kUtf8, kUtf16LE, kUtf16BE };
TextEncoding DetectEncoding(std::string_view bytes, std::size_t& markSize);

// UTF-8 without a mark to UTF-16; a byte that does not start a valid sequence becomes U+FFFD.
std::u16string DecodeUtf8(std::string_view bytes);
// UTF-16 bytes without a mark; an odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian);

}  // namespace durvex::platform::posix
