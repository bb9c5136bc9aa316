#include "platform/posix/native_path.h"

#include <cstdint>

#if defined(__SSE2__)
#include <bit>

#include <emmintrin.h>
#endif

#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// One unit of an ASCII path into `room`; false for a unit past 0x7F.
bool NarrowUnit(char16_t unit, char& into, bool& colon) {
  if (unit >= 0x80) return false;
  colon |= unit == u':';
  into = unit == u'\\' ? '/' : static_cast<char>(unit);
  return true;
}

// Narrows an ASCII path into `room` (kRoom bytes) and terminates it, in one pass that finds
// its end as it goes; its length, or kNone when a unit is past 0x7F or the path does not fit.
// `colon`: the path holds a ':'.
#if defined(__SSE2__)
// Sixteen units at a time (eight where the sixteen would end on another page) from the first
// 16-byte boundary on: such loads never cross into another page, so the units that they take
// in past the terminator lie on a page that the path's own units are on, and they count for
// nothing. The address sanitizer would read such a load as one past the string's end, and is
// not asked for these loads.
__attribute__((no_sanitize_address)) std::size_t NarrowAscii(const char16_t* path, char* room,
                                                             bool& colon) {
  std::size_t i = 0;
  for (; (reinterpret_cast<std::uintptr_t>(path + i) & 15) != 0; ++i) {
    if (path[i] == 0) {
      room[i] = 0;
      return i;
    }
    if (!NarrowUnit(path[i], room[i], colon)) return kNone;
  }
  const __m128i zero = _mm_setzero_si128(), ascii = _mm_set1_epi16(0x7F);
  const __m128i colons = _mm_set1_epi8(':'), backslash = _mm_set1_epi8('\\');
  const __m128i turn = _mm_set1_epi8('/' ^ '\\');
  // One bit for each unit of a pair of 16-bit masks.
  const auto bits = [](__m128i low, __m128i high) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
  };
  while (i + 16 <= NativeName::kRoom) {
    const auto* at = reinterpret_cast<const __m128i*>(path + i);
    const bool pair = (reinterpret_cast<std::uintptr_t>(at) & 4095) <= 4096 - 32;
    const __m128i low = _mm_load_si128(at);
    const __m128i high = pair ? _mm_load_si128(at + 1) : low;
    const unsigned units = pair ? 0xFFFFu : 0xFFu;
    // The bits of the units before the terminator count.
    const unsigned ends = bits(_mm_cmpeq_epi16(low, zero), _mm_cmpeq_epi16(high, zero)) & units;
    const unsigned before = ends == 0 ? units : (ends & (0u - ends)) - 1;
    // A unit past 0x7F leaves a difference from the clamp.
    const unsigned inAscii = bits(_mm_cmpeq_epi16(_mm_subs_epu16(low, ascii), zero),
                                  _mm_cmpeq_epi16(_mm_subs_epu16(high, ascii), zero));
    if ((before & ~inAscii) != 0) return kNone;
    // The units before the terminator are ASCII: narrowed, they are their own bytes.
    __m128i bytes = _mm_packus_epi16(low, high);
    colon |=
        (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, colons))) & before) != 0;
    bytes = _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, backslash), turn));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(room + i), bytes);
    if (ends != 0) {
      const std::size_t length = i + static_cast<std::size_t>(std::countr_zero(ends));
      room[length] = 0;
      return length;
    }
    i += pair ? 16 : 8;
  }
  return kNone;
}
#else
std::size_t NarrowAscii(const char16_t* path, char* room, bool& colon) {
  for (std::size_t i = 0; i < NativeName::kRoom; ++i) {
    if (path[i] == 0) {
      room[i] = 0;
      return i;
    }
    if (!NarrowUnit(path[i], room[i], colon)) return kNone;
  }
  return kNone;
}
#endif

}  // namespace

NativeName::NativeName(const char16_t* path) {
  room_[0] = 0;
  if (path == nullptr || path[0] == 0) return;
  bool colon = false;
  const std::size_t length = NarrowAscii(path, room_, colon);
  if (length != kNone) {
    if (path[0] == u'/' && !colon) size_ = length;
    room_[size_] = 0;
    return;
  }
  room_[0] = 0;
  const std::u16string_view text = support::View(path);
  if (!support::IsFullyQualifiedPath(text)) return;
  other_ = support::ToUtf8(text);
  for (char& c : other_) {
    if (c == '\\') c = '/';
  }
  name_ = other_.c_str();
  size_ = other_.size();
}

std::string NativePath(const char16_t* path) {
  const NativeName name(path);
  return {name.c_str(), name.size()};
}

}  // namespace durvex::platform::posix
