// Bytes as text of two lowercase hexadecimal digits each.
#pragma once

#include <cstddef>

namespace durvex::support {

// Writes `length` bytes of `data` as 2 x `length` digits at the start of `hex`, without a
// terminator (callers pass a zero-filled buffer longer than `capacity`). 0 for null arguments;
// 0 with a debugger line, `hex` untouched, when `capacity` is below 2 x `length`.
int DataToHexString(const unsigned char* data, int length, char16_t* hex, int capacity);

}  // namespace durvex::support
