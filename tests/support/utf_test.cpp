#include "support/utf.h"

#include <gtest/gtest.h>

namespace durvex::support {
namespace {

struct Utf8Row {
  const char* input;
  std::string bytes;
  std::u16string text;
};

// Each byte that starts no well-formed sequence becomes U+FFFD on its own, and the next byte is
// read afresh; code points past U+FFFF become a surrogate pair.
const Utf8Row kUtf8Rows[] = {
    {"ascii", "Pine 1", u"Pine 1"},
    {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xAE",
     u"\u00E9\u4E2D\U0001F3AE"},
    {"a surrogate's three bytes", "a\xED\xA0\x80z", u"a\uFFFD\uFFFD\uFFFDz"},
    {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"a stray continuation byte", "\x80z", u"\uFFFDz"},
    {"a sequence cut by the end", "z\xE4\xB8", u"z\uFFFD\uFFFD"},
    {"a sequence cut by ascii", "\xE4z", u"\uFFFDz"},
};

TEST(Utf8Test, FromUtf8ReplacesEachByteThatStartsNoCharacter) {
  for (const Utf8Row& row : kUtf8Rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(FromUtf8(row.bytes), row.text);
  }
}

// A lone surrogate is U+FFFD in UTF-8, and its own three bytes in the exact form that a tool
// shows; a pair is one four-byte character in both.
TEST(Utf8Test, LoneSurrogatesAreReplacedOrKeptExactly) {
  const std::u16string text = u"a\xD800z\U0001F3AE";
  EXPECT_EQ(ToUtf8(text), "a\xEF\xBF\xBDz\xF0\x9F\x8E\xAE");
  EXPECT_EQ(ToExactUtf8(text), "a\xED\xA0\x80z\xF0\x9F\x8E\xAE");
  const Utf8Character exact = DecodeUtf8At(ToExactUtf8(text), 1);
  EXPECT_EQ(exact.c, U'\xD800');
  EXPECT_EQ(exact.length, 3u);
}

}  // namespace
}  // namespace durvex::support
