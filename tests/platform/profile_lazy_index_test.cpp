// The snapshot's index over files of short lines, where it puts a section's keys in its table
// only as reads ask for them, a bucket of first units at a time: each read, in the order
// given, answers as the single read of the same text, in UTF-8 and in UTF-16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/profile_reader.h"
#include "platform/posix/profile_snapshot.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

// Short lines before the rows' own: the index fills its table as reads come.
std::string WithShortLinesFirst(const std::string& body) {
  std::string text = "[Filler]\n";
  for (int n = 0; n < 40; ++n)
    text += "f" + std::to_string(n) + "=1\n";
  return text + body;
}

// The same text as UTF-16LE with its mark.
std::string Utf16Of(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : support::FromUtf8(utf8)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct Read {
  const char16_t* section;
  const char16_t* key;
  const char16_t* expected;  // "-" is the default
};

struct Row {
  const char* name;
  std::string body;
  std::vector<Read> reads;  // in this order, from one index
  bool utf8Only;            // bytes that UTF-16 cannot hold as they stand
};

const Row kRows[] = {
    {"a key's first letter in either case",
     "[P]\nDownURL=x\ndownurl=y\nEXE=e\n",
     {{u"P", u"downURL", u"x"}, {u"P", u"DOWNURL", u"x"}, {u"P", u"exe", u"e"}},
     false},
    {"blanks that begin a line",
     "[P]\n \t key=v\n\v\fkey2=w\n  \n\tz=1\n",
     {{u"P", u"key", u"v"}, {u"P", u"KEY2", u"w"}, {u"P", u"z", u"1"}},
     false},
    {"blanks before a header end the section",
     "[P]\na=1\n  \t[Q]\nb=2\n",
     {{u"P", u"a", u"1"}, {u"P", u"b", u"-"}, {u"Q", u"b", u"2"}},
     false},
    {"a line of '[' without ']' is a key",
     "[P]\n[k=v\n[Q\nq=1\n",
     {{u"P", u"[k", u"v"}, {u"P", u"[Q", u"-"}, {u"P", u"q", u"1"}, {u"Q", u"q", u"-"}},
     false},
    {"a later section of the same name is not searched",
     "[P]\na=1\n[Q]\nb=1\n[p]\nb=2\na=3\n",
     {{u"P", u"b", u"-"}, {u"P", u"a", u"1"}, {u"Q", u"b", u"1"}},
     false},
    {"a key read before and after another letter's pass",
     "[P]\nb=1\na=2\nB=3\nab=4\n",
     {{u"P", u"b", u"1"},
      {u"P", u"a", u"2"},
      {u"P", u"B", u"1"},
      {u"P", u"ab", u"4"},
      {u"P", u"A", u"2"}},
     false},
    {"the first line of a key wins, with or without a value",
     "[P]\nk\nk=1\nm=2\nm=3\n",
     {{u"P", u"k", u"-"}, {u"P", u"m", u"2"}},
     false},
    {"the empty name", "[P]\nx=1\n=e\n=f\n", {{u"P", u"", u"e"}, {u"P", u"x", u"1"}}, false},
    {"a NUL that begins a line makes its name empty",
     std::string("[P]\n\0a=n\n=e\n", 12),
     {{u"P", u"", u"n"}, {u"P", u"a", u"-"}},
     false},
    {"a name that begins past ASCII",
     "[P]\n\xC3\xA9t\xC3\xA9=summer\n\xE2\x82\xAC=euro\n",
     {{u"P", u"\u00E9t\u00E9", u"summer"},
      {u"P", u"\u20AC", u"euro"},
      {u"P", u"\u00C9T\u00C9", u"-"}},
     false},
    {"a byte that is no UTF-8 reads as U+FFFD",
     "[P]\n\xFF=bad\n",
     {{u"P", u"\uFFFD", u"bad"}},
     true},
    {"more buckets than are passed over one by one",
     "[P]\na=1\nb=2\nc=3\nd=4\ne=5\nf=6\ng=7\nh=8\ni=9\nj=10\nA=no\nk=11\n",
     {{u"P", u"a", u"1"},
      {u"P", u"b", u"2"},
      {u"P", u"c", u"3"},
      {u"P", u"d", u"4"},
      {u"P", u"e", u"5"},
      {u"P", u"f", u"6"},
      {u"P", u"g", u"7"},
      {u"P", u"h", u"8"},
      {u"P", u"i", u"9"},
      {u"P", u"j", u"10"},
      {u"P", u"A", u"1"},
      {u"P", u"k", u"11"}},
     false},
    {"a section of long lines in a file of short ones",
     "[P]\nlong=" + std::string(300, 'x') + "\nb=2\nB=3\n",
     {{u"P", u"b", u"2"}, {u"P", u"LONG", nullptr}},
     false},
    {"CR alone ends lines; the last line has no end",
     "[P]\ra=1\r\r b=2\r[Q]\rz=9",
     {{u"P", u"a", u"1"}, {u"P", u"b", u"2"}, {u"Q", u"z", u"9"}, {u"P", u"z", u"-"}},
     false},
};

class ProfileLazyIndexTest : public testing::TestWithParam<bool> {};

TEST_P(ProfileLazyIndexTest, ReadsInOrderAnswerAsSingleReads) {
  const bool utf16 = GetParam();
  for (const Row& row : kRows) {
    if (utf16 && row.utf8Only) continue;
    SCOPED_TRACE(row.name);
    const std::string utf8 = WithShortLinesFirst(row.body);
    FileBytes file;
    file.Assign(utf16 ? Utf16Of(utf8) : utf8);
    const ProfileText text = ResolveText(file);
    ASSERT_EQ(text.isUtf16, utf16);
    ProfileIndex index;
    index.Build(text);
    ASSERT_TRUE(index.indexed());
    ASSERT_FALSE(index.whole());
    for (const Read& read : row.reads) {
      SCOPED_TRACE(support::ToUtf8(std::u16string(read.section) + u" / " + read.key));
      char16_t fromIndex[400], single[400];
      index.String(read.section, read.key, u"-", fromIndex, 400);
      ProfileString(text, read.section, read.key, u"-", single, 400);
      EXPECT_EQ(std::u16string(fromIndex), std::u16string(single));
      const std::u16string expected =
          read.expected != nullptr ? read.expected : std::u16string(300, u'x');
      EXPECT_EQ(std::u16string(fromIndex), expected);
    }
    EXPECT_TRUE(index.indexed());
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, ProfileLazyIndexTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& encoding) {
                           return encoding.param ? "Utf16" : "Utf8";
                         });

// The lines of a bucket are found in blocks of 64 bytes: lines that begin at each place in a
// block, lines that run over into the next and the short lines of the last bytes are found as
// the single reads find them.
TEST(ProfileLazyIndexBlocksTest, LinesAtEveryPlaceOfABlock) {
  constexpr int kLines = 24;
  // Longer lines first, then short ones.
  const auto valueLength = [](int n) { return static_cast<std::size_t>(n < 12 ? n * 7 : 1); };
  for (std::size_t shift = 0; shift < 64; ++shift) {
    SCOPED_TRACE(shift);
    std::string body = "[P]\n" + std::string(shift, '\n');
    for (int n = 0; n < kLines; ++n) {
      body += (n % 3 == 0 ? " d" : "D") + std::to_string(n) + "=" +
              std::string(valueLength(n), 'v') + "\n";
    }
    const std::string utf8 = WithShortLinesFirst(body);
    FileBytes file;
    file.Assign(utf8);
    const ProfileText text = ResolveText(file);
    ProfileIndex index;
    index.Build(text);
    ASSERT_FALSE(index.whole());
    for (int n = 0; n < kLines; ++n) {
      const std::u16string key = u"d" + support::FromUtf8(std::to_string(n));
      char16_t fromIndex[100], single[100];
      index.String(u"P", key.c_str(), u"-", fromIndex, 100);
      ProfileString(text, u"P", key.c_str(), u"-", single, 100);
      EXPECT_EQ(std::u16string(fromIndex), std::u16string(single)) << n;
      EXPECT_EQ(std::u16string(fromIndex), std::u16string(valueLength(n), u'v')) << n;
    }
  }
}

}  // namespace
}  // namespace durvex::platform::posix
