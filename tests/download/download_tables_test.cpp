// Download bookkeeping: keys by game name, the key counter, the in-progress list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "download/download_tables.h"

namespace durvex::download {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(DownloadKeyTest, NamesDifferingInCaseShareOneKeyUnderTheFirstName) {
  DownloadKeyTable table;
  const std::uint32_t abc = GetDownloadKey(table, u"Abc");
  EXPECT_EQ(GetDownloadKey(table, u"ABC"), abc);
  EXPECT_EQ(GetDownloadKey(table, u"abc"), abc);
  const std::uint32_t other = GetDownloadKey(table, u"Abd");
  EXPECT_NE(other, abc);
  EXPECT_THAT(table, ElementsAre(Pair(u"Abc", abc), Pair(u"Abd", other)));
}

// Game names at the ends of the alphabet and just outside it.
TEST(DownloadKeyTest, NamesShareAKeyOnlyWhenTheyDifferInTheCaseOfAsciiLetters) {
  const struct {
    const char16_t* first;
    const char16_t* second;
    bool shared;
  } kRows[] = {
      /* 0 */ {u"Zed", u"zED", true},
      /* 1 */ {u"Quiz", u"QUIZ", true},
      /* 2 */ {u"Aria", u"aRIA", true},
      /* 3 */ {u"Game@", u"Game`", false},
      /* 4 */ {u"Game[", u"Game{", false},
  };
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    DownloadKeyTable table;
    const std::uint32_t first = GetDownloadKey(table, kRows[i].first);
    EXPECT_EQ(GetDownloadKey(table, kRows[i].second) == first, kRows[i].shared) << "row " << i;
    EXPECT_EQ(table.size(), kRows[i].shared ? 1u : 2u) << "row " << i;
  }
}

TEST(DownloadKeyTest, TheCounterRunsToTenThousandThenWrapsToZero) {
  DownloadKeyCounter counter;
  for (std::uint32_t expected = 1; expected <= 10000; ++expected) {
    ASSERT_EQ(counter.Next(), expected);
  }
  EXPECT_EQ(counter.Next(), 0u);
  EXPECT_EQ(counter.Next(), 1u);
}

TEST(InProgressTest, HoldsEachKeyOnceInOrder) {
  InProgressList list;
  MarkDownloadInProgress(list, 4);
  MarkDownloadInProgress(list, 4);
  EXPECT_THAT(list, ElementsAre(4u));
  EXPECT_TRUE(IsDownloadInProgress(list, 4));
  ClearDownloadInProgress(list, 4);
  EXPECT_THAT(list, IsEmpty());
  EXPECT_FALSE(IsDownloadInProgress(list, 4));

  for (std::uint32_t key : {3u, 5u, 7u})
    MarkDownloadInProgress(list, key);
  ClearDownloadInProgress(list, 6);
  EXPECT_THAT(list, ElementsAre(3u, 5u, 7u));
  ClearDownloadInProgress(list, 5);
  EXPECT_THAT(list, ElementsAre(3u, 7u));
  EXPECT_FALSE(IsDownloadInProgress(list, 5));
}

// The URL set's order is std::less over the texts, however it compares them.
TEST(UrlSetOrderTest, IsTheOrderOfCodeUnits) {
  const std::u16string texts[] = {
      u"", u"a", u"ab", u"abc", u"abcd", u"abcde", u"abcdefgh", u"abcdefgi", u"abcdefghi",
      u"abcEefgh", u"abcdefgH", u"http://mirror1/setup-10.exe", u"http://mirror1/setup-2.exe",
      // A unit's high byte decides before its low byte.
      u"abc\u0100", u"abc\u00FF", u"abcd\u01FF", u"abcd\u0200",
      // Units, not code points: U+FFFF sorts after the surrogates of U+10000.
      u"x\uFFFF", u"x\U00010000", u"\uD7FF", std::u16string(9, u'\uFFFF'),
      std::u16string(8, u'\uFFFF')};
  const CodeUnitOrder order;
  for (const std::u16string& a : texts) {
    for (const std::u16string& b : texts) {
      EXPECT_EQ(order(a, b), std::less<std::u16string>()(a, b))
          << testing::PrintToString(a) << " < " << testing::PrintToString(b);
    }
  }
}

}  // namespace
}  // namespace durvex::download
