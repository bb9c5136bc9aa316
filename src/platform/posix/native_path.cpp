#include "platform/posix/native_path.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

// The native name of a fully qualified ASCII path, '\' read as '/'; false, and `native` left
// as it is, when the path holds any other unit (the general conversion then decides).
bool NarrowAscii(std::u16string_view path, std::string& native) {
  native.resize(path.size());
  std::size_t i = 0;
  bool colon = false;
#if defined(__SSE2__)
  // Eight units at a time: tested for ASCII and ':', narrowed, '\' turned, in one go.
  const __m128i ascii = _mm_set1_epi16(0x7F), colons = _mm_set1_epi16(':');
  const __m128i backslash = _mm_set1_epi8('\\'), turn = _mm_set1_epi8('/' ^ '\\');
  for (; i + 8 <= path.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path.data() + i));
    // A unit past 0x7F: its difference from the clamp is not zero.
    const __m128i over = _mm_subs_epu16(units, ascii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) return false;
    colon |= _mm_movemask_epi8(_mm_cmpeq_epi16(units, colons)) != 0;
    __m128i bytes = _mm_packus_epi16(units, units);
    bytes = _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, backslash), turn));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(native.data() + i), bytes);
  }
#endif
  for (; i < path.size(); ++i) {
    if (path[i] >= 0x80) return false;
    colon |= path[i] == u':';
    native[i] = path[i] == u'\\' ? '/' : static_cast<char>(path[i]);
  }
  if (path.front() != u'/' || colon) native.clear();
  return true;
}

}  // namespace

std::string NativePath(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return {};
  const std::u16string_view text = support::View(path);
  std::string native;
  // An ASCII path, the usual one, in one pass; any other by the general rules.
  if (NarrowAscii(text, native)) return native;
  if (!support::IsFullyQualifiedPath(text)) return {};
  native = support::ToUtf8(text);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace durvex::platform::posix
