// The module's UTF-16 text as the Windows API's wide text.
//
// wchar_t is a 16-bit UTF-16 unit on Windows, so a char16_t string is handed over as it stands,
// by a reinterpretation that the static_assert checks; nothing is copied or converted.
#pragma once

#include <string>

namespace durvex::platform::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t) && alignof(wchar_t) == alignof(char16_t),
              "the Win32 backend needs wchar_t to be a UTF-16 unit");

inline const wchar_t* Wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* Wide(char16_t* text) {
  return reinterpret_cast<wchar_t*>(text);
}

// A wide text that Windows wrote, unit by unit, as module text.
inline std::u16string FromWide(const wchar_t* text, std::size_t length) {
  std::u16string result(length, u'\0');
  for (std::size_t i = 0; i < length; ++i)
    result[i] = static_cast<char16_t>(text[i]);
  return result;
}

}  // namespace durvex::platform::win32
