// Texts exactly as the module handed them over. UTF-16 that is not valid (a lone surrogate, for
// example half of a pair that a cut at a buffer's end split) must not turn into U+FFFD on its way
// to a person or a program: events carry it as generalized UTF-8, in which a lone surrogate keeps
// its own three-byte form, and every printer writes it as a \uXXXX escape.
#pragma once

#include <string>
#include <string_view>

namespace hostsim {

// UTF-16 to UTF-8, a lone surrogate encoded as its own three bytes (ED A0..BF xx).
std::string ExactUtf8(std::u16string_view text);

// The text of `exact` for a reader, on one line and harmless to a terminal: every lone
// surrogate written as "\uD83D" (upper-case hex), every byte that is no UTF-8 as "\xNN", LF,
// CR and TAB as "\n", "\r", "\t", other C0 controls and DEL as "\x1B", C1 controls and the
// line and paragraph separators as "\u0085"; everything else unchanged.
std::string Escaped(std::string_view exact);

// `exact` as a JSON string with its quotes: '"', '\', C0 and C1 controls, DEL, U+2028 and
// U+2029 escaped (so that any line splitter sees one object a line), a lone surrogate as
// "\ud83d", a byte that is no UTF-8 as U+FFFD (JSON text must be UTF-8).
std::string JsonString(std::string_view exact);

}  // namespace hostsim
