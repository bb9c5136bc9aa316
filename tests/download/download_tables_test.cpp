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

}  // namespace
}  // namespace durvex::download
