// UTF-16 text helpers for the module's fixed buffers and owned strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace durvex::support {

// Number of units before the terminator; 0 for a null pointer. Four units a turn: paths and
// URLs run to dozens of units, and each read stops at the terminator, never past it.
inline std::size_t TextLength(const char16_t* text) {
  if (text == nullptr) return 0;
  for (std::size_t n = 0;; n += 4) {
    if (text[n] == 0) return n;
    if (text[n + 1] == 0) return n + 1;
    if (text[n + 2] == 0) return n + 2;
    if (text[n + 3] == 0) return n + 3;
  }
}

// Whether a text that a bounded read stored (`stored` units, in a buffer of `capacity` units with
// its terminator) is whole: one that fills the buffer, capacity - 1 units, may have been cut,
// and a cut text names another file, key or address than the one written.
inline bool IsWholeRead(std::int64_t stored, std::int64_t capacity) {
  return stored < capacity - 1;
}

// The text as a view; an empty view for a null pointer.
inline std::u16string_view View(const char16_t* text) {
  return {text, TextLength(text)};
}

// ASCII letters folded to lower case; every other unit is kept.
constexpr char16_t FoldAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Equality without regard to ASCII letter case.
inline bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Index of the last unit equal to `c`, or npos.
inline std::size_t FindLast(std::u16string_view text, char16_t c) {
  return text.rfind(c);
}

// Appends `text` as the transcripts show a text: in double quotes, each '"' and '\' after a
// '\'. `append(out, run)` appends a run of units that holds neither, in `out`'s encoding.
template <class Out, class Append>
void AppendQuoted(Out& out, std::u16string_view text, Append append) {
  out += '"';
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'"' && text[i] != u'\\') continue;
    append(out, text.substr(start, i - start));
    out += '\\';
    out += static_cast<typename Out::value_type>(text[i]);
    start = i + 1;
  }
  append(out, text.substr(start));
  out += '"';
}

}  // namespace durvex::support
