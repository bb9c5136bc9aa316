// The double-click dispatch: which item counts, when the game is started, when downloaded and
// when nothing happens.
#include <gmock/gmock.h>
#include <unistd.h>

#include <fstream>

#include "hostsim/plavir/cipher.h"
#include "manager/manager_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class DoubleClickTest : public ManagerTest {
 protected:
  DoubleClickTest() { Connect(); }

  struct Start {
    std::u16string file;
    std::u16string parameters;
  };
  std::vector<Start> starts;

  // How often the download branch was taken.
  std::size_t Downloads() {
    const std::vector<std::string> texts = LogTexts();
    return static_cast<std::size_t>(
        std::count(texts.begin(), texts.end(), "DownloadExternalGame()"));
  }

 private:
  ScopedOverride<std::function<std::uint32_t(const char16_t*, const char16_t*)>> shell_{
      &platform::Operations::shellOpen, [this](const char16_t* file, const char16_t* parameters) {
        starts.push_back(
            {std::u16string(support::View(file)), std::u16string(support::View(parameters))});
        return platform::kShellStarted;
      }};
};

std::string GameConfig(const char* ifDown) {
  return std::string("[Public]\r\nTopKey=Pine\r\nExeKey=Exe\r\n") + ifDown +
         "DownURL=http://a/pine.exe\r\n";
}

TEST_F(DoubleClickTest, FollowsTheDecisionTable) {
  WriteFile("Games/pine.exe", "exe");
  enum class Effect { kNothing, kLaunch, kDownload };
  enum class Exe { kNone, kMissing, kAbsolute, kRelative };
  struct Row {
    const char* what;
    std::uint16_t clicked;  // type of the clicked item
    bool marker;            // the tree holds the marker item under the game's id
    bool gameItem;          // the tree holds the game item
    Exe exe;
    const char* ifDown;
    Effect effect;
  };
  const Row rows[] = {
      {"game item, installed", 9, true, true, Exe::kAbsolute, "IfDown=1\r\n", Effect::kNothing},
      {"entry 10, installed", 10, false, true, Exe::kAbsolute, "", Effect::kLaunch},
      {"entry 11, installed", 11, false, true, Exe::kAbsolute, "", Effect::kLaunch},
      {"entry, installed at a relative path", 10, false, true, Exe::kRelative, "", Effect::kLaunch},
      {"game item, no install path", 9, true, true, Exe::kNone, "IfDown=1\r\n", Effect::kDownload},
      {"entry, no install path", 11, false, true, Exe::kNone, "IfDown=1\r\n", Effect::kDownload},
      {"entry, executable gone", 10, false, true, Exe::kMissing, "IfDown=1\r\n", Effect::kDownload},
      {"game item, executable gone", 9, true, true, Exe::kMissing, "IfDown=1\r\n",
       Effect::kDownload},
      {"not installed, IfDown=0", 9, true, true, Exe::kMissing, "IfDown=0\r\n", Effect::kNothing},
      {"not installed, IfDown=2", 10, false, true, Exe::kNone, "IfDown=2\r\n", Effect::kNothing},
      {"not installed, no IfDown", 10, false, true, Exe::kNone, "", Effect::kNothing},
      {"game item without marker, installed", 9, false, true, Exe::kAbsolute, "", Effect::kNothing},
      {"game item without marker, downloadable", 9, false, true, Exe::kNone, "IfDown=1\r\n",
       Effect::kNothing},
      {"entry without its game", 10, false, false, Exe::kNone, "IfDown=1\r\n", Effect::kNothing},
      {"marker item", 8, true, true, Exe::kNone, "IfDown=1\r\n", Effect::kNothing},
      {"other type", 12, true, true, Exe::kNone, "IfDown=1\r\n", Effect::kNothing},
  };
  std::uint32_t id = 100;
  for (const Row& row : rows) {
    ++id;
    starts.clear();
    host.log().Clear();
    host.recorder().Clear();
    switch (row.exe) {
      case Exe::kNone:
        installedExe.reset();
        break;
      case Exe::kMissing:
        installedExe = HostDir() + u"\\Games\\gone.exe";
        break;
      case Exe::kAbsolute:
        installedExe = HostDir() + u"\\Games\\pine.exe";
        break;
      case Exe::kRelative:
        installedExe = u"Games\\pine.exe";
        break;
    }
    const std::u16string name = u"Pine" + support::FromUtf8(std::to_string(id));
    if (row.marker) hostsim::AddTreeItem(host, id, 8, name, "");
    if (row.gameItem) hostsim::AddTreeItem(host, id, 9, name, GameConfig(row.ifDown));
    hostsim::SimGameTreeItem* clicked = hostsim::FindTreeItem(host, id, row.clicked);
    if (clicked == nullptr) clicked = &hostsim::AddTreeItem(host, id, row.clicked, u"Entry", "[E]");

    manager->DoubleClickOn(clicked);

    if (row.effect == Effect::kLaunch) {
      ASSERT_EQ(starts.size(), 1u) << row.what;
      // The launcher starts the file it tested, resolved against the host directory.
      EXPECT_EQ(starts[0].file, HostDir() + u"\\Games\\pine.exe") << row.what;
      EXPECT_EQ(ReadFile("Games/newgames.cfg"), "[E]") << row.what;
    } else {
      EXPECT_THAT(starts, IsEmpty()) << row.what;
    }
    EXPECT_EQ(Downloads(), row.effect == Effect::kDownload ? 1u : 0u) << row.what;
    // The game's file is written whenever its game item was found.
    const bool found =
        row.gameItem && (row.clicked != 9 || row.marker) && row.clicked >= 9 && row.clicked <= 11;
    EXPECT_EQ(host.recorder().Lines("FileStore.Open(" + hostsim::Quote(ConfigPath(name))).size(),
              found ? 1u : 0u)
        << row.what;
  }
  EXPECT_THAT(manager->configPaths(), IsEmpty());
}

TEST_F(DoubleClickTest, TestsARelativeInstallPathAgainstTheHostDirectory) {
  // The same relative path names a file under the current directory only: the game counts as
  // not installed and is downloaded.
  const std::filesystem::path elsewhere = hostDir().parent_path() / "Elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere / "pine.exe") << "exe";
  std::optional<ScopedCurrentDirectory> there(std::in_place, hostDir().parent_path());
  installedExe = u"Elsewhere\\pine.exe";
  AddGame(7, u"Pine", GameConfig("IfDown=1\r\n"));
  hostsim::SimGameTreeItem& entry = hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]");
  manager->DoubleClickOn(&entry);
  there.reset();
  EXPECT_THAT(starts, IsEmpty());
  EXPECT_EQ(Downloads(), 1u);
}

// An install path that the current directory would decide names no installed game, even with
// a program planted where the current directory finds it: the game is downloaded instead.
TEST_F(DoubleClickTest, AnInstallPathThatNamesNoFileHereIsNotInstalled) {
  const std::filesystem::path root = hostDir().parent_path();
  std::vector<std::u16string> paths = {u"C:pine.exe", u"Games\\pine.exe:x"};
  if (support::kPosixPaths) {
    paths.push_back(u"C:\\Games\\pine.exe");
    std::filesystem::create_directories(root / "C:" / "Games");
    std::filesystem::create_directories(root / "Games");
    std::ofstream(root / "C:" / "Games" / "pine.exe") << "planted";
    std::ofstream(root / "C:pine.exe") << "planted";
    std::ofstream(root / "Games" / "pine.exe:x") << "planted";
  }
  std::optional<ScopedCurrentDirectory> there(std::in_place, root);
  AddGame(7, u"Pine", GameConfig("IfDown=1\r\n"));
  hostsim::SimGameTreeItem& entry = hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]");
  std::size_t downloads = 0;
  for (const std::u16string& path : paths) {
    installedExe = path;
    manager->DoubleClickOn(&entry);
    EXPECT_EQ(Downloads(), ++downloads) << support::ToUtf8(path);
    downloadService().ReportTaskEnded(0, manager->GetDownloadKey(u"Pine"));
  }
  there.reset();
  EXPECT_THAT(starts, IsEmpty());
}

TEST_F(DoubleClickTest, WritesTheConfigurationFileAnewAtEveryClick) {
  hostsim::SimGameTreeItem& game = AddGame(7, u"Pine", GameConfig("IfDown=0\r\n"));
  manager->DoubleClickOn(&game);
  EXPECT_EQ(ReadFile("Temp/Pine.cfg"), GameConfig("IfDown=0\r\n"));
  game.config = GameConfig("IfDown=1\r\n");
  manager->DoubleClickOn(&game);
  EXPECT_EQ(ReadFile("Temp/Pine.cfg"), GameConfig("IfDown=1\r\n"));
  EXPECT_EQ(Downloads(), 1u);
}

TEST_F(DoubleClickTest, LaunchesWithTheUserInformationHandedOver) {
  const unsigned char hash[] = {0x0a, 0xff, 0x10};
  manager->SetUserInfo(77, hash, 3);
  WriteFile("Games/pine.exe", "exe");
  installedExe = u"Games\\pine.exe";
  AddGame(7, u"Pine", GameConfig(""));
  manager->DoubleClickOn(&hostsim::AddTreeItem(host, 7, 11, u"Entry", "[E]"));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_THAT(support::ToUtf8(host.state<hostsim::CipherState>().lastText),
              HasSubstr("ZORUIN:77 PWDHASH:0aff10 "));
}

TEST_F(DoubleClickTest, DownloadsAGameThatIsNotInstalledUntilTheServiceReports) {
  AddGame(7, u"Pine", GameConfig("IfDown=1\r\n") + "DownURL1=http://b/pine.exe\r\n");
  hostsim::SimGameTreeItem& entry = hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]");
  manager->DoubleClickOn(&entry);
  ASSERT_EQ(downloads().starts.size(), 1u);
  const hostsim::DownloadStart start = downloads().starts[0];
  EXPECT_EQ(start.name, u"Pine");
  EXPECT_THAT(start.urls, ElementsAre(u"http://a/pine.exe", u"http://b/pine.exe"));
  EXPECT_THAT(manager->inProgress(), ElementsAre(start.key));

  // Clicked again while it runs: the in-progress message, no second start.
  manager->DoubleClickOn(&entry);
  EXPECT_EQ(downloads().starts.size(), 1u);
  EXPECT_EQ(host.recorder().Lines("MessageBox.ShowMessageBoxEx(").size(), 1u);

  downloadService().ReportTaskEvent(host::kTaskFinishedEvent, start.key);
  manager->DoubleClickOn(&entry);
  EXPECT_EQ(downloads().starts.size(), 2u);
  EXPECT_EQ(downloads().starts[1].key, start.key);
}

// The item is asked for each value on its own, in the order of its operations, so that every
// build makes the same calls in the same order: the game's name, data and size for its file,
// then the entry's data and size for the launch; the page asks for the game's three again.
TEST_F(DoubleClickTest, AsksTheItemsOneValueAtATimeInTheOrderOfTheirOperations) {
  WriteFile("Games/pine.exe", "exe");
  installedExe = u"Games\\pine.exe";
  hostsim::SimGameTreeItem& game = AddGame(7, u"Pine", "[Public]\r\n");
  hostsim::SimGameTreeItem& entry = hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]");
  host.recorder().SetName(&game, "game");
  host.recorder().SetName(&entry, "entry");
  manager->DoubleClickOn(&entry);
  manager->NavigateURL(&entry);
  std::vector<std::string> asked;
  for (const std::string& line : host.recorder().Lines()) {
    if (line.find(".GetName()") != std::string::npos ||
        line.find(".GetConfig") != std::string::npos) {
      asked.push_back(line);
    }
  }
  EXPECT_THAT(asked, ElementsAre("game.GetName() -> \"Pine\"", "game.GetConfigData() -> data",
                                 "game.GetConfigSize() -> 10", "entry.GetConfigData() -> data",
                                 "entry.GetConfigSize() -> 3", "game.GetName() -> \"Pine\"",
                                 "game.GetConfigData() -> data", "game.GetConfigSize() -> 10"));
  EXPECT_EQ(starts.size(), 1u);
}

// The install path is read with room for 258 units and a terminator: a registry value of 259
// units does not fit, and the game counts as not installed even though the file is there.
TEST_F(DoubleClickTest, AnInstallPathOf259UnitsCountsAsNotInstalled) {
  const std::u16string directory = HostDir() + u"\\Games\\";
  std::uint32_t id = 20;
  for (const auto& [units, launched] : {std::pair{258u, true}, std::pair{259u, false}}) {
    const std::u16string exe =
        directory + std::u16string(units - directory.size() - 4, u'p') + u".exe";
    ASSERT_EQ(exe.size(), units);
    WriteFile(std::filesystem::path("Games") / support::ToUtf8(exe.substr(directory.size())), "x");
    installedExe = exe;
    starts.clear();
    host.log().Clear();
    ++id;
    AddGame(id, u"Pine" + support::FromUtf8(std::to_string(id)), GameConfig("IfDown=1\r\n"));
    manager->DoubleClickOn(&hostsim::AddTreeItem(host, id, 10, u"Entry", "[E]"));
    if (launched) {
      ASSERT_EQ(starts.size(), 1u) << units;
      EXPECT_EQ(starts[0].file, exe);
    } else {
      EXPECT_THAT(starts, IsEmpty()) << units;
    }
    EXPECT_EQ(Downloads(), launched ? 0u : 1u) << units;
  }
}

// An install path whose resolution would be cut to 259 units names another file after the
// cut: that file is never started, and no copy is written.
TEST_F(DoubleClickTest, AnInstallPathWhoseResolutionIsCutStartsNothing) {
  const std::size_t room = 259 - (HostDir() + u"\\Games\\").size();
  WriteFile(std::filesystem::path("Games") / std::string(room, 'a'), "the cut names me");
  installedExe = u"Games\\" + std::u16string(room + 5, u'a');
  AddGame(7, u"Pine", GameConfig(""));
  manager->DoubleClickOn(&hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]"));
  EXPECT_THAT(starts, IsEmpty());
  EXPECT_EQ(ReadFile("Games/newgames.cfg"), "");
}

// Launch gets the install path as the registry gave it, not the manager's resolution of it.
// Seen by moving the host directory right after the manager tested the game's file: the
// launcher resolves the relative path itself, against the directory it finds then.
TEST_F(DoubleClickTest, LaunchGetsTheInstallPathAsReadNotResolved) {
  const std::filesystem::path moved = hostDir().parent_path() / "moved";
  const char16_t separator = support::kPosixPaths ? u'/' : u'\\';
  WriteFile("Games/pine.exe", "exe");
  std::filesystem::create_directories(moved / "Games");
  std::ofstream(moved / "Games" / "pine.exe") << "exe";
  std::u16string executable = HostDir() + separator + u"Lobby";
  ScopedOverride<std::function<std::u16string()>> host_executable(
      &platform::Operations::hostExecutablePath, [&] { return executable; });
  ScopedOverride<std::function<bool(const char16_t*)>> exists(
      &platform::Operations::pathExists, [&, real = SeamTable().pathExists](const char16_t* path) {
        const bool found = real(path);
        if (support::View(path) == HostDir() + u"\\Games\\pine.exe") {
          executable = moved.u16string() + separator + u"Lobby";
        }
        return found;
      });
  installedExe = u"Games\\pine.exe";
  AddGame(7, u"Pine", GameConfig(""));
  manager->DoubleClickOn(&hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]"));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].file, moved.u16string() + u"\\Games\\pine.exe");
}

// The TopKey is read into 1024 units, so a TopKey of 1000 units keys the URL table whole.
TEST_F(DoubleClickTest, ATopKeyOf1000UnitsReachesTheUrlTableWhole) {
  const std::string topKey(1000, 'K');
  AddGame(7, u"Pine",
          "[Public]\r\nTopKey=" + topKey + "\r\nIfDown=1\r\nDownURL=http://a/pine.exe\r\n");
  manager->DoubleClickOn(&hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]"));
  ASSERT_EQ(manager->downloadUrls().size(), 1u);
  EXPECT_EQ(manager->downloadUrls().begin()->first, support::FromUtf8(topKey));
  EXPECT_EQ(downloads().starts.size(), 1u);
}

// Whatever the tree answers: a success with no item finds no game for an entry, while for the
// game item only the marker lookup's success counts; the item it answers is taken as the game.
TEST_F(DoubleClickTest, TheTreesEveryAnswerDecidesWhichGameTheClickIsFor) {
  using Kind = hostsim::FindAnswer::Kind;
  installedExe.reset();
  hostsim::SimGameTreeItem& fir =
      hostsim::AddTreeItem(host, 8, 9, u"Fir", GameConfig("IfDown=1\r\n"));
  struct Row {
    const char* what;
    std::uint16_t clicked;  // the clicked item of game 7
    std::uint16_t looked;   // the type that the tree is asked for under id 7
    Kind kind;
    hostsim::SimGameTreeItem* answered;  // kItem
    const char16_t* game;                // the game whose file is written and downloaded, or none
  };
  hostsim::SimGameTreeItem& pine = AddGame(7, u"Pine", GameConfig("IfDown=1\r\n"));
  hostsim::SimGameTreeItem& entry = hostsim::AddTreeItem(host, 7, 10, u"Entry", "[E]");
  const Row rows[] = {
      {"entry, not found", 10, 9, Kind::kNotFound, nullptr, nullptr},
      {"entry, success with no item", 10, 9, Kind::kNoItem, nullptr, nullptr},
      {"entry, another game's item", 10, 9, Kind::kItem, &fir, u"Fir"},
      {"entry, its own game", 10, 9, Kind::kItem, &pine, u"Pine"},
      {"game item, marker not found", 9, 8, Kind::kNotFound, nullptr, nullptr},
      {"game item, marker found with no item", 9, 8, Kind::kNoItem, nullptr, u"Pine"},
  };
  for (const Row& row : rows) {
    host.state<hostsim::GameTreeState>().answers.clear();
    hostsim::AnswerFindItem(host, 7, row.looked, {row.kind, row.answered});
    host.recorder().Clear();
    downloads().starts.clear();
    manager->DoubleClickOn(row.clicked == 9 ? &pine : &entry);
    const auto opened = host.recorder().Lines("FileStore.Open(");
    if (row.game == nullptr) {
      EXPECT_THAT(opened, IsEmpty()) << row.what;
      EXPECT_THAT(downloads().starts, IsEmpty()) << row.what;
      continue;
    }
    ASSERT_EQ(opened.size(), 1u) << row.what;
    EXPECT_THAT(opened[0], HasSubstr(hostsim::Quote(ConfigPath(row.game)))) << row.what;
    ASSERT_EQ(downloads().starts.size(), 1u) << row.what;
    EXPECT_EQ(downloads().starts[0].name, row.game) << row.what;
    for (std::uint32_t key : manager->inProgress())
      downloadService().ReportTaskEnded(0, key);
  }
}

TEST_F(DoubleClickTest, DoesNothingWithoutTheGameTree) {
  hostsim::SimGameTreeItem& game = AddGame(7, u"Pine", GameConfig("IfDown=1\r\n"));
  host.faults().RemoveGlobal(host::kGameTreeService);
  host.recorder().Clear();
  host.log().Clear();
  manager->DoubleClickOn(&game);
  manager->DoubleClickOn(nullptr);
  EXPECT_THAT(LogTexts(), ElementsAre("DoubleClickOn()", "DoubleClickOn()"));
  EXPECT_THAT(host.recorder().Lines("Item"), IsEmpty());

  Manager unconnected = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
  host.recorder().Clear();
  unconnected->DoubleClickOn(&game);
  EXPECT_THAT(host.recorder().Lines("Item"), IsEmpty());
}

}  // namespace
}  // namespace durvex::testing
