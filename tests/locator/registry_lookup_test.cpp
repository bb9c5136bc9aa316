// Where the registry says a game is installed: RootKeyIndex, TopKey and ExeKey from the game
// configuration file, then one registry value read into the caller's buffer.
#include <gmock/gmock.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "locator/locator_fixture.h"
#include "locator/registry_lookup.h"
#include "platform/platform.h"
#include "support/utf.h"

namespace durvex::testing {
namespace {

using platform::RegistryRoot;

// A registry of string values in place of the system's, noting every read.
class FakeRegistry {
 public:
  // One read as it was asked for. byteSize is copied on entry, before a successful answer
  // overwrites the caller's count with the bytes written.
  struct Read {
    RegistryRoot root;
    std::u16string subKey;
    std::u16string valueName;
    std::uint32_t byteSize;  // the room offered
  };

  // Routes readRegistryValue to Answer for as long as this object lives. The lambda holds this, so
  // the fake has to stay at one address.
  FakeRegistry()
      : override_(&platform::Operations::readRegistryValue,
                  [this](RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                         void* data, std::uint32_t* byteSize) {
                    return Answer(root, subKey, valueName, data, byteSize);
                  }) {}

  // A string value; the registry keeps it with its terminator.
  void Set(RegistryRoot root, std::u16string subKey, std::u16string valueName,
           std::u16string text) {
    // Setting the same root, key and name again replaces the earlier text.
    values_[{root, std::move(subKey), std::move(valueName)}] = std::move(text);
  }
  const std::vector<Read>& reads() const { return reads_; }

 private:
  bool Answer(RegistryRoot root, const char16_t* subKey, const char16_t* valueName, void* data,
              std::uint32_t* byteSize) {
    // Noted before the lookup, so reads that find nothing or do not fit appear in reads() too.
    reads_.push_back(Read{root, subKey, valueName, *byteSize});
    const auto found = values_.find({root, subKey, valueName});
    if (found == values_.end()) return false;
    // Two bytes a unit, terminator included: the 17 units of C:\Games\pine.exe take 36 bytes.
    const std::uint32_t bytes = static_cast<std::uint32_t>((found->second.size() + 1) * 2);
    // A value that is too large fails whole: neither the data nor the caller's count is touched,
    // and nothing is cut to fit.
    if (bytes > *byteSize) return false;
    std::memcpy(data, found->second.c_str(), bytes);
    *byteSize = bytes;
    return true;
  }

  std::map<std::tuple<RegistryRoot, std::u16string, std::u16string>, std::u16string> values_;
  std::vector<Read> reads_;
  // Declared last, so it is destroyed first: the override ends before the map and the list that
  // its lambda uses.
  ScopedOverride<decltype(platform::Operations::readRegistryValue)> override_;
};

TEST(RootKeyFromIndexTest, NamesTheFourRootsAndTheCurrentUserForTheRest) {
  // The lowest int is written as a subtraction because 2147483648 does not fit an int, and its
  // negation would be a narrowing error inside these braces.
  const std::pair<int, RegistryRoot> rows[] = {{1, RegistryRoot::kClassesRoot},
                                               {2, RegistryRoot::kLocalMachine},
                                               {3, RegistryRoot::kUsers},
                                               {4, RegistryRoot::kCurrentConfig},
                                               {0, RegistryRoot::kCurrentUser},
                                               {5, RegistryRoot::kCurrentUser},
                                               {7, RegistryRoot::kCurrentUser},
                                               {-1, RegistryRoot::kCurrentUser},
                                               {-2147483647 - 1, RegistryRoot::kCurrentUser}};
  for (const auto& [index, root] : rows)
    EXPECT_EQ(locator::RootKeyFromIndex(index), root) << index;
}

class InstalledExePathTest : public LocatorTest {
 protected:
  // What the manager passes: a zero-filled buffer of 260 with the capacity 259.
  int Look(const std::u16string& configPath) {
    // Wipes the previous result, so an empty string after a failed call shows that this call wrote
    // no text.
    std::fill(std::begin(exePath), std::end(exePath), u'\0');
    return locator->GetInstalledExePath(configPath.c_str(), exePath, 259);
  }

  void TearDown() override {
    // Releases the locator before the base class takes down what it set up; members would
    // otherwise be destroyed only after TearDown.
    locator.reset();
    LocatorTest::TearDown();
  }

  Locator locator = MakeReadyLocator();
  // Comes after the locator, so reads() starts with what is asked once the locator has been made.
  FakeRegistry registry;
  char16_t exePath[260] = {};
};

TEST_F(InstalledExePathTest, ReadsTheValueThatTheFileNames) {
  registry.Set(RegistryRoot::kLocalMachine, u"SOFTWARE\\Pine", u"Exe", u"C:\\Games\\pine.exe");
  const auto path = WriteConfig(u"Pine",
                                "[Public]\r\nRootKeyIndex=2\r\nTopKey=SOFTWARE\\Pine\r\n"
                                "ExeKey=Exe\r\n");
  EXPECT_EQ(Look(path), 1);
  EXPECT_EQ(std::u16string(exePath), u"C:\\Games\\pine.exe");
  ASSERT_EQ(registry.reads().size(), 1u);
  // The capacity of 259 units is offered as 259 * 2 = 518 bytes; the buffer's last unit is not
  // part of it.
  EXPECT_EQ(registry.reads()[0].byteSize, 518u);
}

TEST_F(InstalledExePathTest, OtherIndexesReadUnderTheCurrentUser) {
  registry.Set(RegistryRoot::kCurrentUser, u"Software\\Pine", u"Exe", u"pine.exe");
  const auto path =
      WriteConfig(u"Pine", "[Public]\nRootKeyIndex=7\nTopKey=Software\\Pine\nExeKey=Exe\n");
  EXPECT_EQ(Look(path), 1);
  EXPECT_EQ(std::u16string(exePath), u"pine.exe");
  EXPECT_EQ(registry.reads().at(0).root, RegistryRoot::kCurrentUser);
}

TEST_F(InstalledExePathTest, AnEmptyExeKeyReadsTheDefaultValue) {
  registry.Set(RegistryRoot::kUsers, u"S\\Pine", u"", u"D:\\pine.exe");
  const auto path = WriteConfig(u"Pine", "[Public]\nRootKeyIndex=3\nTopKey=S\\Pine\nExeKey=\n");
  EXPECT_EQ(Look(path), 1);
  EXPECT_EQ(std::u16string(exePath), u"D:\\pine.exe");
}

TEST_F(InstalledExePathTest, DataLargerThanTheRoomIsNotRead) {
  // 258 units and a terminator are 518 bytes: they fit. 259 and a terminator are 520.
  registry.Set(RegistryRoot::kCurrentUser, u"K", u"Fits", std::u16string(258, u'f'));
  registry.Set(RegistryRoot::kCurrentUser, u"K", u"Long", std::u16string(259, u'l'));
  // Neither file has a RootKeyIndex, which leads to the current user, where both values were set.
  EXPECT_EQ(Look(WriteConfig(u"A", "[Public]\nTopKey=K\nExeKey=Fits\n")), 1);
  EXPECT_EQ(std::u16string(exePath), std::u16string(258, u'f'));
  EXPECT_EQ(Look(WriteConfig(u"B", "[Public]\nTopKey=K\nExeKey=Long\n")), 0);
  // Empty rather than the 258 units of the call before, because Look cleared the buffer and the
  // failed read added nothing.
  EXPECT_EQ(std::u16string(exePath), u"");
  EXPECT_EQ(registry.reads().at(1).byteSize, 518u);
}

// TopKey and ExeKey are read into 259 units: a name that fills them (258 units) may have been
// cut, and a cut name is another key's or value's. The registry is not opened for it.
TEST_F(InstalledExePathTest, AKeyThatFillsItsBufferNamesNoRegistryKey) {
  struct Row {
    std::size_t topKey, exeKey;  // units
    bool read;
  };
  const Row rows[] = {
      {257, 257, true}, {258, 1, false}, {1, 258, false}, {300, 1, false}, {1, 437, false}};
  int game = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.topKey << " and " << row.exeKey << " units");
    const std::u16string topKey(row.topKey, u't'), exeKey(row.exeKey, u'e');
    // Whatever a cut name would have opened holds a program.
    registry.Set(RegistryRoot::kCurrentUser, topKey.substr(0, 258), exeKey.substr(0, 258),
                 u"C:\\Other\\other.exe");
    const std::size_t before = registry.reads().size();
    const std::u16string name = u"G" + support::FromUtf8(std::to_string(++game));
    EXPECT_EQ(Look(WriteConfig(name, "[Public]\nTopKey=" + support::ToUtf8(topKey) +
                                         "\nExeKey=" + support::ToUtf8(exeKey) + "\n")),
              row.read ? 1 : 0);
    EXPECT_EQ(registry.reads().size(), before + (row.read ? 1 : 0));
    EXPECT_EQ(std::u16string(exePath), row.read ? u"C:\\Other\\other.exe" : u"");
  }
}

// What an installer writes: one pair of double quotes around the whole path is no part of it;
// any other quote, and any '%' that the expansion left, names no program.
TEST_F(InstalledExePathTest, TheRecordNamesAProgramAsInstallersWriteIt) {
  const std::u16string longPath = u"C:\\" + std::u16string(253, u'p');  // 256 units
  const std::pair<std::u16string, std::u16string> rows[] = {
      {u"\"C:\\Games\\Pine\\pine.exe\"", u"C:\\Games\\Pine\\pine.exe"},
      {u"C:\\Games\\Pine\\pine.exe", u"C:\\Games\\Pine\\pine.exe"},
      {u"\"Games\\pine.exe\"", u"Games\\pine.exe"},
      {u"\"" + longPath + u"\"", longPath},
      {std::u16string(u"pine.exe\0\"x", 11), u"pine.exe"},
      {u"\"\"", u""},
      {u"\"", u""},
      {u"\"\"C:\\pine.exe\"\"", u""},
      {u"\"C:\\Games\\pine.exe\" -window", u""},
      {u"\"C:\\Games\\pine.exe", u""},
      {u"C:\\Games\\pi\"ne.exe", u""},
      {u"%ProgramFiles%\\Pine\\pine.exe", u""},
      {u"\"%LOCALAPPDATA%\\Pine\\pine.exe\"", u""},
      {u"C:\\100%\\pine.exe", u""},
  };
  int game = 0;
  for (const auto& [record, path] : rows) {
    SCOPED_TRACE(support::ToUtf8(record));
    const std::u16string name = u"G" + support::FromUtf8(std::to_string(++game));
    registry.Set(RegistryRoot::kCurrentUser, name, u"Exe", record);
    EXPECT_EQ(
        Look(WriteConfig(name, "[Public]\nTopKey=" + support::ToUtf8(name) + "\nExeKey=Exe\n")),
        path.empty() ? 0 : 1);
    EXPECT_EQ(std::u16string(exePath, 260), path + std::u16string(260 - path.size(), u'\0'));
  }
}

TEST_F(InstalledExePathTest, WithoutAFileTheCurrentUsersOwnDefaultIsQueried) {
  // 3 + 257 = 260 units, which leaves no room for a terminator within the classic Windows path
  // limit of 260.
  const std::u16string unreachable = u"C:\\" + std::u16string(257, u'p');
  for (const std::u16string& path : {ConfigPath(u"Absent"), unreachable}) {
    EXPECT_EQ(Look(path), 0);
  }
  // One read for each path: a file that yields no keys does not stop the query, it only leaves
  // both names empty.
  ASSERT_EQ(registry.reads().size(), 2u);
  for (const FakeRegistry::Read& read : registry.reads()) {
    EXPECT_EQ(read.root, RegistryRoot::kCurrentUser);
    EXPECT_EQ(read.subKey, u"");
    EXPECT_EQ(read.valueName, u"");
  }
}

TEST_F(InstalledExePathTest, AFailedReadLeavesTheBufferAlone) {
  const auto path = WriteConfig(u"Pine", "[Public]\nTopKey=Nowhere\nExeKey=Exe\n");
  // Calls the locator directly below, since Look would overwrite this fill with zeros.
  std::fill(std::begin(exePath), std::end(exePath), u'#');
  EXPECT_EQ(locator->GetInstalledExePath(path.c_str(), exePath, 259), 0);
  // The length is given because the fill has no terminator to stop at; all 260 units are compared.
  EXPECT_EQ(std::u16string(exePath, 260), std::u16string(260, u'#'));
}

TEST(ReadRegistryStringTest, RefusesABufferWithoutRoom) {
  FakeRegistry registry;
  // An empty text under empty names, so that the last call below has a value to find and the
  // earlier refusals cannot be put down to a missing one.
  registry.Set(RegistryRoot::kCurrentUser, u"", u"", u"");
  char16_t out[1] = {u'#'};
  EXPECT_EQ(locator::ReadRegistryString(RegistryRoot::kCurrentUser, u"", u"", nullptr, 4), 0);
  EXPECT_EQ(locator::ReadRegistryString(RegistryRoot::kCurrentUser, u"", u"", out, 0), 0);
  // As an unsigned byte count a negative capacity would look like vast room, so it has to be
  // refused while still signed.
  EXPECT_EQ(locator::ReadRegistryString(RegistryRoot::kCurrentUser, u"", u"", out, -1), 0);
  EXPECT_EQ(out[0], u'#');
  // The refusals come before the registry is asked.
  EXPECT_TRUE(registry.reads().empty());
  // Room for one unit is the smallest that works: the empty text needs (0 + 1) * 2 = 2 bytes, just
  // the terminator.
  EXPECT_EQ(locator::ReadRegistryString(RegistryRoot::kCurrentUser, u"", u"", out, 1), 1);
  EXPECT_EQ(out[0], u'\0');
}

}  // namespace
}  // namespace durvex::testing
