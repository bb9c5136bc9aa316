// Opening a game's web page: the game item found for the clicked item, the configuration file
// written once per game, the URL read from it and handed to the browser as a host block.
#include <gmock/gmock.h>

#include <algorithm>

#include "hostsim/core/faults.h"
#include "hostsim/navigator/navigator.h"
#include "hostsim/storage/file_store.h"
#include "manager/manager_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kPineConfig[] = "[Public]\r\nURL=http://pine.example/home\r\nTopKey=Pine\r\n";

// A resource manager whose GetString writes `text`, as much as the capacity holds and without a
// terminator when it fills it, and answers `length`.
class TextResources final : public host::ResourceManager {
 public:
  platform::GdiHandle LoadImageResource(void*, const char16_t*, int) override { return 0; }
  int GetString(void* owner, const char16_t* stringId, const char16_t* section, char16_t* buffer,
                int capacity) override {
    asked.push_back({owner, std::u16string(support::View(stringId)),
                     std::u16string(support::View(section)), capacity});
    // With a capacity of 260, a text of 259 units still gets its terminator at index 259, while
    // one of 260 or more fills the buffer and gets none.
    const std::size_t units = std::min(text.size(), static_cast<std::size_t>(capacity));
    std::copy_n(text.begin(), units, buffer);
    if (units < static_cast<std::size_t>(capacity)) buffer[units] = 0;
    // Independent of the units copied, so a test can make the answer disagree with the buffer's
    // content.
    return length;
  }

  struct Ask {
    void* owner;
    std::u16string stringId, section;
    int capacity;
  };
  std::u16string text = u"Game page";
  int length = 9;
  std::vector<Ask> asked;
};

class NavigationTest : public ManagerTest {
 protected:
  // The text source is put in place before the hand-over, and the tests rely on a hand-over that
  // answered 1.
  NavigationTest() {
    factory.resources = &resources;
    EXPECT_EQ(manager->SetLogicFactory(&factory), 1);
  }

  std::vector<hostsim::Navigation>& navigations() {
    return host.state<hostsim::NavigatorState>().navigations;
  }

  TextResources resources;
  ForwardingFactory factory{host};
};

TEST_F(NavigationTest, OpensTheGamesPageWithTheLocalizedText) {
  // A game item needs no marker item here.
  hostsim::SimGameTreeItem& game = hostsim::AddTreeItem(host, 7, 9, u"Pine", kPineConfig);
  host.log().Clear();
  manager->NavigateURL(&game);
  ASSERT_EQ(navigations().size(), 1u);
  const hostsim::Navigation& opened = navigations()[0];
  EXPECT_EQ(opened.url, u"http://pine.example/home");
  // The size counts the terminator and two bytes per unit: the URL has 24 units, so (24 + 1) * 2 =
  // 50.
  EXPECT_EQ(opened.urlBytes, (opened.url.size() + 1) * 2);
  EXPECT_EQ(opened.text, u"Game page");
  EXPECT_EQ(std::tie(opened.a, opened.b, opened.c), std::make_tuple(1, 0, 1));
  EXPECT_THAT(LogTexts(), ElementsAre("NavigateURL http://pine.example/home"));
  ASSERT_EQ(resources.asked.size(), 1u);
  EXPECT_EQ(resources.asked[0].owner, static_cast<void*>(manager.get()));
  EXPECT_EQ(resources.asked[0].stringId, u"C_ID_S_6");
  EXPECT_EQ(resources.asked[0].section, u"Other");
  EXPECT_EQ(resources.asked[0].capacity, 260);
  EXPECT_EQ(ReadFile("Temp/Pine.cfg"), kPineConfig);
}

// The entry carries a configuration with a URL of its own, which must be ignored. The game is
// found through the number 7 that both items share.
TEST_F(NavigationTest, AnEntryOpensItsGamesPage) {
  hostsim::AddTreeItem(host, 7, 9, u"Pine", kPineConfig);
  for (std::uint16_t type : {10, 11}) {
    navigations().clear();
    hostsim::SimGameTreeItem& entry =
        hostsim::AddTreeItem(host, 7, type, u"Pine server", "[Public]\r\nURL=http://entry/\r\n");
    manager->NavigateURL(&entry);
    ASSERT_EQ(navigations().size(), 1u) << type;
    EXPECT_EQ(navigations()[0].url, u"http://pine.example/home") << type;
  }
  // An entry whose game is not in the tree, and items of other types, open nothing.
  for (std::uint16_t type : {10, 8, 12}) {
    host.recorder().Clear();
    hostsim::SimGameTreeItem& stray = hostsim::AddTreeItem(host, 99, type, u"Stray", kPineConfig);
    manager->NavigateURL(&stray);
    // No allocator call at all shows that the work stops before a host block for the URL is
    // requested, not merely before the browser is called.
    EXPECT_THAT(host.recorder().Lines("Allocator."), IsEmpty()) << type;
  }
  manager->NavigateURL(nullptr);
  // The one navigation left is from the last entry opened above; neither the strays nor the null
  // item added to it.
  EXPECT_EQ(navigations().size(), 1u);
}

// An entry's page is its game's only when the tree answers an item of type 9: a success with
// no item, or with an item of another type, opens nothing.
TEST_F(NavigationTest, AnEntryOpensAPageOnlyForAGameItemThatTheTreeAnswers) {
  using Kind = hostsim::FindAnswer::Kind;
  hostsim::SimGameTreeItem& entry = hostsim::AddTreeItem(host, 7, 10, u"Pine server", kPineConfig);
  hostsim::SimGameTreeItem& marker = hostsim::AddTreeItem(host, 7, 8, u"Pine", kPineConfig);
  hostsim::SimGameTreeItem& fir =
      hostsim::AddTreeItem(host, 8, 9, u"Fir", "[Public]\r\nURL=http://fir.example/\r\n");
  struct Row {
    const char* what;
    Kind kind;
    hostsim::SimGameTreeItem* answered;
    const char16_t* url;  // the page opened, or none
  };
  const Row rows[] = {
      {"not found", Kind::kNotFound, nullptr, nullptr},
      {"success with no item", Kind::kNoItem, nullptr, nullptr},
      {"the entry itself (type 10)", Kind::kItem, &entry, nullptr},
      {"the marker (type 8)", Kind::kItem, &marker, nullptr},
      {"a game item (type 9)", Kind::kItem, &fir, u"http://fir.example/"},
  };
  for (const Row& row : rows) {
    navigations().clear();
    host.recorder().Clear();
    hostsim::AnswerFindItem(host, 7, 9, {row.kind, row.answered});
    manager->NavigateURL(&entry);
    if (row.url == nullptr) {
      EXPECT_THAT(navigations(), IsEmpty()) << row.what;
      EXPECT_THAT(host.recorder().Lines("FileStore.Open("), IsEmpty()) << row.what;
    } else {
      ASSERT_EQ(navigations().size(), 1u) << row.what;
      EXPECT_EQ(navigations()[0].url, row.url) << row.what;
    }
  }
}

TEST_F(NavigationTest, AGameWithoutAUrlOpensAnEmptyOne) {
  hostsim::SimGameTreeItem& game = hostsim::AddTreeItem(host, 7, 9, u"Pine", "[Public]\r\n");
  manager->NavigateURL(&game);
  ASSERT_EQ(navigations().size(), 1u);
  EXPECT_EQ(navigations()[0].url, u"");
  // The empty URL is still handed over as a block, holding just its two-byte terminator.
  EXPECT_EQ(navigations()[0].urlBytes, 2u);
  EXPECT_EQ(navigations()[0].text, u"Game page");
}

TEST_F(NavigationTest, WritesTheFileOnceAndReadsItAsItStands) {
  hostsim::SimGameTreeItem& game = AddGame(7, u"Pine", kPineConfig);
  manager->NavigateURL(&game);
  // Neither the item's new data nor a second call writes the file again: the cached path is
  // read as the file stands on disk.
  game.config = "[Public]\r\nURL=http://item/\r\n";
  // Three different URLs tell the possible sources apart: the first file, the item's new data and
  // the file as changed on disk. Only the last may be opened.
  WriteConfig(u"Pine", "[Public]\r\nURL=http://disk/\r\n");
  manager->NavigateURL(&game);
  // The store is opened to write the file, so one call for two navigations means that it was
  // written once.
  EXPECT_EQ(host.recorder().Lines("FileStore.Open(").size(), 1u);
  ASSERT_EQ(navigations().size(), 2u);
  EXPECT_EQ(navigations()[1].url, u"http://disk/");
  EXPECT_EQ(manager->configPaths().at(7), ConfigPath(u"Pine"));
}

TEST_F(NavigationTest, AFileThatCouldNotBeWrittenIsTriedAgain) {
  hostsim::SimGameTreeItem& game = hostsim::AddTreeItem(host, 7, 9, u"Pine", kPineConfig);
  host.state<hostsim::FileStoreState>().openFails = true;
  manager->NavigateURL(&game);
  // The path is cached only after a successful write. Caching it here would make the next call
  // skip the write and read a file that was never made.
  EXPECT_THAT(manager->configPaths(), IsEmpty());
  host.state<hostsim::FileStoreState>().openFails = false;
  manager->NavigateURL(&game);
  EXPECT_EQ(host.recorder().Lines("FileStore.Open(").size(), 2u);
  ASSERT_EQ(navigations().size(), 2u);
  // The failed write does not stop the navigation: the page opens with an empty URL, as for a game
  // without one.
  EXPECT_EQ(navigations()[0].url, u"");
  EXPECT_EQ(navigations()[1].url, u"http://pine.example/home");
}

TEST_F(NavigationTest, WithoutABrowserTheCopyIsGivenBack) {
  hostsim::SimGameTreeItem& game = hostsim::AddTreeItem(host, 7, 9, u"Pine", kPineConfig);
  host.faults().RemoveGlobal(host::kNavigatorService);
  host.log().Clear();
  host.recorder().Clear();
  manager->NavigateURL(&game);
  EXPECT_THAT(host.recorder().Lines("Allocator."),
              ElementsAre("Allocator.Allocate(manager, 50) -> block@1", "Allocator.Free(block@1)"));
  EXPECT_THAT(LogTexts(), IsEmpty());
  EXPECT_THAT(navigations(), IsEmpty());
}

TEST_F(NavigationTest, WithoutMemoryNothingIsOpened) {
  hostsim::SimGameTreeItem& game = hostsim::AddTreeItem(host, 7, 9, u"Pine", kPineConfig);
  host.faults().FailAllocate(1);
  manager->NavigateURL(&game);
  EXPECT_THAT(navigations(), IsEmpty());
}

// The shown length is the answered length held between 0 and 259. In row 1 the answer of 260 is
// cut to 259, leaving room for a terminator in the 260-unit buffer; in row 3 the answer 5 wins
// over the 20 units written; in row 4 the answer -1 gives an empty text.
TEST_F(NavigationTest, TheLocalizedTextEndsWithin259Units) {
  hostsim::SimGameTreeItem& game = hostsim::AddTreeItem(host, 7, 9, u"Pine", kPineConfig);
  struct Row {
    std::size_t written;  // units the resource manager writes
    int length;           // what it answers
    std::size_t shown;    // units the browser receives
  };
  const Row rows[] = {
      /* 0 */ {259, 259, 259},
      /* 1 */ {260, 260, 259},
      /* 2 */ {300, 300, 259},
      /* 3 */ {20, 5, 5},
      /* 4 */ {20, -1, 0},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    navigations().clear();
    resources.text.assign(rows[i].written, u'x');
    resources.length = rows[i].length;
    manager->NavigateURL(&game);
    ASSERT_EQ(navigations().size(), 1u) << i;
    EXPECT_EQ(navigations()[0].text, std::u16string(rows[i].shown, u'x')) << i;
  }
  // Without a resource manager the text is empty.
  factory.resources = nullptr;
  host.faults().Remove(hostsim::service::kResourceManager);
  navigations().clear();
  manager->NavigateURL(&game);
  ASSERT_EQ(navigations().size(), 1u);
  EXPECT_EQ(navigations()[0].text, u"");
}

// Two games whose configuration paths would be cut to the same text: neither gets a file, and
// neither page is the other's. Each opening tries the write again.
TEST_F(NavigationTest, AConfigurationPathThatDoesNotFitIsNoGamesFile) {
  // "<host>\Temp\<prefix>" fills the 259 units that a path can hold.
  const std::u16string prefix(259 - (HostDir() + u"\\Temp\\").size(), u'M');
  const std::u16string classic = prefix + u" Classic", deluxe = prefix + u" Deluxe";
  hostsim::SimGameTreeItem& first =
      hostsim::AddTreeItem(host, 7, 9, classic, "[Public]\r\nURL=http://classic/\r\n");
  hostsim::SimGameTreeItem& second =
      hostsim::AddTreeItem(host, 8, 9, deluxe, "[Public]\r\nURL=http://deluxe/\r\n");
  for (hostsim::SimGameTreeItem* game : {&second, &first, &first})
    manager->NavigateURL(game);
  ASSERT_EQ(navigations().size(), 3u);
  for (const hostsim::Navigation& opened : navigations())
    EXPECT_EQ(opened.url, u"");
  EXPECT_TRUE(std::filesystem::is_empty(hostDir() / "Temp"));
  // The one that fits is written and remembered.
  const std::u16string fits = prefix.substr(0, prefix.size() - 4);
  hostsim::SimGameTreeItem& third =
      hostsim::AddTreeItem(host, 9, 9, fits, "[Public]\r\nURL=http://fits/\r\n");
  manager->NavigateURL(&third);
  EXPECT_EQ(navigations().back().url, u"http://fits/");
}

}  // namespace
}  // namespace durvex::testing
