// The download URL list: DownURL and the numbered keys of a game's configuration file, read once
// per TopKey into an ordered set of distinct URLs.
#include <gmock/gmock.h>

#include "manager/manager_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// These tests load small configuration files through the fixture's manager and compare what it
// stores per TopKey. The constructor connects the manager before a test body runs, and one manager
// serves a whole test, so entries pile up from load to load.
class UrlListTest : public ManagerTest {
 protected:
  UrlListTest() { Connect(); }

  // The URL set stored under `topKey`, as UTF-8.
  std::vector<std::string> Urls(std::u16string_view topKey) {
    std::vector<std::string> out;
    auto found = manager->downloadUrls().find(std::u16string(topKey));
    // The marker tells a missing entry from a stored set that is empty: the row without URL keys
    // expects an empty list, so it passes only if the load made an entry.
    if (found == manager->downloadUrls().end()) return {"(no entry)"};
    for (const std::u16string& url : found->second)
      out.push_back(support::ToUtf8(url));
    return out;
  }
};

TEST_F(UrlListTest, ReadsTheKeysIntoAnOrderedSetOfDistinctUrls) {
  const std::string longUrl(3000, 'u');
  struct Row {
    const char* what;
    std::string keys;  // lines of section Public besides TopKey
    std::vector<std::string> urls;
  };
  const Row rows[] = {
      {"numbered keys only",
       "DownURL1=http://a/1\nDownURL2=http://a/2\nDownURL3=http://a/3\n",
       {"http://a/1", "http://a/2", "http://a/3"}},
      {"a gap ends the list", "DownURL=http://a/0\nDownURL2=http://a/2\n", {"http://a/0"}},
      {"an empty key ends it too",
       "DownURL1=http://a/1\nDownURL2=\nDownURL3=http://a/3\n",
       {"http://a/1"}},
      {"duplicates", "DownURL=http://a/0\nDownURL1=http://a/0\n", {"http://a/0"}},
      {"letter case", "DownURL=http://a/x\nDownURL1=http://a/X\n", {"http://a/X", "http://a/x"}},
      {"set order, not key order",
       "DownURL=http://z/\nDownURL1=http://a/\n",
       {"http://a/", "http://z/"}},
      {"no keys", "", {}},
      // A URL that fills its buffer may have been cut, and a cut URL names another file: it is
      // no mirror, and the numbered keys after it are read on.
      {"DownURL of 2046 units",
       "DownURL=" + longUrl.substr(0, 2046) + "\n",
       {longUrl.substr(0, 2046)}},
      {"DownURL of 2047 units", "DownURL=" + longUrl.substr(0, 2047) + "\n", {}},
      {"DownURL of 2144 units", "DownURL=" + longUrl.substr(0, 2144) + "\n", {}},
      {"DownURL1 of 2045 units",
       "DownURL1=" + longUrl.substr(0, 2045) + "\n",
       {longUrl.substr(0, 2045)}},
      {"DownURL1 of 2046 units, then DownURL2",
       "DownURL1=" + longUrl.substr(0, 2046) + "\nDownURL2=http://a/2\n",
       {"http://a/2"}},
  };
  int game = 0;
  for (const Row& row : rows) {
    const std::u16string topKey = u"Top" + support::FromUtf8(std::to_string(++game));
    const std::u16string path =
        WriteConfig(u"Game", "[Public]\nTopKey=" + support::ToUtf8(topKey) + "\n" + row.keys);
    manager->LoadDownloadUrls(path.c_str());
    EXPECT_THAT(Urls(topKey), ElementsAreArray(row.urls)) << row.what;
  }
}

// The first gap ends the reading: the keys after it are never asked for, so that a later
// number cannot slip into the set. Every key read is seen at the seam.
TEST_F(UrlListTest, AfterAGapNoFurtherKeyIsRead) {
  ProfileReadsSeen seen;
  const std::u16string path = WriteConfig(
      u"Game",
      "[Public]\nTopKey=Gap\nDownURL=http://a/0\nDownURL2=http://a/2\nDownURL3=http://a/3\n");
  manager->LoadDownloadUrls(path.c_str());
  EXPECT_THAT(Urls(u"Gap"), ElementsAre("http://a/0"));
  std::vector<std::string> urlKeys;
  for (const std::string& read : seen.reads) {
    const std::string key = read.substr(read.rfind('|') + 1);
    if (key.starts_with("DownURL")) urlKeys.push_back(key);
  }
  EXPECT_THAT(urlKeys, ElementsAre("DownURL", "DownURL1"));
}

TEST_F(UrlListTest, ReadsAtMost511NumberedKeys) {
  std::string keys = "[Public]\nTopKey=Pine\nDownURL=http://first/\n";
  for (int n = 1; n <= 512; ++n)
    keys += "DownURL" + std::to_string(n) + "=http://u/" + std::to_string(n) + "\n";
  manager->LoadDownloadUrls(WriteConfig(u"Pine", keys).c_str());
  const std::vector<std::string> urls = Urls(u"Pine");
  // DownURL and 511 numbered keys make 512. The size alone doesn't show which key was left out, so
  // the two counts pin it to the last one.
  EXPECT_EQ(urls.size(), 512u);
  EXPECT_EQ(std::count(urls.begin(), urls.end(), "http://u/511"), 1);
  EXPECT_EQ(std::count(urls.begin(), urls.end(), "http://u/512"), 0);
}

TEST_F(UrlListTest, AnEmptyTopKeyStoresNothing) {
  // The file has a URL but no TopKey line, so there is nothing to store it under.
  manager->LoadDownloadUrls(WriteConfig(u"Pine", "[Public]\nDownURL=http://a/\n").c_str());
  EXPECT_THAT(manager->downloadUrls(), IsEmpty());
}

// TopKey is read into 1024 units: one that fills them may have been cut, and two games whose
// TopKeys differ past the cut would share a URL set.
TEST_F(UrlListTest, ATopKeyThatFillsItsBufferKeysNoUrlSet) {
  const std::pair<std::size_t, bool> rows[] = {{1022, true}, {1023, false}, {1500, false}};
  int game = 0;
  for (const auto& [units, stored] : rows) {
    const std::string topKey(units, 't');
    const std::u16string name = u"G" + support::FromUtf8(std::to_string(++game));
    manager->LoadDownloadUrls(
        WriteConfig(name, "[Public]\nTopKey=" + topKey + "\nDownURL=http://a/\n").c_str());
    EXPECT_EQ(
        manager->downloadUrls().contains(std::u16string(std::min(units, std::size_t{1023}), u't')),
        stored)
        << units;
  }
  EXPECT_EQ(manager->downloadUrls().size(), 1u);
}

TEST_F(UrlListTest, AnEntryIsNeverRefreshed) {
  const std::u16string path = WriteConfig(u"Pine", "[Public]\nTopKey=Pine\nDownURL=http://a/\n");
  manager->LoadDownloadUrls(path.c_str());
  WriteConfig(u"Pine", "[Public]\nTopKey=Pine\nDownURL=http://a/\nDownURL1=http://b/\n");
  manager->LoadDownloadUrls(path.c_str());
  EXPECT_THAT(Urls(u"Pine"), ElementsAre("http://a/"));

  // A second game with the same TopKey uses the first one's set; its own keys are not read.
  manager->LoadDownloadUrls(
      WriteConfig(u"Fir", "[Public]\nTopKey=Pine\nDownURL=http://fir/\n").c_str());
  EXPECT_EQ(manager->downloadUrls().size(), 1u);
  EXPECT_THAT(Urls(u"Pine"), ElementsAre("http://a/"));

  // A new manager reads the file anew.
  Manager fresh = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
  ASSERT_EQ(fresh->SetLogicFactory(&host.logicFactory()), 1);
  fresh->LoadDownloadUrls(path.c_str());
  EXPECT_EQ(fresh->downloadUrls().at(u"Pine").size(), 2u);
}

}  // namespace
}  // namespace durvex::testing
