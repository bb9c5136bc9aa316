// Whole-file reads of the text files the POSIX backend answers from (profiles, the registry
// store), decoded to UTF-16 by their first bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace durvex::platform::posix {

// The file's current bytes; nullopt when it cannot be opened or read (missing, a directory).
std::optional<std::string> ReadFileBytes(const std::string& nativePath);

// UTF-16 text of a file's bytes: EF BB BF marks UTF-8, FF FE UTF-16LE, FE FF UTF-16BE (the mark
// is dropped); any other content is UTF-8. Bytes that are not valid UTF-8 become U+FFFD; an odd
// last byte of UTF-16 content is dropped.
std::u16string DecodeText(std::string_view bytes);

}  // namespace durvex::platform::posix
