// Bytes as text of two lowercase hexadecimal digits each, for the launch block. It tells the
// debugger when the room is short, so it stands above the OS seam, beside its one user.
#pragma once

#include <cstddef>

namespace durvex::launcher {

// Writes `length` bytes of `data` as 2 x `length` digits at the start of `hex`, without a
// terminator (callers pass a zero-filled buffer longer than `capacity`). 0 for null arguments;
// 0 with a debugger line, `hex` untouched, when `capacity` is below 2 x `length`.
int DataToHexString(const unsigned char* data, int length, char16_t* hex, int capacity);

}  // namespace durvex::launcher
