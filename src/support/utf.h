// Conversions between the module's UTF-16 text and UTF-8, for the POSIX file system and tools.
#pragma once

#include <string>
#include <string_view>

namespace durvex::support {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16; every byte that does not start a valid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view bytes);

}  // namespace durvex::support
