// What a double-click reads of the game's configuration file: the file once, and its download
// URLs only for a game that may be downloaded.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "manager/manager_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using OpenSnapshot = std::function<platform::ProfileSnapshot*(const char16_t*)>;
using SnapshotString =
    std::function<std::uint32_t(const platform::ProfileSnapshot*, const char16_t*, const char16_t*,
                                const char16_t*, char16_t*, std::uint32_t)>;
using SingleString = std::function<std::uint32_t(const char16_t*, const char16_t*, const char16_t*,
                                                 char16_t*, std::uint32_t, const char16_t*)>;
using SingleInt =
    std::function<std::uint32_t(const char16_t*, const char16_t*, int, const char16_t*)>;

std::string Config(const std::string& ifDown, const std::string& url) {
  return "[Public]\r\nTopKey=Software\\Pine\r\nExeKey=Exe\r\n" + ifDown + "DownURL=" + url +
         "\r\nDownURL1=" + url + ".mirror\r\n";
}

class ConfigReadsTest : public ManagerTest {
 protected:
  ConfigReadsTest() { Connect(); }

  // The game item Pine under `id` and an entry of it; the entry.
  hostsim::SimGameTreeItem& AddPine(std::uint32_t id, const std::string& config) {
    AddGame(id, u"Pine", config);
    return hostsim::AddTreeItem(host, id, host::kGameEntryItemA, u"Entry", "[E]");
  }

  // What was asked of the game's file: "snapshot" for each snapshot of it, "single K" for each
  // single read of key K from it, and the keys read from a snapshot of it.
  std::vector<std::string> asked;
  std::vector<std::string> snapshotKeys;

 private:
  bool IsConfig(const char16_t* path) const {
    return path != nullptr && support::View(path) == ConfigPath(u"Pine");
  }
  const platform::ProfileSnapshot* config_ = nullptr;  // the last snapshot of the game's file

  ScopedOverride<OpenSnapshot> open_{
      &platform::Operations::openProfileSnapshot,
      [this, inner = SeamTable().openProfileSnapshot](const char16_t* path) {
        platform::ProfileSnapshot* snapshot = inner(path);
        if (IsConfig(path)) {
          asked.push_back("snapshot");
          config_ = snapshot;
        }
        return snapshot;
      }};
  ScopedOverride<SnapshotString> snapshotString_{
      &platform::Operations::readSnapshotString,
      [this, inner = SeamTable().readSnapshotString](
          const platform::ProfileSnapshot* snapshot, const char16_t* section, const char16_t* key,
          const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
        if (snapshot == config_) snapshotKeys.push_back(support::ToUtf8(support::View(key)));
        return inner(snapshot, section, key, defaultValue, out, capacity);
      }};
  ScopedOverride<SingleString> singleString_{
      &platform::Operations::readProfileString,
      [this, inner = SeamTable().readProfileString](const char16_t* section, const char16_t* key,
                                                    const char16_t* defaultValue, char16_t* out,
                                                    std::uint32_t capacity, const char16_t* path) {
        if (IsConfig(path)) asked.push_back("single " + support::ToUtf8(support::View(key)));
        return inner(section, key, defaultValue, out, capacity, path);
      }};
  ScopedOverride<SingleInt> singleInt_{
      &platform::Operations::readProfileInt,
      [this, inner = SeamTable().readProfileInt](const char16_t* section, const char16_t* key,
                                                 int defaultValue, const char16_t* path) {
        if (IsConfig(path)) asked.push_back("single " + support::ToUtf8(support::View(key)));
        return inner(section, key, defaultValue, path);
      }};
};

TEST_F(ConfigReadsTest, OneDoubleClickReadsTheGamesFileOnce) {
  WriteFile("Games/pine.exe", "exe");
  const struct {
    const char* name;
    std::optional<std::u16string> installed;
    const char* ifDown;
    std::size_t starts, downloads;
  } kRows[] = {
      {"installed: started", u"Games\\pine.exe", "IfDown=1\r\n", 1, 0},
      {"not installed: downloaded", std::nullopt, "IfDown=1\r\n", 0, 1},
      {"not installed, not downloadable", std::nullopt, "IfDown=0\r\n", 0, 0},
  };
  std::uint32_t id = 7;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    installedExe = row.installed;
    manager = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
    Connect();
    downloads().starts.clear();
    std::size_t starts = 0;
    ScopedOverride<std::function<std::uint32_t(const char16_t*, const char16_t*)>> shell(
        &platform::Operations::shellOpen, [&](const char16_t*, const char16_t*) {
          ++starts;
          return platform::kShellStarted;
        });
    hostsim::SimGameTreeItem& entry = AddPine(++id, Config(row.ifDown, "http://a/pine.exe"));
    asked.clear();
    snapshotKeys.clear();
    manager->DoubleClickOn(&entry);
    EXPECT_THAT(asked, ElementsAre("snapshot"));
    // The install path, the URL set and the download all take the game's TopKey from one read.
    EXPECT_EQ(std::count(snapshotKeys.begin(), snapshotKeys.end(), "TopKey"), 1);
    EXPECT_EQ(starts, row.starts);
    EXPECT_EQ(downloads().starts.size(), row.downloads);
  }
}

TEST_F(ConfigReadsTest, TheUrlsOfAGameThatMayNotBeDownloadedAreNeitherReadNorKept) {
  hostsim::SimGameTreeItem& entry = AddPine(7, Config("IfDown=0\r\n", "http://old/pine.exe"));
  manager->DoubleClickOn(&entry);
  ASSERT_FALSE(snapshotKeys.empty());
  for (const std::string& key : snapshotKeys)
    EXPECT_EQ(key.find("DownURL"), std::string::npos) << key;
  EXPECT_THAT(downloads().starts, IsEmpty());

  // The game may be downloaded now, from other addresses: those are the ones asked for.
  hostsim::FindTreeItem(host, 7, host::kGameItem)->config =
      Config("IfDown=1\r\n", "http://new/pine.exe");
  manager->DoubleClickOn(&entry);
  ASSERT_EQ(downloads().starts.size(), 1u);
  EXPECT_THAT(downloads().starts[0].urls,
              ElementsAre(u"http://new/pine.exe", u"http://new/pine.exe.mirror"));
}

}  // namespace
}  // namespace durvex::testing
