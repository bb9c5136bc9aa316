// The locator's life with its file store, and SaveGameConfig.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hostsim/core/faults.h"
#include "hostsim/storage/file_store.h"
#include "locator/locator_fixture.h"
#include "platform/platform.h"
#include "support/text.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Follows the locator's file store from hand-over to return, and what SaveGameConfig does with it.
// SetLogicFactory obtains the store through the storage factory, SaveGameConfig opens, writes and
// closes a file with it, and resetting the locator or handing over again gives it back. The tests
// clear the recorder before the step they examine and then compare its lines, so the order of host
// calls is part of the contract. Failure cases break one service or operation and check the
// result, and often the path buffer or the disk as well.
constexpr char16_t kPoison = 0xAAAA;

class LocatorLifeTest : public LocatorTest {};

TEST_F(LocatorLifeTest, FetchesTheFileStoreAndGivesItBackAtTheEnd) {
  Locator locator = MakeComponent<locator::ExternalGameLocator>(component::kLocatorClassId);
  host.recorder().SetName(locator.get(), "locator");
  EXPECT_EQ(locator->GetClassId(), 20494);
  EXPECT_EQ(locator->SetLogicFactory(&host.logicFactory()), 1);
  EXPECT_THAT(host.recorder().Lines(),
              ElementsAre("LogicFactory.GetStorageFactory() -> StorageFactory@1",
                          "StorageFactory.Create(locator, \"Zemdra.dll\", 0x5000002) -> "
                          "FileStore@1"));
  host.recorder().Clear();
  locator.reset();
  EXPECT_THAT(host.recorder().Lines(),
              ElementsAre("LogicFactory.GetStorageFactory() -> StorageFactory@1",
                          "StorageFactory.Destroy(FileStore@1, 0)"));
}

TEST_F(LocatorLifeTest, ASecondHandOverGivesTheFirstFileStoreBackFirst) {
  Locator locator = MakeReadyLocator();
  host.recorder().Clear();
  EXPECT_EQ(locator->SetLogicFactory(&host.logicFactory()), 1);
  // The new store may reuse the first one's address, and so its name.
  EXPECT_THAT(host.recorder().Lines(),
              ElementsAre("LogicFactory.GetStorageFactory() -> StorageFactory@1",
                          "StorageFactory.Destroy(FileStore@1, 0)",
                          "LogicFactory.GetStorageFactory() -> StorageFactory@1",
                          StartsWith("StorageFactory.Create(")));
  // Destroy comes before the second Create, so two stores never exist side by side, and one
  // remains afterwards.
  EXPECT_EQ(host.accounting().LiveObjects("FileStore"), 1u);
  char16_t path[260] = {};
  // A save that succeeds shows that the replacement store is usable, not merely created.
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 260), 1);

  // Handing over no factory gives the store back too, and leaves the locator without one.
  host.recorder().Clear();
  // The result is 0 because the locator ends up without a store, even though giving back the old
  // one worked.
  EXPECT_EQ(locator->SetLogicFactory(nullptr), 0);
  EXPECT_THAT(host.recorder().Lines(),
              ElementsAre("LogicFactory.GetStorageFactory() -> StorageFactory@1",
                          StartsWith("StorageFactory.Destroy(FileStore@")));
  EXPECT_EQ(host.accounting().LiveObjects("FileStore"), 0u);
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 260), 0);
}

// Its storage factory missing at the end, the store goes back to the factory that made it.
TEST_F(LocatorLifeTest, AStorageFactoryMissingAtTheEndStillGetsTheFileStoreBack) {
  Locator locator = MakeReadyLocator();
  // The service disappears only after the hand-over, so the lookup at the end cannot supply the
  // factory. Destroy must still reach it, or the store would stay counted as live.
  host.faults().Remove(hostsim::service::kStorageFactory);
  host.recorder().Clear();
  locator.reset();
  EXPECT_THAT(host.recorder().Lines("StorageFactory"),
              ElementsAre("StorageFactory.Destroy(FileStore@1, 0)"));
  EXPECT_EQ(host.accounting().LiveObjects("FileStore"), 0u);
}

class LocatorWithoutFileStoreTest : public LocatorTest {
 protected:
  // The hand-over fails, and nothing is stored afterwards.
  void ExpectNothingStored() {
    Locator locator = MakeComponent<locator::ExternalGameLocator>(component::kLocatorClassId);
    EXPECT_EQ(locator->SetLogicFactory(&host.logicFactory()), 0);
    char16_t path[260] = {kPoison};
    EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 260), 0);
    EXPECT_EQ(path[0], kPoison);
    locator.reset();
    EXPECT_THAT(host.recorder().Lines("FileStore."), IsEmpty());
    EXPECT_THAT(host.recorder().Lines("StorageFactory.Destroy"), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(hostDir() / "Temp"));
  }
};

TEST_F(LocatorWithoutFileStoreTest, NoStorageFactory) {
  host.faults().Remove(hostsim::service::kStorageFactory);
  ExpectNothingStored();
}

TEST_F(LocatorWithoutFileStoreTest, CreateFails) {
  // These are the arguments the locator passes to Create, as the first life test records them.
  host.faults().FailCreate(u"Zemdra.dll", 0x5000002);
  ExpectNothingStored();
}

TEST_F(LocatorLifeTest, BeforeTheHandOverNothingIsStored) {
  Locator locator = MakeComponent<locator::ExternalGameLocator>(component::kLocatorClassId);
  char16_t path[260] = {};
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 260), 0);
  EXPECT_THAT(host.recorder().Lines(), IsEmpty());
}

// The readers need no file store: before the hand-over they answer from the file that an
// earlier run stored, and touch nothing of the host.
TEST_F(LocatorLifeTest, BeforeTheHandOverTheReadersReadAFileStoredEarlier) {
  WriteFile("Games/pine.exe", "game");
  const std::string exe = support::ToUtf8(HostDir()) + "\\Games\\pine.exe";
  ScopedOverride<decltype(platform::Operations::readRegistryValue)> registry(
      &platform::Operations::readRegistryValue,
      [&](platform::RegistryRoot root, const char16_t* key, const char16_t* value, void* data,
          std::uint32_t* size) {
        const std::u16string text = support::FromUtf8(exe);
        const auto bytes = static_cast<std::uint32_t>((text.size() + 1) * sizeof(char16_t));
        if (root != platform::RegistryRoot::kLocalMachine ||
            support::View(key) != u"Software\\Pine" || support::View(value) != u"Exe" ||
            bytes > *size) {
          return false;
        }
        std::memcpy(data, text.c_str(), bytes);
        *size = bytes;
        return true;
      });
  WriteFile("Temp/Pine.cfg",
            "[Public]\r\nRootKeyIndex=2\r\nTopKey=Software\\Pine\r\nExeKey=Exe\r\nIfDown=1\r\n");
  const std::u16string config = HostDir() + u"\\Temp\\Pine.cfg";
  Locator locator = MakeComponent<locator::ExternalGameLocator>(component::kLocatorClassId);
  char16_t topKey[1024] = {};
  EXPECT_EQ(locator->GetTopKey(config.c_str(), topKey, 1024), 13);
  EXPECT_EQ(support::View(topKey), u"Software\\Pine");
  EXPECT_EQ(locator->IsDownloadable(config.c_str()), 1);
  char16_t found[260] = {};
  EXPECT_EQ(locator->GetInstalledExePath(config.c_str(), found, 259), 1);
  EXPECT_EQ(support::ToUtf8(found), exe);
  EXPECT_THAT(host.recorder().Lines(), IsEmpty());
}

class SaveGameConfigTest : public LocatorTest {
 protected:
  // The locator member is initialized before this body runs, so the hand-over has already been
  // recorded. Clearing here lets the tests compare the full list of lines against their own calls
  // alone.
  SaveGameConfigTest() { host.recorder().Clear(); }
  void TearDown() override {
    locator.reset();
    LocatorTest::TearDown();
  }

  Locator locator = MakeReadyLocator();
};

TEST_F(SaveGameConfigTest, StoresTheBytesInTempAndReturnsThePath) {
  ASSERT_FALSE(std::filesystem::exists(hostDir() / "Temp"));
  // The explicit length of 40 keeps the zero byte and everything after it. Without it the string
  // would end at that zero, after 32 bytes, and the test would no longer show that the data is
  // stored as raw bytes.
  const std::string data("[Public]\r\nTopKey=Software\\Pine\r\n\0\xFF\xFE tail", 40);
  char16_t path[260] = {};
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", data.data(), static_cast<std::uint32_t>(data.size()),
                                    path, 259),
            1);
  EXPECT_EQ(std::u16string(path), ConfigPath(u"Pine"));
  EXPECT_TRUE(std::filesystem::is_directory(hostDir() / "Temp"));
  EXPECT_EQ(ReadFile("Temp/Pine.cfg"), data);
  const std::string open = "FileStore.Open(" + hostsim::Quote(ConfigPath(u"Pine")) + ", 1) -> 1";
  EXPECT_THAT(host.recorder().Lines(),
              ElementsAre(open, "FileStore.Write(data@1, 40) -> 1", "FileStore.Close()"));

  // Each save replaces the file.
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "short", 5, path, 260), 1);
  // Five bytes over the earlier 40: any remainder of the old content would show here.
  EXPECT_EQ(ReadFile("Temp/Pine.cfg"), "short");
}

TEST_F(SaveGameConfigTest, NamesAreTakenAsTheGameTreeGivesThem) {
  char16_t path[260] = {};
  EXPECT_EQ(locator->SaveGameConfig(u"松 Pine", "x", 1, path, 260), 1);
  EXPECT_EQ(std::u16string(path), ConfigPath(u"松 Pine"));
  EXPECT_EQ(ReadFile(std::filesystem::path(u"Temp/松 Pine.cfg")), "x");
}

TEST_F(SaveGameConfigTest, RefusesNamesThatLeaveTemp) {
  // Every name here holds a backslash, a slash or a colon. The refusal comes before the path is
  // written, Temp is made or the store is called.
  for (const char16_t* name : {u"a\\b", u"a/b", u"C:x", u"..\\up", u"/abs", u"x:"}) {
    SCOPED_TRACE(hostsim::Quote(name));
    char16_t path[8] = {kPoison, kPoison, kPoison, kPoison, kPoison, kPoison, kPoison, kPoison};
    EXPECT_EQ(locator->SaveGameConfig(name, "x", 1, path, 8), 0);
    EXPECT_EQ(path[0], kPoison);
  }
  EXPECT_THAT(host.recorder().Lines(), IsEmpty());
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "Temp"));
}

TEST_F(SaveGameConfigTest, RefusesMissingArguments) {
  char16_t path[260] = {kPoison};
  EXPECT_EQ(locator->SaveGameConfig(nullptr, "x", 1, path, 260), 0);
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", nullptr, 1, path, 260), 0);
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, nullptr, 260), 0);
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 0), 0);
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, -1), 0);
  EXPECT_EQ(path[0], kPoison);
  EXPECT_THAT(host.recorder().Lines(), IsEmpty());
}

// A path cut to fit names another game's file, or none: nothing is written and no path handed
// back. Two games whose names differ past the cut would otherwise share one file.
TEST_F(SaveGameConfigTest, APathThatDoesNotFitNamesNoFile) {
  // The longest name whose path fits 260 units: 259 of them.
  const std::size_t longest = 259 - ConfigPath(u"").size();
  const std::u16string fits(longest, u'n');
  struct Row {
    std::u16string name;
    int capacity;
    bool stored;
  };
  const Row rows[] = {
      {fits, 260, true},
      {fits + u"x", 260, false},
      {u"Pine", static_cast<int>(ConfigPath(u"Pine").size()) + 1, true},
      {u"Pine", static_cast<int>(ConfigPath(u"Pine").size()), false},
      {u"Pine", 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.name.size() << " units, capacity " << row.capacity);
    std::filesystem::remove_all(hostDir() / "Temp");
    std::u16string path(262, kPoison);
    const std::u16string full = ConfigPath(row.name);
    EXPECT_EQ(locator->SaveGameConfig(row.name.c_str(), "data", 4, path.data(), row.capacity),
              row.stored ? 1 : 0);
    const std::u16string handed = row.stored ? full : u"";
    EXPECT_EQ(path.substr(0, handed.size() + 1), handed + u'\0');
    if (row.stored) {
      EXPECT_EQ(ReadFile(std::filesystem::path(u"Temp/" + row.name + u".cfg")), "data");
    } else {
      std::error_code none;
      EXPECT_TRUE(std::filesystem::is_empty(hostDir() / "Temp", none) || none);
    }
  }
}

TEST_F(SaveGameConfigTest, AnEmptyBlockReachesWrite) {
  char16_t path[260] = {};
  // A length of zero with a non-null pointer is not a missing argument: the file is opened,
  // written with nothing and left empty.
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "", 0, path, 260), 1);
  EXPECT_THAT(host.recorder().Lines("FileStore.Write"),
              ElementsAre("FileStore.Write(data@1, 0) -> 1"));
  EXPECT_TRUE(std::filesystem::exists(hostDir() / "Temp/Pine.cfg"));
  EXPECT_EQ(ReadFile("Temp/Pine.cfg"), "");
}

TEST_F(SaveGameConfigTest, AFileThatCannotBeOpenedStillAnswersOneWithThePath) {
  char16_t path[260] = {};
  ASSERT_EQ(locator->SaveGameConfig(u"Pine", "[Public]\nTopKey=Old", 19, path, 260), 1);
  host.state<hostsim::FileStoreState>().openFails = true;
  host.recorder().Clear();

  // Refilled so that the path checked below must come from the second save, not from the first.
  std::fill(std::begin(path), std::end(path), kPoison);
  // The result 1 does not prove that the bytes were stored. The failed open skips Write, and the
  // earlier file keeps its content.
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "[Public]\nTopKey=New", 19, path, 260), 1);
  EXPECT_EQ(std::u16string(path), ConfigPath(u"Pine"));
  EXPECT_THAT(host.recorder().Lines("FileStore.Write"), IsEmpty());
  // The readers keep working on the earlier file.
  char16_t topKey[16] = {};
  EXPECT_EQ(locator->GetTopKey(path, topKey, 16), 3);
  EXPECT_EQ(std::u16string(topKey), u"Old");
}

TEST_F(SaveGameConfigTest, AFailedWriteIsAFailureAndTheFileIsClosed) {
  // Here the open succeeds and only the write fails, so the result is 0, and Close must still be
  // called.
  host.state<hostsim::FileStoreState>().writeFails = true;
  char16_t path[260] = {};
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 260), 0);
  EXPECT_THAT(host.recorder().Lines("FileStore.Close"), ElementsAre("FileStore.Close()"));
}

TEST_F(SaveGameConfigTest, TempThatCannotBeMadeFails) {
  // Without the directory the save stops early: the path buffer stays untouched and the store is
  // never asked to open anything.
  ScopedOverride<std::function<bool(const char16_t*)>> refuse(
      &platform::Operations::makeDirectory, [](const char16_t*) { return false; });
  char16_t path[260] = {kPoison};
  EXPECT_EQ(locator->SaveGameConfig(u"Pine", "x", 1, path, 260), 0);
  EXPECT_EQ(path[0], kPoison);
  EXPECT_THAT(host.recorder().Lines(), IsEmpty());
}

}  // namespace
}  // namespace durvex::testing
