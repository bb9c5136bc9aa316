// Names compared without regard to case: only the 26 ASCII letters fold, each to its partner,
// and every other unit, the neighbours of both alphabets included, stands for itself.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/text.h"

namespace durvex::support {
namespace {

// Whether two units are one letter in two cases, by the alphabets as written.
bool SameLetter(char16_t a, char16_t b) {
  constexpr std::u16string_view kUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr std::u16string_view kLower = u"abcdefghijklmnopqrstuvwxyz";
  const std::size_t upper = kUpper.find(a), lower = kLower.find(b);
  return upper != std::u16string_view::npos && upper == lower;
}

TEST(TextTest, OnlyAsciiLettersEqualTheirOtherCase) {
  std::u16string units;
  for (char16_t c = 0; c < 0x80; ++c)
    units += c;
  // Letters beyond ASCII keep their case; so do the full-width forms of A and a.
  units += u"\u00C0\u00E0\u0100\u0101\uFF21\uFF41";
  for (const char16_t a : units) {
    for (const char16_t b : units) {
      const bool expected = a == b || SameLetter(a, b) || SameLetter(b, a);
      const std::u16string left = std::u16string(u"k").append(1, a).append(u"y");
      const std::u16string right = std::u16string(u"k").append(1, b).append(u"y");
      ASSERT_EQ(EqualsIgnoringCase(left, right), expected)
          << "units " << static_cast<int>(a) << " and " << static_cast<int>(b);
    }
  }
  EXPECT_FALSE(EqualsIgnoringCase(u"AZ", u"AZa"));
}

// Each length, in room of exactly that many units and the terminator, so that a read past the
// terminator is a read past the room (which the sanitizer builds report): the count stops at
// the first NUL whatever units follow it.
TEST(TextTest, LengthStopsAtTheFirstTerminator) {
  EXPECT_EQ(TextLength(nullptr), 0u);
  for (std::size_t length = 0; length <= 9; ++length) {
    std::vector<char16_t> room(length + 1, u'x');
    room[length] = 0;
    EXPECT_EQ(TextLength(room.data()), length);
    if (length > 0) {
      room[length - 1] = 0;
      EXPECT_EQ(TextLength(room.data()), length - 1);
    }
  }
  const char16_t inner[] = u"ab\0cdefgh";
  EXPECT_EQ(TextLength(inner), 2u);
}

}  // namespace
}  // namespace durvex::support
