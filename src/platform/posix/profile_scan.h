// The profile rules over a file's own units, shared by the single reads and the snapshot.
//
// The text is either UTF-8 bytes, where CR, LF, whitespace, '[', ']', '=', the quotes, the
// digits and NUL are single bytes that never occur inside a longer sequence, or UTF-16 units.
// Names are compared and hashed unit by unit as they are decoded, and a value is decoded
// straight into the caller's buffer: nothing here allocates.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/posix/utf8_units.h"
#include "support/text.h"

namespace durvex::platform::posix::profile {

template <class Unit>
using Text = std::basic_string_view<Unit>;

template <class Unit>
constexpr bool IsLineEnd(Unit c) {
  return c == '\r' || c == '\n';
}

// The profile functions' whitespace: not the wider Unicode set (U+00A0 is a character).
template <class Unit>
constexpr bool IsProfileSpace(Unit c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

template <class Unit>
Text<Unit> Trim(Text<Unit> text) {
  while (!text.empty() && IsProfileSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsProfileSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// A name or a value: it loses its surrounding whitespace, then ends at a NUL (whitespace before
// the NUL stays: "k \0y" is the name "k ").
template <class Unit>
Text<Unit> Field(Text<Unit> text) {
  text = Trim(text);
  const std::size_t nul = text.find(Unit{0});
  if (nul != Text<Unit>::npos) text = text.substr(0, nul);
  return text;
}

// The UTF-16 units of a text in the file's units, one at a time.
class UnitsOf {
 public:
  explicit UnitsOf(Text<char> bytes) : utf8_(bytes) {}
  explicit UnitsOf(Text<char16_t> units) : units_(units), isUtf8_(false) {}
  bool Next(char16_t& unit) {
    if (isUtf8_) return utf8_.Next(unit);
    if (units_.empty()) return false;
    unit = units_.front();
    units_.remove_prefix(1);
    return true;
  }

 private:
  Utf8Units utf8_{{}};
  Text<char16_t> units_;
  bool isUtf8_ = true;
};

// Eight bytes of ASCII with their capital letters made small, all at once.
inline std::uint64_t FoldAsciiWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const std::uint64_t atLeastA = (word + (0x80 - 'A') * kOnes) & kHigh;
  const std::uint64_t pastZ = (word + (0x80 - 'Z' - 1) * kOnes) & kHigh;
  return word | ((atLeastA & ~pastZ) >> 2);
}

// Four UTF-16 units (in a word, the first lowest) as four bytes; false unless all are ASCII.
inline bool NarrowFour(std::uint64_t units, std::uint32_t& bytes) {
  if ((units & 0xFF80FF80FF80FF80u) != 0) return false;
  units = (units | units >> 8) & 0x0000FFFF0000FFFFu;
  bytes = static_cast<std::uint32_t>(units | units >> 16);
  return true;
}

// Up to eight units of `text` from `at` as the bytes of one word (the first in the lowest
// byte), the rest zero; false when one of them is not ASCII. Loads that overlap stand in for
// a loop over a short name's units: where they overlap they hold the same units.
template <class Unit>
__attribute__((always_inline)) inline bool AsciiWord(Text<Unit> text, std::size_t at,
                                                     std::uint64_t& word) {
  const std::size_t n = std::min<std::size_t>(8, text.size() - at);
  word = 0;
  if constexpr (std::endian::native != std::endian::little) {
    std::uint32_t any = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const auto unit =
          static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(text[at + k]));
      any |= unit;
      word |= std::uint64_t{unit & 0xFF} << (8 * k);
    }
    return any < 0x80;
  } else if constexpr (sizeof(Unit) == 1) {
    const char* from = text.data() + at;
    if (n == 8) {
      std::memcpy(&word, from, 8);
    } else if (n >= 4) {
      std::uint32_t low = 0, high = 0;
      std::memcpy(&low, from, 4);
      std::memcpy(&high, from + n - 4, 4);
      word = low | std::uint64_t{high} << (8 * (n - 4));
    } else {
      for (std::size_t k = 0; k < n; ++k)
        word |= std::uint64_t{static_cast<unsigned char>(from[k])} << (8 * k);
    }
    return (word & 0x8080808080808080u) == 0;
  } else {
    const char16_t* from = text.data() + at;
#if defined(__SSE2__)
    if (n == 8) {
      // Eight units narrowed at once; a unit past 0x7F leaves a difference from the clamp.
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i over = _mm_subs_epu16(units, _mm_set1_epi16(0x7F));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) != 0xFFFF) return false;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&word), _mm_packus_epi16(units, units));
      return true;
    }
#endif
    if (n >= 4) {
      std::uint64_t low = 0, high = 0;
      std::memcpy(&low, from, 8);
      std::memcpy(&high, from + (n >= 8 ? 4 : n - 4), 8);
      std::uint32_t lowBytes = 0, highBytes = 0;
      if (!NarrowFour(low, lowBytes) || !NarrowFour(high, highBytes)) return false;
      word = lowBytes | std::uint64_t{highBytes} << (8 * (n >= 8 ? 4 : n - 4));
      return true;
    }
    std::uint32_t any = 0;
    for (std::size_t k = 0; k < n; ++k) {
      any |= from[k];
      word |= std::uint64_t{static_cast<std::uint32_t>(from[k]) & 0xFF} << (8 * k);
    }
    return any < 0x80;
  }
}

// Where the word of a name of `size` units after the one at `at` begins: eight units on, but
// the last word of a name of more than eight ends with the name, taking again some units of
// the word before it (a name is compared and hashed in whole words).
inline std::size_t NextWord(std::size_t at, std::size_t size) {
  if (at + 8 >= size) return size;
  return at + 16 <= size ? at + 8 : size - 8;
}

// Two names are equal without regard to ASCII letter case, unit by unit as they decode.
template <class A, class B>
bool SameName(Text<A> a, Text<B> b) {
  if constexpr (sizeof(A) == 2 && sizeof(B) == 2) {
    if (a.size() != b.size()) return false;
  } else if constexpr (sizeof(A) == 1 && sizeof(B) == 2) {
    // A UTF-8 name is never shorter in bytes than in UTF-16 units.
    if (a.size() < b.size()) return false;
  }
  // Names are mostly ASCII: eight units at a time while they are.
  std::size_t i = 0;
  if (a.size() == b.size()) {
    for (std::uint64_t x = 0, y = 0; i < a.size(); i = NextWord(i, a.size())) {
      if (!AsciiWord(a, i, x) || !AsciiWord(b, i, y)) break;
      if (FoldAsciiWord(x) != FoldAsciiWord(y)) return false;
    }
    if (i >= a.size()) return true;
  }
  UnitsOf left(a.substr(i)), right(b.substr(i));
  char16_t x = 0, y = 0;
  for (;;) {
    const bool more = left.Next(x);
    if (more != right.Next(y)) return false;
    if (!more) return true;
    if (support::FoldAscii(x) != support::FoldAscii(y)) return false;
  }
}

// A name in the file equals a looked-up name.
template <class Unit>
bool NameIs(Text<Unit> inFile, std::u16string_view name) {
  return SameName(inFile, name);
}

// One step of the names' hash: a word of folded units mixed into the state.
inline std::uint64_t HashStep(std::uint64_t state, std::uint64_t word) {
  state = (state ^ word) * 0xFF51AFD7ED558CCDu;
  return state ^ state >> 32;
}

inline std::uint32_t HashFinish(std::uint64_t state) {
  state *= 0xC4CEB9FE1A85EC53u;
  return static_cast<std::uint32_t>(state ^ state >> 32);
}

// A hash of a name's folded units that is the same for the file's text and the UTF-16 name,
// under `key`: a secret key keeps names that share one hash from being made in advance. An
// ASCII name (the usual one) is hashed eight units at a time, as bytes (its words as NextWord
// gives them); any other four units at a time, as it decodes.
// In line: the snapshot hashes a name for each line of a file it indexes.
template <class Unit>
__attribute__((always_inline)) inline std::uint32_t NameHash(Text<Unit> text, std::uint64_t key) {
  std::uint64_t hash = key ^ text.size();
  std::size_t i = 0;
  for (std::uint64_t word = 0; i < text.size(); i = NextWord(i, text.size())) {
    if (!AsciiWord(text, i, word)) break;
    hash = HashStep(hash, FoldAsciiWord(word));
  }
  if (i >= text.size()) return HashFinish(hash);
  // Not all ASCII: every unit from the start.
  hash = ~key;
  std::uint64_t word = 0;
  int inWord = 0;
  UnitsOf cursor(text);
  char16_t unit = 0;
  while (cursor.Next(unit)) {
    word |= std::uint64_t{support::FoldAscii(unit)} << (16 * inWord);
    if (++inWord == 4) {
      hash = HashStep(hash, word);
      word = 0;
      inWord = 0;
    }
  }
  return HashFinish(HashStep(hash, word ^ static_cast<std::uint64_t>(inWord) << 62));
}

// A looked-up name, folded and hashed once for the reads of a snapshot. An ASCII name of up
// to 64 units keeps its folded words (those NextWord gives), so that comparing it with a name
// of the file loads and folds only the file's side; any other is compared as SameName does.
class FoldedName {
 public:
  __attribute__((always_inline)) FoldedName(std::u16string_view name, std::uint64_t key)
      : name_(name) {
    std::uint64_t hash = key ^ name.size();
    std::size_t i = 0;
    for (std::uint64_t word = 0; i < name.size(); i = NextWord(i, name.size()), ++words_) {
      if (!AsciiWord(name, i, word)) break;
      word = FoldAsciiWord(word);
      if (words_ < kWords) folded_[words_] = word;
      hash = HashStep(hash, word);
    }
    ascii_ = i >= name.size() && words_ <= kWords;
    // Not all ASCII: hashed from the start, unit by unit as it decodes.
    hash_ = i >= name.size() ? HashFinish(hash) : NameHash(name, key);
  }

  // NameHash of the name under the key given.
  std::uint32_t hash() const { return hash_; }

  // SameName of a name in the file and this one.
  template <class Unit>
  bool Is(Text<Unit> inFile) const {
    if (!ascii_ || inFile.size() != name_.size()) return SameName(inFile, name_);
    std::uint64_t word = 0;
    for (std::size_t i = 0, w = 0; i < inFile.size(); i = NextWord(i, inFile.size()), ++w) {
      // A unit past ASCII in the file's name is left to the full comparison.
      if (!AsciiWord(inFile, i, word)) return SameName(inFile, name_);
      if (FoldAsciiWord(word) != folded_[w]) return false;
    }
    return true;
  }

 private:
  static constexpr std::size_t kWords = 8;
  std::u16string_view name_;
  std::uint64_t folded_[kWords] = {};
  std::size_t words_ = 0;  // the words of the name while it is ASCII
  bool ascii_ = false;     // all of the name is ASCII and in `folded_`
  std::uint32_t hash_ = 0;
};

// One pair of matching quotes around a text of two or more units is dropped.
template <class Unit>
Text<Unit> Unquote(Text<Unit> text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Stores a value or a default into `capacity` (at least 1) units: it loses one pair of
// quotes, then is cut to capacity - 1 units and terminated. Returns the units stored.
template <class Unit>
std::uint32_t Store(Text<Unit> text, char16_t* out, std::uint32_t capacity) {
  text = Unquote(text);
  std::uint32_t n = 0;
  if constexpr (sizeof(Unit) == 2) {
    n = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), capacity - 1));
    std::copy_n(text.data(), n, out);
  } else {
    // ASCII is widened as it stands, found eight bytes at a time; from the first other byte
    // on, units are decoded.
    const std::size_t limit = std::min<std::size_t>(text.size(), capacity - 1);
    std::size_t ascii = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: tested for ASCII and widened in one go.
    for (const __m128i zero = _mm_setzero_si128(); ascii + 16 <= limit; ascii += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + ascii));
      if (_mm_movemask_epi8(bytes) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + ascii), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + ascii + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    if (ascii < limit && limit >= 16 && ascii + 16 > limit) {
      // The last sixteen bytes, some of them widened again to the same units.
      const std::size_t last = limit - 16;
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + last));
      if (_mm_movemask_epi8(bytes) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last + 8),
                         _mm_unpackhi_epi8(bytes, zero));
        ascii = limit;
      }
    } else if (limit >= 8 && limit < 16) {
      // Eight to fifteen bytes: the first eight and the last eight, some of them widened again
      // to the same units.
      const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data()));
      const __m128i last =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + limit - 8));
      if (_mm_movemask_epi8(_mm_or_si128(first, last)) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(first, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + limit - 8),
                         _mm_unpacklo_epi8(last, zero));
        ascii = limit;
      }
    }
#endif
    for (; ascii < limit && static_cast<unsigned char>(text[ascii]) < 0x80; ++ascii)
      out[ascii] = static_cast<unsigned char>(text[ascii]);
    n = static_cast<std::uint32_t>(ascii);
    if (n < limit) {
      UnitsOf units(text.substr(n));
      while (n < capacity - 1 && units.Next(out[n]))
        ++n;
    }
  }
  out[n] = 0;
  return n;
}

// The default loses its trailing spaces (only U+0020, and never its first unit), then is stored
// as a value is.
inline std::uint32_t StoreDefault(const char16_t* defaultValue, char16_t* out,
                                  std::uint32_t capacity) {
  std::u16string_view text = support::View(defaultValue);
  while (text.size() > 1 && text.back() == u' ')
    text.remove_suffix(1);
  return Store(text, out, capacity);
}

// What a string read answers for a value found (or not).
template <class Unit>
std::uint32_t StringOf(const std::optional<Text<Unit>>& value, const char16_t* defaultValue,
                       char16_t* out, std::uint32_t capacity) {
  return value ? Store(*value, out, capacity) : StoreDefault(defaultValue, out, capacity);
}

// The integer a value's text begins with: leading whitespace skipped, one sign, then decimal
// digits up to the first other unit, wrapping modulo 2^32. All of these are ASCII, so the
// file's own units serve.
template <class Unit>
std::uint32_t LeadingInteger(Text<Unit> text) {
  std::size_t i = 0;
  while (i < text.size() && IsProfileSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t result = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    result = result * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  return negative ? 0u - result : result;
}

// What an integer read answers for a value found (or not).
template <class Unit>
std::uint32_t IntegerOf(const std::optional<Text<Unit>>& value, int defaultValue) {
  const Text<Unit> text = value ? Unquote(*value) : Text<Unit>();
  if (text.empty()) return static_cast<std::uint32_t>(defaultValue);
  return LeadingInteger(text);
}

// The first CR or LF of [from, end), or end.
inline const char* FindLineEnd(const char* from, const char* end) {
#if defined(__SSE2__)
  // Both characters at once, thirty-two bytes at a time, then sixteen: one pass over a line.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - from >= 32; from += 32) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(low, cr), _mm_cmpeq_epi8(low, lf)),
                     _mm_or_si128(_mm_cmpeq_epi8(high, cr), _mm_cmpeq_epi8(high, lf)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
  for (; end - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int found =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (found != 0) return from + std::countr_zero(static_cast<unsigned>(found));
  }
#endif
  while (from < end && !IsLineEnd(*from))
    ++from;
  return from;
}
inline const char16_t* FindLineEnd(const char16_t* from, const char16_t* end) {
  while (from < end && !IsLineEnd(*from))
    ++from;
  return from;
}

// UTF-8 text is read in blocks of 64 bytes: the CR and LF bytes of a block as the bits of one
// word (the first byte lowest) tell where each of its lines begins.
inline constexpr std::size_t kLineBlock = 64;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// 32 bytes at a time, where the processor can (asked once).
__attribute__((target("avx2"))) inline std::uint64_t LineEndBitsWide(const char* block) {
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const auto lowEnds = static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_or_si256(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(low, lf))));
  const auto highEnds = static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_or_si256(_mm256_cmpeq_epi8(high, cr), _mm256_cmpeq_epi8(high, lf))));
  return lowEnds | std::uint64_t{highEnds} << 32;
}
inline bool WideLineEnds() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#define DURVEX_WIDE_LINE_ENDS 1
#else
inline bool WideLineEnds() {
  return false;
}
#endif

// The line ends of the 64 bytes at `block` as bits; `kWide`: with the wider vectors, in code
// made for them.
template <bool kWide>
__attribute__((always_inline)) inline std::uint64_t LineEndBits(const char* block) {
#if defined(DURVEX_WIDE_LINE_ENDS)
  if constexpr (kWide) return LineEndBitsWide(block);
#endif
  std::uint64_t ends = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (std::size_t part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto found = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    ends |= std::uint64_t{found} << (16 * part);
  }
#else
  for (std::size_t i = 0; i < kLineBlock; ++i)
    ends |= std::uint64_t{IsLineEnd(block[i])} << i;
#endif
  return ends;
}

// The lines of a text, trimmed, empty ones skipped.
template <class Unit>
class Lines {
 public:
  explicit Lines(Text<Unit> text) : next_(text.data()), end_(text.data() + text.size()) {}
  // The next non-empty trimmed line; false at the end of the text.
  bool Next(Text<Unit>& line) {
    while (next_ < end_) {
      const Unit* lineEnd = FindLineEnd(next_, end_);
      line = Trim(Text<Unit>(next_, static_cast<std::size_t>(lineEnd - next_)));
      next_ = lineEnd;
      while (next_ < end_ && IsLineEnd(*next_))
        ++next_;
      if (!line.empty()) return true;
    }
    return false;
  }

 private:
  const Unit* next_;
  const Unit* end_;
};

// A section header's name ("[name]" up to the last ']', as a field); nullopt for a line that
// is no header.
template <class Unit>
std::optional<Text<Unit>> HeaderName(Text<Unit> line) {
  if (line.front() != '[') return std::nullopt;
  const std::size_t close = line.rfind(Unit{']'});
  if (close == Text<Unit>::npos) return std::nullopt;
  return Field(line.substr(1, close - 1));
}

// A key line's name and value; the value is nullopt for a line without '='.
template <class Unit>
struct KeyLine {
  Text<Unit> name;
  std::optional<Text<Unit>> value;
};
// The name of a key line whose first '=' stands at `equals` (npos for none): the field
// before it, or the whole line's.
template <class Unit>
Text<Unit> KeyName(Text<Unit> line, std::size_t equals) {
  return Field(line.substr(0, equals));
}
// Its value: the field after the '=', nullopt for a line without one.
template <class Unit>
std::optional<Text<Unit>> KeyValue(Text<Unit> line, std::size_t equals) {
  if (equals == Text<Unit>::npos) return std::nullopt;
  return Field(line.substr(equals + 1));
}
template <class Unit>
KeyLine<Unit> SplitKeyLine(Text<Unit> line) {
  const std::size_t equals = line.find(Unit{'='});
  return {KeyName(line, equals), KeyValue(line, equals)};
}

// A UTF-8 line's end (its first CR or LF, else the end of the text), its first '=' (null for
// none) and whether a NUL stands in it, found in one pass.
struct LineScan {
  const char* end;
  const char* equals;
  bool nul;
};
inline LineScan ScanLine(const char* from, const char* stop) {
  LineScan scan{stop, nullptr, false};
  const char* at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i equals = _mm_set1_epi8('='), zero = _mm_setzero_si128();
  for (; stop - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const auto ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    // Only what stands before the line's end counts.
    const unsigned before = ends == 0 ? 0xFFFFu : (ends & (0u - ends)) - 1;
    const unsigned signs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, equals)));
    const unsigned nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    if (scan.equals == nullptr && (signs & before) != 0)
      scan.equals = at + std::countr_zero(signs & before);
    scan.nul |= (nuls & before) != 0;
    if (ends != 0) {
      scan.end = at + std::countr_zero(ends);
      return scan;
    }
  }
#endif
  for (; at < stop; ++at) {
    if (IsLineEnd(*at)) {
      scan.end = at;
      return scan;
    }
    if (*at == '=' && scan.equals == nullptr) scan.equals = at;
    scan.nul |= *at == 0;
  }
  return scan;
}

// A UTF-8 line (trimmed) split into its name and value by what its scan found.
inline KeyLine<char> SplitScanned(Text<char> line, const LineScan& scan) {
  const auto field = [&scan](Text<char> part) { return scan.nul ? Field(part) : Trim(part); };
  if (scan.equals == nullptr) return {field(line), std::nullopt};
  const auto equals = static_cast<std::size_t>(scan.equals - line.data());
  return {field(line.substr(0, equals)), field(line.substr(equals + 1))};
}

// The name and value of the line whose first unit, no whitespace, is at `at`, in a text that
// ends at `stop`.
inline KeyLine<char> KeyLineAt(const char* at, const char* stop) {
  const LineScan scan = ScanLine(at, stop);
  Text<char> line(at, static_cast<std::size_t>(scan.end - at));
  while (IsProfileSpace(line.back()))
    line.remove_suffix(1);
  return SplitScanned(line, scan);
}
inline KeyLine<char16_t> KeyLineAt(const char16_t* at, const char16_t* stop) {
  return SplitKeyLine(
      Trim(Text<char16_t>(at, static_cast<std::size_t>(FindLineEnd(at, stop) - at))));
}

// The lines of a text as Lines gives them, each split into its name and value on demand.
template <class Unit>
class KeyLines {
 public:
  explicit KeyLines(Text<Unit> text) : lines_(text) {}
  bool Next(Text<Unit>& line) {
    if (!lines_.Next(line)) return false;
    line_ = line;
    return true;
  }
  // The name and value of the line given last.
  KeyLine<Unit> Split() const { return SplitKeyLine(line_); }

 private:
  Lines<Unit> lines_;
  Text<Unit> line_;
};

// UTF-8 text: a line's end, its '=' and its NULs are found in the one pass over it.
template <>
class KeyLines<char> {
 public:
  explicit KeyLines(Text<char> text) : at_(text.data()), stop_(text.data() + text.size()) {}
  bool Next(Text<char>& line) {
    // Empty lines and the whitespace that begins a line, all at once.
    while (at_ < stop_ && IsProfileSpace(*at_))
      ++at_;
    if (at_ == stop_) return false;
    scan_ = ScanLine(at_, stop_);
    line = Text<char>(at_, static_cast<std::size_t>(scan_.end - at_));
    at_ = scan_.end;
    // The line begins with a unit that is no whitespace: the trim stops there.
    while (IsProfileSpace(line.back()))
      line.remove_suffix(1);
    line_ = line;
    return true;
  }
  KeyLine<char> Split() const { return SplitScanned(line_, scan_); }

 private:
  const char* at_;
  const char* stop_;
  LineScan scan_{};
  Text<char> line_;
};

// The first (up to) eight units of an ASCII key, folded, as a filter of the lines that may
// hold it: a line whose first units differ cannot be named so (a non-ASCII byte or unit never
// equals one of the key's), which saves splitting most lines.
class KeyPrefix {
 public:
  KeyPrefix(std::u16string_view key, bool asciiKey)
      : length_(asciiKey ? std::min<std::size_t>(8, key.size()) : 0),
        keyLength_(key.size()),
        mask_(length_ == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length_)) - 1) {
    Fold(key.substr(0, length_), word_, letters_);
    // A longer key's last eight units too, some of them again.
    if (length_ == 8 && keyLength_ > 8) Fold(key.substr(keyLength_ - 8), lastWord_, lastLetters_);
  }

  // False only where a line of UTF-8 that begins at `line` (its end not looked for) cannot be
  // named so. Setting bit 5 of a byte where the key has a letter folds that letter's capital
  // and leaves every other byte unequal to it; elsewhere the bytes must be the key's own.
  bool MayBegin(const char* line, const char* stop) const {
    if (length_ == 0) return true;
    if (std::endian::native == std::endian::little && stop - line >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, line, 8);
      if (((word & mask_) | letters_) != word_) return false;
      if (keyLength_ >= static_cast<std::size_t>(stop - line)) return true;
      if (keyLength_ > 8) {
        std::memcpy(&word, line + keyLength_ - 8, 8);
        if ((word | lastLetters_) != lastWord_) return false;
      }
      // The unit after an ASCII key's own can only end the name: '=', whitespace, a NUL or
      // the line's end.
      const auto next = static_cast<unsigned char>(line[keyLength_]);
      return next == '=' || next <= ' ';
    }
    return MayName(Text<char>(line, static_cast<std::size_t>(FindLineEnd(line, stop) - line)));
  }

  // False only where the line's name cannot be the key.
  template <class Unit>
  bool MayName(Text<Unit> line) const {
    if (length_ == 0) return true;
    if (line.size() < keyLength_) return false;
    std::uint64_t word = 0;
    if constexpr (sizeof(Unit) == 1 && std::endian::native == std::endian::little) {
      if (line.size() >= 8) {
        // Eight bytes at once, those past the key's units masked off.
        std::memcpy(&word, line.data(), 8);
        word &= mask_;
        return (word & 0x8080808080808080u) == 0 && FoldAsciiWord(word) == word_;
      }
    }
    // Only the key's own units: the line may go on with anything.
    if (!AsciiWord(line.substr(0, length_), 0, word)) return false;
    return FoldAsciiWord(word) == word_;
  }

 private:
  std::size_t length_;     // units of the key compared; 0: none (a key that is not ASCII)
  std::size_t keyLength_;  // a line shorter than the key cannot hold it
  std::uint64_t word_ = 0;
  std::uint64_t mask_;                            // the bytes of a word that the key's units take
  std::uint64_t letters_ = 0;                     // bit 5 of each byte where the key has a letter
  std::uint64_t lastWord_ = 0, lastLetters_ = 0;  // the same of a longer key's last eight

  // The folded bytes of up to eight ASCII units, and bit 5 of each byte that is a letter.
  static void Fold(std::u16string_view units, std::uint64_t& word, std::uint64_t& letters) {
    for (std::size_t i = 0; i < units.size(); ++i) {
      word |= std::uint64_t{units[i]} << (8 * i);
      const char16_t folded = support::FoldAscii(units[i]);
      if (folded >= u'a' && folded <= u'z') letters |= std::uint64_t{0x20} << (8 * i);
    }
    word = FoldAsciiWord(word);
  }
};

inline bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

// The value of `key` in the first section named `section` (both names already fields), found
// by reading the text's lines from the top as they come: a text may be given again, longer,
// while the file is read. The answer is settled at the first line of the key in that section,
// or at the next header after it, since later sections of the name are never searched.
template <class Unit>
class KeyFinder {
 public:
  KeyFinder(std::u16string_view section, std::u16string_view key)
      : section_(section), key_(key), prefix_(key, IsAscii(key)) {}

  // Reads the lines of `text` not read yet that are complete (all of them when the text is
  // `whole`); true once the answer is settled. `text` begins with the text given before.
  bool Feed(Text<Unit> text, bool whole) {
    if constexpr (sizeof(Unit) == 1) {
      return FeedBlocks(text, whole);
    } else {
      return FeedLines(text, whole);
    }
  }

  // The value found: nullopt when the section or the key is missing or the key's line has no
  // '='. It points into the text last given.
  const std::optional<Text<Unit>>& value() const { return value_; }

 private:
  enum class Step { kOn, kSettled, kWait };

  // UTF-8: the lines begin where the bits of each block's line ends say; only a header and a
  // line whose first bytes may be the key's are looked at further, and only they have their
  // ends searched for. The whole scan is made for the wider vectors where the processor has
  // them, so that each block's bits are found in line.
  bool FeedBlocks(Text<char> text, bool whole) {
#if defined(DURVEX_WIDE_LINE_ENDS)
    if (WideLineEnds()) return FeedBlocksWide(text, whole);
#endif
    return FeedBlocksWith<false>(text, whole);
  }
#if defined(DURVEX_WIDE_LINE_ENDS)
  __attribute__((target("avx2"))) bool FeedBlocksWide(Text<char> text, bool whole) {
    return FeedBlocksWith<true>(text, whole);
  }
#endif

  // Where a scan of blocks stands.
  struct BlockScan {
    const char* begin;                // the text
    const char* stop;                 // its end
    bool whole;                       // no more text comes
    const char* read;                 // lines that begin before it are read
    const char* lastPlain = nullptr;  // the last line passed over by its first bytes alone
  };

  template <bool kWide>
  __attribute__((always_inline)) inline bool FeedBlocksWith(Text<char> text, bool whole) {
    const char* block = text.data() + next_;
    BlockScan scan{text.data(), text.data() + text.size(), whole, block};
    next_ = text.size();
    std::uint64_t carry = 1;  // the block's first byte begins a line
    for (; scan.stop - block >= static_cast<std::ptrdiff_t>(kLineBlock); block += kLineBlock) {
      const std::uint64_t ends = LineEndBits<kWide>(block);
      const std::uint64_t starts = (ends << 1 | carry) & ~ends;
      carry = ends >> 63;
      if (starts == 0) continue;
      const Step step = BlockLines(scan, block, kLineBlock, ends, starts);
      if (step != Step::kOn) return step == Step::kSettled;
    }
    if (block < scan.stop) {
      // The last bytes, copied into a block of NULs, which end no line.
      const auto count = static_cast<std::size_t>(scan.stop - block);
      char tail[kLineBlock] = {};
      std::memcpy(tail, block, count);
      const std::uint64_t ends = LineEndBits<kWide>(tail);
      const std::uint64_t starts = (ends << 1 | carry) & ~ends & ((std::uint64_t{1} << count) - 1);
      const Step step = BlockLines(scan, block, count, ends, starts);
      if (step != Step::kOn) return step == Step::kSettled;
    }
    // A line passed over whose end has not come yet is read again with the text that follows.
    if (!whole && scan.lastPlain != nullptr && FindLineEnd(scan.lastPlain, scan.stop) == scan.stop)
      next_ = static_cast<std::size_t>(scan.lastPlain - scan.begin);
    return whole;
  }

  // The lines that begin in a block of `count` bytes, where the bits of `starts` say.
  __attribute__((always_inline)) inline Step BlockLines(BlockScan& scan, const char* block,
                                                        std::size_t count, std::uint64_t ends,
                                                        std::uint64_t starts) {
    for (; starts != 0; starts &= starts - 1) {
      const auto offset = static_cast<std::size_t>(std::countr_zero(starts));
      const char* line = block + offset;
      if (line < scan.read) continue;
      // Most lines are passed over by their first bytes; the rest is done out of the loop.
      const auto first = static_cast<unsigned char>(*line);
      if (first > ' ' && first != '[' && (!inSection_ || !prefix_.MayBegin(line, scan.stop))) {
        scan.lastPlain = line;
        continue;
      }
      const Step step = OtherLine(scan, block, count, ends, line);
      if (step != Step::kOn) return step;
    }
    return Step::kOn;
  }

  // A line of a block that begins with whitespace, a header or a line whose first bytes may be
  // the key's.
  __attribute__((noinline)) Step OtherLine(BlockScan& scan, const char* block, std::size_t count,
                                           std::uint64_t ends, const char* line) {
    if (static_cast<unsigned char>(*line) <= ' ' && IsProfileSpace(*line)) {
      // A line that begins with whitespace begins after it, perhaps some lines later.
      while (line < scan.stop && IsProfileSpace(*line))
        ++line;
      if (line == scan.stop) return scan.whole ? Step::kSettled : Step::kWait;
      scan.read = line + 1;
    }
    if (*line != '[' && (!inSection_ || !prefix_.MayBegin(line, scan.stop))) {
      scan.lastPlain = line;
      return Step::kOn;
    }
    // The line's end: most often one of the block's own.
    const auto at = static_cast<std::size_t>(line - block);
    const std::uint64_t ahead = at < count ? ends & ~std::uint64_t{0} << at : std::uint64_t{0};
    const char* lineEnd = ahead != 0   ? block + std::countr_zero(ahead)
                          : at < count ? FindLineEnd(block + count, scan.stop)
                                       : FindLineEnd(line, scan.stop);
    if (lineEnd == scan.stop && !scan.whole) {
      next_ = static_cast<std::size_t>(line - scan.begin);
      return Step::kWait;
    }
    return Read(Text<char>(line, static_cast<std::size_t>(lineEnd - line))) == Step::kSettled
               ? Step::kSettled
               : Step::kOn;
  }

  // A line, not yet cut of its trailing whitespace, that begins with no whitespace.
  Step Read(Text<Unit> line) {
    if (line.front() == '[') {
      if (const auto header = HeaderName(Trim(line))) {
        // A later section of the same name is never searched.
        if (inSection_) return Step::kSettled;
        inSection_ = NameIs(*header, section_);
        return Step::kOn;
      }
    }
    if (!inSection_ || !prefix_.MayName(line)) return Step::kOn;
    // The value is split off only once the name is the key's.
    line = Trim(line);
    const std::size_t equals = line.find(Unit{'='});
    if (!NameIs(KeyName(line, equals), key_)) return Step::kOn;
    value_ = KeyValue(line, equals);
    return Step::kSettled;
  }

  bool FeedLines(Text<Unit> text, bool whole) {
    const Unit* at = text.data() + next_;
    const Unit* const stop = text.data() + text.size();
    next_ = text.size();
    while (at < stop) {
      // Empty lines and the whitespace that begins a line, all at once.
      while (at < stop && IsProfileSpace(*at))
        ++at;
      if (at == stop) break;
      const Unit* lineEnd = FindLineEnd(at, stop);
      if (lineEnd == stop && !whole) {
        // A line is complete once its line end has come: this one waits for more text.
        next_ = static_cast<std::size_t>(at - text.data());
        break;
      }
      // The line, not yet cut of its trailing whitespace: most lines are told apart by their
      // first units alone.
      const Text<Unit> line(at, static_cast<std::size_t>(lineEnd - at));
      // A CR LF pair at once: the next line most often begins right after it.
      at = lineEnd + (lineEnd + 1 < stop && lineEnd[0] == '\r' && lineEnd[1] == '\n' ? 2 : 0);
      if (Read(line) == Step::kSettled) return true;
    }
    return whole;
  }

  std::u16string_view section_;
  std::u16string_view key_;
  KeyPrefix prefix_;
  std::size_t next_ = 0;    // where the lines not read yet begin
  bool inSection_ = false;  // the lines read last are the first section of the name
  std::optional<Text<Unit>> value_;
};

// The value of `key` in the first section named `section`, by reading the whole text.
template <class Unit>
std::optional<Text<Unit>> FindValue(Text<Unit> text, std::u16string_view section,
                                    std::u16string_view key) {
  KeyFinder<Unit> finder(section, key);
  finder.Feed(text, true);
  return finder.value();
}

// A looked-up name as the reads compare it: ended at its NUL and trimmed.
inline std::u16string_view LookedUp(const char16_t* name) {
  return Trim(support::View(name));
}

}  // namespace durvex::platform::posix::profile
