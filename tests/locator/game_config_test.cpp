// What the locator answers from a game configuration file: IfDown and TopKey.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "locator/game_config.h"
#include "locator/locator_fixture.h"
#include "support/format.h"
#include "support/utf.h"

namespace durvex::testing {
namespace {

// Checks what the locator reads back from configuration files written to disk. The fixture's tests
// mostly write a small file with WriteConfig, pass its path to IsDownloadable or GetTopKey, and
// compare the returned number with the buffer contents. Output buffers are filled with kPoison
// beforehand, so a unit that was never written can be told from text or a terminator. One test
// holds a GameConfigFile, read once, against separate GetTopKey calls, and the last needs no
// locator: it compares DownUrlKeyName with support::Format.
constexpr char16_t kPoison = 0xAAAA;

class GameConfigTest : public LocatorTest {
 protected:
  void TearDown() override {
    // Destroying the locator makes it call the host's factories, so it goes before the base class
    // tears down; as a plain member it would outlive TearDown.
    locator.reset();
    LocatorTest::TearDown();
  }

  Locator locator = MakeReadyLocator();
};

TEST_F(GameConfigTest, DownloadableExactlyWhenIfDownIsOne) {
  struct Row {
    const char* content;
    int expected;
  };
  // Only the value 1 counts, so 2 gives 0 and is not taken as merely non-zero. The last row shows
  // that section and key match in any case, and that blanks and quotes around the value are
  // dropped.
  const Row rows[] = {
      {"[Public]\r\nIfDown=1\r\n", 1}, {"[Public]\r\nIfDown=2\r\n", 0},
      {"[Public]\r\nIfDown=0\r\n", 0}, {"[Public]\r\nTopKey=x\r\n", 0},
      {"[Other]\r\nIfDown=1\r\n", 0},  {"[public]\r\nifdown = \"1\" \r\n", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_EQ(locator->IsDownloadable(WriteConfig(u"Pine", row.content).c_str()), row.expected);
  }
  EXPECT_EQ(locator->IsDownloadable(ConfigPath(u"Absent").c_str()), 0);
}

TEST_F(GameConfigTest, TopKeyIsCutToTheCapacity) {
  const std::u16string path = WriteConfig(u"Pine", "[Public]\nTopKey=Software\n");
  struct Row {
    int capacity;
    int stored;
    std::u16string text;
  };
  // The capacity includes the terminator while the returned count does not: 4 leaves room for
  // "Sof" and returns 3, and 9 is the smallest that holds all 8 units of "Software".
  const Row rows[] = {
      {4, 3, u"Sof"}, {8, 7, u"Softwar"}, {9, 8, u"Software"}, {1, 0, u""}, {1024, 8, u"Software"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.capacity);
    // Two units beyond the stated capacity stay poisoned, so an overrun shows up in the last
    // check.
    std::u16string buffer(static_cast<std::size_t>(row.capacity) + 2, kPoison);
    EXPECT_EQ(locator->GetTopKey(path.c_str(), buffer.data(), row.capacity), row.stored);
    EXPECT_EQ(buffer.substr(0, row.text.size() + 1), row.text + u'\0');
    EXPECT_EQ(buffer.find_first_not_of(kPoison, row.text.size() + 1), std::u16string::npos);
  }
}

TEST_F(GameConfigTest, RelativePathsAreResolvedAgainstTheHostDirectory) {
  WriteConfig(u"Pine", "[Public]\nTopKey=Software\\Pine\nIfDown=1\n");
  char16_t topKey[1024] = {};
  EXPECT_EQ(locator->GetTopKey(u"Temp\\Pine.cfg", topKey, 1024), 13);
  EXPECT_EQ(std::u16string(topKey), u"Software\\Pine");
  EXPECT_EQ(locator->IsDownloadable(u"Temp\\Pine.cfg"), 1);
}

// One read of the file answers TopKey for every capacity an operation asks with, as a read of
// its own with that capacity would: the registry lookup's 259 after the URL table's 1024 and the
// other way round, a surrogate pair cut by units at either, and a capacity above the one read.
TEST_F(GameConfigTest, TopKeyFromOneReadAnswersEveryCapacityAsItsOwnRead) {
  std::u16string topKey(1100, u'k');
  // The pair sits at units 257 and 258. Capacity 259 keeps units 0 to 257, so the cut leaves the
  // first half alone; the pair at 1022 does the same for capacity 1024.
  topKey.replace(257, 2, u"\U0001F600");
  topKey.replace(1022, 2, u"\U0001F600");
  const std::u16string path =
      WriteConfig(u"Pine", "[Public]\nTopKey=" + support::ToUtf8(topKey) + "\n");
  const int orders[][4] = {{259, 1024, 1, 2048}, {1024, 259, 2048, 1}, {2048, 4, 1024, 259}};
  for (const auto& order : orders) {
    const locator::GameConfigFile config(path.c_str());
    for (const int capacity : order) {
      SCOPED_TRACE(capacity);
      std::u16string own(static_cast<std::size_t>(capacity) + 2, kPoison);
      std::u16string shared(own);
      const int ownStored = locator->GetTopKey(path.c_str(), own.data(), capacity);
      EXPECT_EQ(config.ReadTopKey(shared.data(), capacity), ownStored);
      EXPECT_EQ(shared, own);
    }
  }
}

TEST_F(GameConfigTest, MissingTopKeyIsEmpty) {
  const std::u16string path = WriteConfig(u"Pine", "[Public]\nIfDown=1\n");
  char16_t topKey[16] = {kPoison, kPoison};
  EXPECT_EQ(locator->GetTopKey(path.c_str(), topKey, 16), 0);
  // An absent key still writes a terminator, unlike the refused calls below, which leave the
  // buffer as it was.
  EXPECT_EQ(topKey[0], 0);
}

TEST_F(GameConfigTest, PathsThatCannotBeMadeAbsoluteReadNothing) {
  // An absolute path of 260 units does not fit the 260-unit path buffer.
  const std::u16string tooLong = u"C:\\" + std::u16string(257, u'p');
  char16_t topKey[16] = {kPoison};
  EXPECT_EQ(locator->GetTopKey(tooLong.c_str(), topKey, 16), 0);
  EXPECT_EQ(topKey[0], kPoison);
  EXPECT_EQ(locator->IsDownloadable(tooLong.c_str()), 0);
  EXPECT_EQ(locator->GetTopKey(nullptr, topKey, 16), 0);
  EXPECT_EQ(locator->IsDownloadable(nullptr), 0);
  EXPECT_EQ(topKey[0], kPoison);
}

// A relative path whose join with the host directory does not fit names no file, not the file
// its cut would name: here one written with the game's keys.
TEST_F(GameConfigTest, RelativePathsThatDoNotResolveWholeReadNothing) {
  const std::size_t nameLength = 259 - ConfigPath(u"").size();
  ASSERT_GT(nameLength, 0u);
  ASSERT_LT(nameLength, 250u);  // a file name fits 255 bytes
  const std::u16string name(nameLength, u'p');
  ASSERT_EQ(WriteConfig(name, "[Public]\nTopKey=Software\\Pine\nIfDown=1\n").size(), 259u);
  const std::u16string cutToThatFile = u"Temp\\" + name + u".cfgx";
  char16_t topKey[16] = {kPoison};
  EXPECT_EQ(locator->GetTopKey(cutToThatFile.c_str(), topKey, 16), 0);
  EXPECT_EQ(topKey[0], kPoison);
  EXPECT_EQ(locator->IsDownloadable(cutToThatFile.c_str()), 0);
  EXPECT_EQ(locator::GameConfigFile(cutToThatFile.c_str()).ReadInt(u"IfDown"), 0u);
  // The same file named whole is read.
  const std::u16string whole = u"Temp\\" + name + u".cfg";
  EXPECT_EQ(locator->IsDownloadable(whole.c_str()), 1);
}

TEST_F(GameConfigTest, GetTopKeyRefusesMissingArguments) {
  const std::u16string path = WriteConfig(u"Pine", "[Public]\nTopKey=Software\n");
  char16_t topKey[4] = {kPoison};
  EXPECT_EQ(locator->GetTopKey(path.c_str(), nullptr, 4), 0);
  EXPECT_EQ(locator->GetTopKey(path.c_str(), topKey, 0), 0);
  EXPECT_EQ(locator->GetTopKey(path.c_str(), topKey, -5), 0);
  EXPECT_EQ(topKey[0], kPoison);
}

// The numbered download keys' names are what the format "DownURL%d" makes of each number.
TEST(DownUrlKeyNameTest, NamesAsTheFormatMakesThem) {
  // The last value is written as a subtraction because 2147483648 does not fit an int.
  const int numbers[] = {1, 9, 10, 99, 100, 511, 0, -1, -42, 2147483647, -2147483647 - 1};
  for (const int n : numbers) {
    SCOPED_TRACE(n);
    char16_t expected[locator::kDownUrlKeyCapacity] = {};
    support::Format(expected, std::size(expected), locator::kDownUrlFormat, n);
    char16_t name[locator::kDownUrlKeyCapacity];
    // With poison in place of zeros, the terminator has to come from DownUrlKeyName itself.
    std::fill(std::begin(name), std::end(name), kPoison);
    const int length = locator::DownUrlKeyName(n, name);
    EXPECT_EQ(std::u16string(name), std::u16string(expected));
    EXPECT_EQ(length, static_cast<int>(std::u16string(expected).size()));
  }
}

}  // namespace
}  // namespace durvex::testing
