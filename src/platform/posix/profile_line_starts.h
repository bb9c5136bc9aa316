// The lines of a part of a profile text that begin with one of a few units, found at the rate
// of the text's bytes: the snapshot looks only at the lines that may hold what it is asked
// for, whatever the number of lines around them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/posix/profile_scan.h"

namespace durvex::platform::posix::profile {

// The first units of the lines wanted: `a` or `b` (the same twice for one unit), or, when
// `high`, any unit past 0x7F.
struct FirstUnits {
  char16_t a;
  char16_t b;
  bool high;

  template <class Unit>
  bool Wants(Unit unit) const {
    const auto u = static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
    return u == a || u == b || (high && u >= 0x80);
  }
};

// A line begins where a unit that is no whitespace follows a line end, or the start of the
// text, and any whitespace that is no line end: the lines of KeyLines and KeyFinder.
inline bool IsBlank(char16_t unit) {
  return IsProfileSpace(unit) && !IsLineEnd(unit);
}

namespace detail {

// For 64 bytes at `block`: the line ends, and the bytes that may begin a wanted line (a wanted
// byte, or one up to 0x20, which may be whitespace before the line's first unit).
struct BlockBits {
  std::uint64_t ends;
  std::uint64_t maybe;
};

#if defined(DURVEX_WIDE_LINE_ENDS)
__attribute__((target("avx2"))) inline BlockBits WideBits(const char* block, FirstUnits want) {
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  const __m256i a = _mm256_set1_epi8(static_cast<char>(want.a));
  const __m256i b = _mm256_set1_epi8(static_cast<char>(want.b));
  const __m256i space = _mm256_set1_epi8(' ');
  BlockBits bits{0, 0};
  for (std::size_t half = 0; half < 2; ++half) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
    const auto ends = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), _mm256_cmpeq_epi8(bytes, lf))));
    const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, space), bytes);
    auto maybe = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
        low, _mm256_or_si256(_mm256_cmpeq_epi8(bytes, a), _mm256_cmpeq_epi8(bytes, b)))));
    if (want.high) maybe |= static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
    bits.ends |= std::uint64_t{ends} << (32 * half);
    bits.maybe |= std::uint64_t{maybe} << (32 * half);
  }
  return bits;
}
#endif

template <bool kWide>
__attribute__((always_inline)) inline BlockBits Bits(const char* block, FirstUnits want) {
#if defined(DURVEX_WIDE_LINE_ENDS)
  if constexpr (kWide) return WideBits(block, want);
#endif
  BlockBits bits{0, 0};
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const __m128i a = _mm_set1_epi8(static_cast<char>(want.a));
  const __m128i b = _mm_set1_epi8(static_cast<char>(want.b));
  const __m128i space = _mm_set1_epi8(' ');
  for (std::size_t part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto ends = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes);
    auto maybe = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(low, _mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b)))));
    if (want.high) maybe |= static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
    bits.ends |= std::uint64_t{ends} << (16 * part);
    bits.maybe |= std::uint64_t{maybe} << (16 * part);
  }
#else
  for (std::size_t i = 0; i < kLineBlock; ++i) {
    const auto byte = static_cast<unsigned char>(block[i]);
    bits.ends |= std::uint64_t{IsLineEnd(block[i])} << i;
    bits.maybe |= std::uint64_t{byte <= ' ' || want.Wants(block[i])} << i;
  }
#endif
  return bits;
}

// The wanted line that begins at `at`, a unit after a line end (or the part's first): `at`
// itself, or after the whitespace that begins it; null when the line is not wanted, is empty,
// or begins at `stop` or later.
template <class Unit>
const Unit* WantedLine(const Unit* at, const Unit* stop, FirstUnits want) {
  while (at < stop && IsBlank(*at))
    ++at;
  if (at == stop || !want.Wants(*at)) return nullptr;
  return at;
}

template <bool kWide, class Visit>
__attribute__((always_inline)) inline void VisitBlocks(const char* from, const char* stop,
                                                       FirstUnits want, std::size_t& lines,
                                                       Visit& visit) {
  std::uint64_t carry = 1;  // `from` begins a line
  const char* block = from;
  std::size_t before = lines;  // the lines that begin before the block
  // The lines of a block that begin where `starts` says and may be wanted where `maybe` says;
  // false once `visit` has asked to stop.
  const auto visitAll = [&](std::uint64_t starts, std::uint64_t maybe) {
    for (maybe &= starts; maybe != 0; maybe &= maybe - 1) {
      const int at = std::countr_zero(maybe);
      const char* line = WantedLine(block + at, stop, want);
      if (line == nullptr) continue;
      lines =
          before + static_cast<std::size_t>(std::popcount(starts & ((std::uint64_t{1} << at) - 1)));
      if (!visit(line)) return false;
    }
    before += static_cast<std::size_t>(std::popcount(starts));
    lines = before;
    return true;
  };
  for (; stop - block >= static_cast<std::ptrdiff_t>(kLineBlock); block += kLineBlock) {
    const BlockBits bits = Bits<kWide>(block, want);
    const std::uint64_t starts = (bits.ends << 1 | carry) & ~bits.ends;
    carry = bits.ends >> 63;
    if (!visitAll(starts, bits.maybe)) return;
  }
  if (block < stop) {
    // The last bytes, copied into a block of NULs: the bits past them are dropped.
    const auto count = static_cast<std::size_t>(stop - block);
    char tail[kLineBlock] = {};
    std::memcpy(tail, block, count);
    const BlockBits bits = Bits<kWide>(tail, want);
    visitAll((bits.ends << 1 | carry) & ~bits.ends & ((std::uint64_t{1} << count) - 1), bits.maybe);
  }
}

#if defined(DURVEX_WIDE_LINE_ENDS)
template <class Visit>
__attribute__((target("avx2,popcnt"))) void VisitBlocksWide(const char* from, const char* stop,
                                                            FirstUnits want, std::size_t& lines,
                                                            Visit& visit) {
  VisitBlocks<true>(from, stop, want, lines, visit);
}
#endif

// The bytes of the 32 at `at` that `want` takes, as bits.
#if defined(DURVEX_WIDE_LINE_ENDS)
__attribute__((target("avx2"))) inline std::uint32_t WantedBitsWide(const char* at,
                                                                    FirstUnits want) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(want.a))),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(want.b))))));
  if (want.high) bits |= static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
  return bits;
}
#endif

template <bool kWide>
__attribute__((always_inline)) inline std::uint32_t WantedBits(const char* at, FirstUnits want) {
#if defined(DURVEX_WIDE_LINE_ENDS)
  if constexpr (kWide) return WantedBitsWide(at, want);
#endif
  std::uint32_t bits = 0;
#if defined(__SSE2__)
  for (std::size_t half = 0; half < 2; ++half) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * half));
    auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(want.a))),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(want.b))))));
    if (want.high) found |= static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
    bits |= found << (16 * half);
  }
#else
  for (std::size_t i = 0; i < 32; ++i)
    bits |= std::uint32_t{want.Wants(at[i])} << i;
#endif
  return bits;
}

// The unit at `at` begins a line of a part that begins a line at `from`: only blanks stand
// between it and a line end, or the part's start. A run of blanks is walked back over for the
// one unit that follows it only.
inline bool BeginsLine(const char* from, const char* at) {
  while (at > from && IsBlank(at[-1]))
    --at;
  return at == from || IsLineEnd(at[-1]);
}

template <bool kWide, class Visit>
__attribute__((always_inline)) inline void VisitWanted(const char* from, const char* stop,
                                                       FirstUnits want, Visit& visit) {
  constexpr std::size_t kStep = 32;
  const char* at = from;
  // The wanted units of the 32 bytes at `at` that begin lines; false once `visit` has asked to
  // stop.
  const auto visitAll = [&](std::uint32_t bits) {
    for (; bits != 0; bits &= bits - 1) {
      const char* unit = at + std::countr_zero(bits);
      if (BeginsLine(from, unit) && !visit(unit)) return false;
    }
    return true;
  };
  for (; stop - at >= static_cast<std::ptrdiff_t>(kStep); at += kStep) {
    if (!visitAll(WantedBits<kWide>(at, want))) return;
  }
  if (at < stop) {
    // The last bytes, copied into room of NULs: the bits past them are dropped.
    const auto count = static_cast<std::size_t>(stop - at);
    char tail[kStep] = {};
    std::memcpy(tail, at, count);
    visitAll(WantedBits<kWide>(tail, want) & ((std::uint32_t{1} << count) - 1));
  }
}

#if defined(DURVEX_WIDE_LINE_ENDS)
template <class Visit>
__attribute__((target("avx2"))) void VisitWantedWide(const char* from, const char* stop,
                                                     FirstUnits want, Visit& visit) {
  VisitWanted<true>(from, stop, want, visit);
}
#endif

}  // namespace detail

// Calls `visit` with the first unit of each line of [from, stop) that `want` takes (after the
// whitespace that may begin the line), in the text's order, until it answers false; `from`
// begins a line. The wanted units are found 32 bytes at a time wherever they stand, and only
// they are looked at further: a text of lines that begin otherwise costs its bytes alone.
template <class Visit>
void VisitLinesStartingWith(const char* from, const char* stop, FirstUnits want, Visit&& visit) {
#if defined(DURVEX_WIDE_LINE_ENDS)
  if (WideLineEnds()) return detail::VisitWantedWide(from, stop, want, visit);
#endif
  detail::VisitWanted<false>(from, stop, want, visit);
}

// Calls `visit` with the first unit of each line of [from, stop) whose first unit (after the
// whitespace that may begin it) `want` takes, in the text's order, until it answers false;
// `from` begins a line. `lines` grows by the lines met: when a line is visited, it counts
// those that begin before it.
template <class Visit>
void VisitLinesStartingWith(const char* from, const char* stop, FirstUnits want, std::size_t& lines,
                            Visit&& visit) {
#if defined(DURVEX_WIDE_LINE_ENDS)
  if (WideLineEnds()) return detail::VisitBlocksWide(from, stop, want, lines, visit);
#endif
  detail::VisitBlocks<false>(from, stop, want, lines, visit);
}

template <class Visit>
void VisitLinesStartingWith(const char16_t* from, const char16_t* stop, FirstUnits want,
                            std::size_t& lines, Visit&& visit) {
  while (from < stop) {
    while (from < stop && IsProfileSpace(*from))
      ++from;
    if (from == stop) return;
    if (want.Wants(*from) && !visit(from)) return;
    ++lines;
    from = FindLineEnd(from, stop);
  }
}

template <class Visit>
void VisitLinesStartingWith(const char16_t* from, const char16_t* stop, FirstUnits want,
                            Visit&& visit) {
  std::size_t lines = 0;
  VisitLinesStartingWith(from, stop, want, lines, visit);
}

}  // namespace durvex::platform::posix::profile
