// How the models read a text file: EF BB BF marks UTF-8, FF FE UTF-16LE, FE FF UTF-16BE;
// anything else is UTF-8. Each byte that is not part of a well-formed UTF-8 sequence is one
// U+FFFD; an odd last byte of UTF-16 is dropped.
#pragma once

#include <string>
#include <string_view>

namespace durvex::fuzz::text_model {

std::u16string DecodeFile(std::string_view bytes);

}  // namespace durvex::fuzz::text_model
