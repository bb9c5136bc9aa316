// Download by URL list: the messages, the earlier download and the prompt, the start calls and
// the in-progress marking, the URL array's memory.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "download/download_fixture.h"
#include "host/host_paths.h"
#include "hostsim/core/faults.h"
#include "hostsim/ui/controls.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

constexpr char16_t kEmptyListText[] = u"下载地址列表为空，无法下载";
constexpr char16_t kInProgressText[] = u"该游戏已经在下载安装中！";
// One string carries all three labels, and their positions match the choices scripted below: 1
// continues, 2 downloads again, 3 cancels. The tests also use 0 for a closed prompt and 4 for a
// number beyond the labels; neither starts anything.
constexpr char16_t kChoiceLabels[] = u"继续下载,重新下载,取消";

// Each test scripts the simulated host first (location entries, saved files, held URLs, prompt
// choices, dialog clicks), then calls Request, then reads what the host noted in shown(),
// starts(), the service's queries and the recorder. The scripted answers must be in place before
// Request, because the prompt and the dialog take them while it runs.
class DownloadByUrlsTest : public DownloadTest {
 protected:
  // Asks for the download of game `name`, whose configuration file holds `config`.
  void Request(const download::UrlSet& urls, std::string_view config = "[Public]\r\n",
               const char16_t* name = u"Pine") {
    const std::u16string path = WriteConfig(name, config);
    manager->DownloadFileByURLs(path.c_str(), name, urls);
  }

  const download::UrlSet twoUrls{u"http://b/x.exe", u"http://a/y.exe"};
};

TEST_F(DownloadByUrlsTest, RefusesAnEmptyListWithAMessage) {
  Request({});
  ASSERT_EQ(shown().size(), 1u);
  const hostsim::ShownMessage& message = shown()[0];
  EXPECT_EQ(message.form, "ShowMessageBox");
  EXPECT_EQ(message.text, kEmptyListText);
  EXPECT_THAT(message.buttons, Optional(std::u16string(u"确定")));
  EXPECT_EQ(message.string1, std::nullopt);
  EXPECT_EQ(message.string2, std::nullopt);
  EXPECT_EQ(message.owner, 0x4242u);
  EXPECT_THAT(message.numbers, ElementsAre(0, 0, 0, 0, 1, 0));
  // The empty list is refused before the game gets a key; the next test shows a key being made for
  // a filled list.
  EXPECT_THAT(manager->downloadKeys(), IsEmpty());
  // The message box lives only for the request: one is created, and that same instance is
  // destroyed exactly once.
  EXPECT_THAT(host.recorder().Lines("LogicFactory.Create("),
              ElementsAre("LogicFactory.Create(manager, \"Gantrel.dll\", 0xC001) -> MessageBox@1"));
  EXPECT_EQ(host.recorder().Lines("LogicFactory.Destroy(MessageBox@1, 0)").size(), 1u);
  EXPECT_THAT(starts(), IsEmpty());
}

TEST_F(DownloadByUrlsTest, WithoutAMessageBoxNothingIsShownOrStarted) {
  host.faults().FailCreate(u"Gantrel.dll", host::kMessageBoxClass);
  Request({});
  // The empty list makes no key, so the key found at the end comes from this request. Nothing was
  // downloaded before, so no prompt would be due, and still the missing message box ends the
  // request before the service is queried.
  Request(twoUrls);
  EXPECT_THAT(shown(), IsEmpty());
  EXPECT_THAT(starts(), IsEmpty());
  EXPECT_THAT(downloads().queries, IsEmpty());
  // The key is made all the same.
  EXPECT_EQ(manager->downloadKeys().count(u"Pine"), 1u);
}

TEST_F(DownloadByUrlsTest, StartsAtOnceInSetOrderWhenNothingWasDownloadedBefore) {
  Request(twoUrls);
  EXPECT_THAT(shown(), IsEmpty());
  // Only the first URL in set order is looked up, however many the set holds.
  ASSERT_EQ(downloads().queries.size(), 1u);
  EXPECT_EQ(downloads().queries[0].url, u"http://a/y.exe");
  ASSERT_EQ(starts().size(), 1u);
  const hostsim::DownloadStart& start = starts()[0];
  // at() throws when the request made no key, so a missing key fails the test here instead of
  // being created by the lookup.
  const std::uint32_t key = manager->downloadKeys().at(u"Pine");
  EXPECT_FALSE(start.inDirectory);
  EXPECT_EQ(start.key, key);
  EXPECT_EQ(std::tie(start.a, start.b, start.restart, start.nullUrls), std::make_tuple(0, 1, 0, 0));
  EXPECT_EQ(start.name, u"Pine");
  EXPECT_THAT(start.urls, ElementsAre(u"http://a/y.exe", u"http://b/x.exe"));
  // The start was accepted, so its key is now marked and blocks this game until the service
  // reports the end of the task.
  EXPECT_THAT(manager->inProgress(), ElementsAre(key));
}

TEST_F(DownloadByUrlsTest, LooksUpTheInstallerOfTheFirstUrl) {
  // x.exe was downloaded before, y.exe was not: y.exe is the installer, and nothing is asked.
  WriteFile("Downloads/x.exe", "x");
  // Both names have an entry but only x.exe has a file. A lookup by any URL other than the first
  // would find x.exe and prompt.
  WriteLocations("x.exe=" + hostDir().string() + "/Downloads/x.exe\r\ny.exe=" + hostDir().string() +
                 "/Downloads/y.exe\r\n");
  Request(twoUrls);
  EXPECT_THAT(shown(), IsEmpty());
  // The entry for y.exe is enough to keep the service from being queried, even though its file is
  // gone. With no entry at all, as in the test above, the service gets one query.
  EXPECT_THAT(downloads().queries, IsEmpty());
  ASSERT_EQ(starts().size(), 1u);
}

TEST_F(DownloadByUrlsTest, AsksAboutAnEarlierDownloadAndStartsAsChosen) {
  // kSaved and kPartial have a location entry and a file on disk; kHeld has neither and is known
  // only to the service, by URL.
  enum class Earlier { kNone, kSaved, kPartial, kHeld };
  struct Row {
    const char* what;
    Earlier earlier;
    int choice;
    int restart;  // -1: nothing is started
  };
  // In the row "saved file, again", choice 2 gives one start with restart 1; choice 1 on the same
  // file gives restart 0. A partial file alone or a URL held by the service brings up the same
  // prompt as a complete file.
  const Row rows[] = {
      {"nothing before", Earlier::kNone, 0, 0},
      {"saved file, continue", Earlier::kSaved, 1, 0},
      {"saved file, again", Earlier::kSaved, 2, 1},
      {"saved file, cancel", Earlier::kSaved, 3, -1},
      {"saved file, prompt closed", Earlier::kSaved, 0, -1},
      {"only the partial file, continue", Earlier::kPartial, 1, 0},
      {"held by the service, again", Earlier::kHeld, 2, 1},
      {"held by the service, cancel", Earlier::kHeld, 4, -1},
  };
  int game = 0;
  for (const Row& row : rows) {
    // Each row needs a game of its own. A start leaves its game marked as in progress, so a reused
    // name would get the in-progress message instead of the row's prompt.
    const std::u16string name = u"Game" + support::FromUtf8(std::to_string(++game));
    shown().clear();
    starts().clear();
    downloads().held.clear();
    // Rows that start or cancel leave y.exe on disk. Without this removal the partial-file row
    // would find the complete file of the row before it and test the wrong case.
    std::filesystem::remove_all(hostDir() / "Downloads");
    WriteLocations("");
    const std::string saved = hostDir().string() + "/Downloads/y.exe";
    switch (row.earlier) {
      case Earlier::kNone:
        break;
      case Earlier::kSaved:
        WriteLocations("y.exe=" + saved + "\r\n");
        WriteFile("Downloads/y.exe", "y");
        break;
      case Earlier::kPartial:
        WriteLocations("y.exe=" + saved + "\r\n");
        // Only the name with .tdl added exists, while the entry names y.exe itself, so the lookup
        // has to try both names.
        WriteFile("Downloads/y.exe.tdl", "part");
        break;
      case Earlier::kHeld:
        downloads().held.insert(u"http://a/y.exe");
        break;
    }
    // assign replaces the whole queue, so a choice left over from a row without a prompt cannot
    // answer the next one.
    choices().assign({row.choice});
    Request(twoUrls, "[Public]\r\n", name.c_str());

    if (row.earlier == Earlier::kNone) {
      EXPECT_THAT(shown(), IsEmpty()) << row.what;
    } else {
      ASSERT_EQ(shown().size(), 1u) << row.what;
      EXPECT_EQ(shown()[0].form, "ShowChoiceBox") << row.what;
      EXPECT_EQ(shown()[0].text, u"") << row.what;
      EXPECT_THAT(shown()[0].buttons, Optional(std::u16string(kChoiceLabels))) << row.what;
      EXPECT_EQ(shown()[0].owner, 0x4242u) << row.what;
      EXPECT_THAT(shown()[0].numbers, ElementsAre(0, 0, 0)) << row.what;
    }
    if (row.restart < 0) {
      EXPECT_THAT(starts(), IsEmpty()) << row.what;
      // With no start there is no key to read from starts(), so the key is fetched by the game's
      // name.
      EXPECT_FALSE(manager->IsDownloadInProgress(manager->GetDownloadKey(name))) << row.what;
    } else {
      ASSERT_EQ(starts().size(), 1u) << row.what;
      EXPECT_FALSE(starts()[0].inDirectory) << row.what;
      EXPECT_EQ(starts()[0].restart, row.restart) << row.what;
      EXPECT_TRUE(manager->IsDownloadInProgress(starts()[0].key)) << row.what;
    }
    // Without IsMosk nothing is deleted, whatever the choice.
    if (row.earlier == Earlier::kSaved) {
      EXPECT_EQ(ReadFile("Downloads/y.exe"), "y") << row.what;
    }
  }
}

TEST_F(DownloadByUrlsTest, AsksForTheDirectoryWhenTheGameSaysIsMosk) {
  // kEntryOnly has an entry naming a folder but no files; kEntryWithoutFolder has an entry from
  // which no folder can be taken, so the dialog falls back to its default.
  enum class Earlier { kNone, kEntryOnly, kEntryWithoutFolder, kSaved, kHeld };
  struct Row {
    const char* what;
    Earlier earlier;
    int choice;           // 0: no prompt expected
    bool dialogStarts;    // the user confirms the dialog; else cancels it
    const char* pathBox;  // what the dialog shows, relative to the host directory; null: no dialog
    const char* directory;  // passed to StartDownloadInDirectory, likewise; null: no start
    bool deleted;           // the saved file and its partial file are gone
  };
  // An empty string and null differ here: "" means the host directory itself, null means no dialog
  // or no start. "Continue" skips the dialog and uses the saved file's folder, "again" opens it on
  // that folder. The files are deleted even in the row where the dialog is then cancelled, because
  // deletion comes first.
  const Row rows[] = {
      {"nothing before", Earlier::kNone, 0, true, "\\Download", "\\Download", false},
      {"nothing before, dialog cancelled", Earlier::kNone, 0, false, "\\Download", nullptr, false},
      {"an entry whose files are gone", Earlier::kEntryOnly, 0, true, "\\Saved\\", "\\Saved\\",
       false},
      {"an entry without a folder", Earlier::kEntryWithoutFolder, 0, true, "\\Download",
       "\\Download", false},
      {"saved file, continue", Earlier::kSaved, 1, true, nullptr, "\\Saved", false},
      {"saved file, again", Earlier::kSaved, 2, true, "\\Saved", "\\Saved", true},
      {"saved file, again, dialog cancelled", Earlier::kSaved, 2, false, "\\Saved", nullptr, true},
      {"saved file, cancel", Earlier::kSaved, 3, true, nullptr, nullptr, false},
      {"held by the service, continue", Earlier::kHeld, 1, true, nullptr, "", false},
      {"held by the service, again", Earlier::kHeld, 2, true, "", "", false},
  };
  std::vector<std::u16string> deletions;
  // The wrapper notes each deletion in the same recorder that logs the dialog, which makes their
  // order visible. The real function is copied into the capture before the override takes effect;
  // calling through the table from inside would call the wrapper again.
  ScopedOverride<std::function<bool(const char16_t*)>> deleting(
      &platform::Operations::removeFile, [&, real = SeamTable().removeFile](const char16_t* path) {
        host.recorder().Record(host.recorder().Call("Platform.RemoveFile", path));
        return real(path);
      });
  int game = 0;
  for (const Row& row : rows) {
    const std::u16string name = u"Game" + support::FromUtf8(std::to_string(++game));
    shown().clear();
    starts().clear();
    downloads().held.clear();
    host.state<hostsim::UiState>().runs.clear();
    host.recorder().Clear();
    WriteLocations("");
    const std::string saved = hostDir().string() + "\\Saved\\y.exe";
    // The Saved folder is not emptied between rows, so the kEntryOnly row has to stay ahead of the
    // kSaved rows; after them its files would exist and a prompt would show.
    if (row.earlier == Earlier::kEntryOnly || row.earlier == Earlier::kSaved) {
      WriteLocations("y.exe=" + saved + "\r\n");
    }
    if (row.earlier == Earlier::kEntryWithoutFolder) WriteLocations("y.exe=C:y.exe\r\n");
    if (row.earlier == Earlier::kSaved) {
      WriteFile("Saved/y.exe", "y");
      WriteFile("Saved/y.exe.tdl", "part");
    }
    if (row.earlier == Earlier::kHeld) downloads().held.insert(u"http://a/y.exe");
    choices().assign({row.choice});
    // One click is scripted for every row, even where no dialog is expected; assign drops the
    // unused one before the next row.
    host.state<hostsim::UiState>().actions.assign({hostsim::UserAction::Click(
        row.dialogStarts ? hostsim::kStartButtonId : hostsim::kCancelButtonId)});

    // The value is 7 here and 1 in later tests, and both make the game ask for a directory.
    Request(twoUrls, "[Public]\r\nIsMosk=7\r\n", name.c_str());

    // Choice 0 stands for "no prompt" in this table, not for a closed prompt as in the table
    // above.
    EXPECT_EQ(shown().size(), row.choice != 0 ? 1u : 0u) << row.what;
    const std::vector<hostsim::ModalRun>& runs = host.state<hostsim::UiState>().runs;
    if (row.pathBox == nullptr) {
      EXPECT_THAT(runs, IsEmpty()) << row.what;
    } else {
      ASSERT_EQ(runs.size(), 1u) << row.what;
      EXPECT_EQ(runs[0].pathBox, HostDir() + support::FromUtf8(row.pathBox)) << row.what;
    }
    if (row.directory == nullptr) {
      EXPECT_THAT(starts(), IsEmpty()) << row.what;
    } else {
      ASSERT_EQ(starts().size(), 1u) << row.what;
      EXPECT_TRUE(starts()[0].inDirectory) << row.what;
      EXPECT_EQ(starts()[0].directory, HostDir() + support::FromUtf8(row.directory)) << row.what;
      EXPECT_EQ(std::tie(starts()[0].a, starts()[0].b, starts()[0].c), std::make_tuple(0, 1, 0))
          << row.what;
      EXPECT_THAT(starts()[0].urls, ElementsAre(u"http://a/y.exe", u"http://b/x.exe")) << row.what;
    }
    if (row.earlier == Earlier::kSaved) {
      EXPECT_EQ(std::filesystem::exists(hostDir() / "Saved" / "y.exe"), !row.deleted) << row.what;
      EXPECT_EQ(std::filesystem::exists(hostDir() / "Saved" / "y.exe.tdl"), !row.deleted)
          << row.what;
    }
    // Both files go before the dialog opens.
    const std::vector<std::string>& lines = host.recorder().Lines();
    // Reduces the log to deletions and dialogs. A "saved file, again" row must give delete,
    // delete, dialog; for the other rows only the absence of deletions matters.
    std::vector<std::string> order;
    for (const std::string& line : lines) {
      if (line.starts_with("Platform.RemoveFile(")) order.push_back("delete");
      if (line.find(".DoModal(") != std::string::npos) order.push_back("dialog");
    }
    if (row.deleted) {
      EXPECT_THAT(order, ElementsAre("delete", "delete", "dialog")) << row.what;
    } else {
      EXPECT_EQ(std::count(order.begin(), order.end(), "delete"), 0) << row.what;
    }
  }
}

TEST_F(DownloadByUrlsTest, ADriveRelativeSavedPathNamesNoDownload) {
  // A drive letter and a file name: the current directory would decide which file that is, so
  // it names none. No prompt; the dialog proposes its default; the file stays.
  const std::filesystem::path root = hostDir().parent_path();
  ScopedCurrentDirectory there(root);
  // On POSIX a colon is an ordinary character, so this creates a file literally named C:y.exe in
  // the current directory. Opening the saved path as it stands would find it.
  if (support::kPosixPaths) std::ofstream(root / "C:y.exe") << "y";
  WriteLocations("y.exe=C:y.exe\r\n");
  // "Download again" is scripted although no prompt is expected: if one did appear, this choice
  // would lead to deletion, so the surviving file is a real check.
  choices().assign({2});
  host.state<hostsim::UiState>().actions.assign(
      {hostsim::UserAction::Click(hostsim::kCancelButtonId)});
  Request(twoUrls, "[Public]\r\nIsMosk=1\r\n");
  EXPECT_THAT(shown(), IsEmpty());
  ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
  EXPECT_EQ(host.state<hostsim::UiState>().runs[0].pathBox, HostDir() + u"\\Download");
  if (support::kPosixPaths) {
    EXPECT_TRUE(std::filesystem::exists(root / "C:y.exe"));
  }
}

// Under a host directory so long that the download-location file's name would be cut, there is
// no record: not the file that the cut names, planted here with an entry for the installer.
TEST_F(DownloadByUrlsTest, ALocationFileWhoseNameDoesNotFitIsNoRecord) {
  // 240 units: "config\Dynamic\mosk.ini" joined to it would be cut to "config\Dynamic\mos".
  const std::size_t base = HostDir().size();
  ASSERT_LT(base + 2, 240u);
  const std::filesystem::path longDir = hostDir() / std::string(240 - base - 1, 'd');
  std::filesystem::create_directories(longDir / "config" / "Dynamic");
  std::filesystem::create_directories(longDir / "Downloads");
  std::ofstream(longDir / "Downloads" / "y.exe") << "x";
  std::ofstream(longDir / "config" / "Dynamic" / "mos")
      << "[public]\r\ny.exe=" << (longDir / "Downloads" / "y.exe").string() << "\r\n";
  const std::u16string executable = (longDir / "Lobby").u16string();
  ScopedOverride<std::function<std::u16string()>> there(&platform::Operations::hostExecutablePath,
                                                        [executable] { return executable; });
  ASSERT_EQ(host::GetHostDirectory().size(), 240u);
  Request(twoUrls);
  EXPECT_THAT(shown(), IsEmpty());
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(longDir / "Downloads" / "y.exe"));
}

// A saved file at the root of the file system or of a drive is in that root ("E:\\"), not in
// the drive's current folder ("E:"): continued there, and proposed there by the dialog.
TEST_F(DownloadByUrlsTest, ASavedFileAtARootIsInThatRoot) {
  const std::u16string root = support::kPosixPaths ? u"/" : u"C:\\";
  const std::u16string saved = root + u"y.exe";
  bool there = false;
  ScopedOverride<std::function<bool(const char16_t*)>> exists(
      &platform::Operations::pathExists, [&, real = SeamTable().pathExists](const char16_t* path) {
        return (there && saved == path) || real(path);
      });
  WriteLocations("y.exe=" + support::ToUtf8(saved) + "\r\n");
  // No file there: the dialog proposes the root.
  host.state<hostsim::UiState>().actions.assign(
      {hostsim::UserAction::Click(hostsim::kCancelButtonId)});
  Request(twoUrls, "[Public]\r\nIsMosk=1\r\n");
  EXPECT_THAT(shown(), IsEmpty());
  ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
  EXPECT_EQ(host.state<hostsim::UiState>().runs[0].pathBox, root);
  // The saved file there, continued: in the root.
  there = true;
  choices().assign({1});
  Request(twoUrls, "[Public]\r\nIsMosk=1\r\n");
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_EQ(starts()[0].directory, root);
}

TEST_F(DownloadByUrlsTest, DownloadingAgainDeletesTheHostDirectorysFiles) {
  // A relative saved path: the files of that name under the current directory stay.
  const std::filesystem::path root = hostDir().parent_path();
  ScopedCurrentDirectory there(root);
  std::filesystem::create_directories(root / "Downloads");
  // Decoys at the same relative path under the current directory. They would be the ones deleted
  // if the saved path were not resolved against the host directory.
  std::ofstream(root / "Downloads" / "y.exe") << "elsewhere";
  std::ofstream(root / "Downloads" / "y.exe.tdl") << "elsewhere";
  WriteFile("Downloads/y.exe", "y");
  WriteFile("Downloads/y.exe.tdl", "part");
  WriteLocations("y.exe=Downloads\\y.exe\r\n");
  choices().assign({2});
  host.state<hostsim::UiState>().actions.assign(
      {hostsim::UserAction::Click(hostsim::kCancelButtonId)});
  Request(twoUrls, "[Public]\r\nIsMosk=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "Downloads" / "y.exe"));
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "Downloads" / "y.exe.tdl"));
  EXPECT_TRUE(std::filesystem::exists(root / "Downloads" / "y.exe"));
  EXPECT_TRUE(std::filesystem::exists(root / "Downloads" / "y.exe.tdl"));
  ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
  // The dialog shows the resolved folder, not the relative text of the entry.
  EXPECT_EQ(host.state<hostsim::UiState>().runs[0].pathBox, HostDir() + u"\\Downloads");
}

// Downloading again makes the saved file, then its partial file, normal, and only then deletes
// the saved file, then the partial file: read-only files go too, where a deletion of a
// read-only file fails (Windows). The saved file bears the installer's name, in a folder that
// the user chose.
TEST_F(DownloadByUrlsTest, DownloadingAgainMakesBothFilesNormalThenDeletesThemInOrder) {
  namespace fs = std::filesystem;
  const fs::path saved = hostDir() / "My Games" / "y.exe";
  const fs::path partial = hostDir() / "My Games" / "y.exe.tdl";
  WriteFile("My Games/y.exe", "y");
  WriteFile("My Games/y.exe.tdl", "part");
  for (const fs::path& file : {saved, partial}) {
    // All three write bits are cleared, so both files begin as read-only and the first two log
    // entries can show it.
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  auto state = [](const fs::path& file) {
    if (!fs::exists(file)) return "gone";
    const bool writable =
        (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
    return writable ? "writable" : "read-only";
  };
  std::vector<std::string> calls;
  std::error_code ignored;  // a file that is gone is equivalent to none
  // Has to run before the real operation, since it logs the file's state at that moment; called
  // after a deletion it would say "gone". Files are told apart by identity, not spelling, so
  // slashes or backslashes in the path make no difference.
  auto describe = [&](const char* operation, const char16_t* path) {
    const fs::path file(std::u16string(support::View(path)));
    const char* which = fs::equivalent(file, saved, ignored)     ? "saved"
                        : fs::equivalent(file, partial, ignored) ? "partial"
                                                                 : "other";
    calls.push_back(std::string(operation) + " " + which + " (" + state(file) + ")");
  };
  // Both overrides write to the same list, which shows the order across the two operations:
  // "delete saved (writable)" after "normal partial" proves that neither deletion began before
  // both files were made normal.
  ScopedOverride<std::function<bool(const char16_t*, std::uint32_t)>> attributes(
      &platform::Operations::setAttributes,
      [&, real = SeamTable().setAttributes](const char16_t* path, std::uint32_t value) {
        describe(value == 128 ? "normal" : "other attributes", path);
        return real(path, value);
      });
  ScopedOverride<std::function<bool(const char16_t*)>> deleting(
      &platform::Operations::removeFile, [&, real = SeamTable().removeFile](const char16_t* path) {
        describe("delete", path);
        return real(path);
      });
  WriteLocations("y.exe=" + saved.string() + "\r\n");
  choices().assign({2});
  host.state<hostsim::UiState>().actions.assign(
      {hostsim::UserAction::Click(hostsim::kCancelButtonId)});
  Request(twoUrls, "[Public]\r\nIsMosk=1\r\n");
  EXPECT_THAT(calls, ElementsAre("normal saved (read-only)", "normal partial (read-only)",
                                 "delete saved (writable)", "delete partial (writable)"));
  EXPECT_FALSE(fs::exists(saved));
  EXPECT_FALSE(fs::exists(partial));
}

TEST_F(DownloadByUrlsTest, ARunningDownloadBlocksItsGameUntilTheServiceReports) {
  Request(twoUrls);
  ASSERT_EQ(starts().size(), 1u);
  const std::uint32_t key = starts()[0].key;
  // Same game, first download still running: this request must end in the message without a start.
  Request(twoUrls);
  ASSERT_EQ(shown().size(), 1u);
  const hostsim::ShownMessage& message = shown()[0];
  EXPECT_EQ(message.form, "ShowMessageBoxEx");
  EXPECT_EQ(message.text, kInProgressText);
  EXPECT_THAT(message.buttons, Optional(std::u16string(u"确定")));
  // Both strings are present but empty here, while the ShowMessageBox form in the first test has
  // none at all.
  EXPECT_THAT(message.string1, Optional(std::u16string()));
  EXPECT_THAT(message.string2, Optional(std::u16string()));
  EXPECT_EQ(message.owner, 0x4242u);
  EXPECT_THAT(message.numbers, ElementsAre(4, 0, 0, 0, 0, 1, 0, 1, 0));
  EXPECT_EQ(starts().size(), 1u);
  // Another game is not blocked.
  Request(twoUrls, "[Public]\r\n", u"Fir");
  EXPECT_EQ(starts().size(), 2u);

  // The service's report clears the mark for this key, so Pine can start again. The total is then
  // three starts (Pine, Fir, Pine) and still one message, from the blocked request.
  downloadService().ReportTaskEnded(0, key);
  Request(twoUrls);
  EXPECT_EQ(starts().size(), 3u);
  EXPECT_EQ(shown().size(), 1u);
}

// A running download is refused before anything else is looked at: neither the download
// service nor the download-location file is asked about an earlier download, whether the
// location file names one (it would be read) or not (the service would be asked).
TEST_F(DownloadByUrlsTest, AGameInProgressIsRefusedBeforeAnEarlierDownloadIsLookedFor) {
  ProfileReadsSeen seen;
  for (const bool located : {false, true}) {
    if (located) WriteLocations("y.exe=" + support::ToUtf8(HostDir()) + "\\y.exe\r\n");
    const std::u16string game = located ? u"Fir" : u"Pine";
    Request(twoUrls, "[Public]\r\n", game.c_str());
    ASSERT_EQ(starts().size(), 1u) << located;
    // From now on the service holds a download of the first URL, as the started one.
    downloads().held.insert(u"http://a/y.exe");
    host.recorder().Clear();
    seen.reads.clear();
    Request(twoUrls, "[Public]\r\n", game.c_str());
    EXPECT_EQ(starts().size(), 1u) << located;
    ASSERT_EQ(shown().size(), 1u) << located;
    EXPECT_EQ(shown()[0].text, kInProgressText) << located;
    EXPECT_THAT(host.recorder().Lines("DownloadService.QueryDownload"), IsEmpty()) << located;
    for (const std::string& read : seen.reads)
      EXPECT_THAT(read, ::testing::Not(::testing::HasSubstr("mosk.ini"))) << located;
    shown().clear();
    starts().clear();
  }
}

TEST_F(DownloadByUrlsTest, ARefusedStartCanBeRepeatedAtOnce) {
  downloads().refuseAll = true;
  Request(twoUrls);
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_EQ(starts()[0].result, 0);
  // The refused attempt is recorded with result 0 but leaves no mark. Otherwise the second request
  // would be blocked, since the service never reports the end of a task it did not take.
  EXPECT_THAT(manager->inProgress(), IsEmpty());
  downloads().refuseAll = false;
  Request(twoUrls);
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_THAT(shown(), IsEmpty());
}

TEST_F(DownloadByUrlsTest, FetchesTheMainWindowBeforeEachMessage) {
  // Three requests, two messages: the empty list is refused, the first filled list starts
  // silently, and the second meets the running download. The silent one must not fetch the window,
  // so four calls remain; 16962 is 0x4242 in decimal.
  Request({});
  Request(twoUrls);
  Request(twoUrls);
  std::vector<std::string> calls;
  for (const std::string& line : host.recorder().Lines()) {
    if (line.starts_with("MainWindow.") || line.starts_with("MessageBox.")) calls.push_back(line);
  }
  EXPECT_THAT(calls, ElementsAre("MainWindow.GetWindowHandle() -> 16962",
                                 ::testing::StartsWith("MessageBox.ShowMessageBox("),
                                 "MainWindow.GetWindowHandle() -> 16962",
                                 ::testing::StartsWith("MessageBox.ShowMessageBoxEx(")));
  // Without a main window the messages have no owner.
  host.faults().RemoveGlobal(host::kMainWindowService);
  shown().clear();
  Request({});
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].owner, 0u);
}

TEST_F(DownloadByUrlsTest, ARelativeSavedPathIsTheHostDirectorysFile) {
  // The same relative path names other files under the current directory; they do not count.
  const std::filesystem::path root = hostDir().parent_path();
  ScopedCurrentDirectory there(root);
  std::filesystem::create_directories(root / "Downloads");
  // Only the current directory has this file at first, so the first request must start without a
  // prompt. Once the host directory has one too, the same entry counts as an earlier download.
  std::ofstream(root / "Downloads" / "y.exe") << "elsewhere";
  WriteLocations("y.exe=Downloads\\y.exe\r\n");
  Request(twoUrls);
  EXPECT_THAT(shown(), IsEmpty());
  EXPECT_EQ(starts().size(), 1u);

  WriteFile("Downloads/y.exe", "y");
  choices().assign({1});
  // Another game, because Pine is in progress since the first request and would get the
  // in-progress message instead of the choice.
  Request(twoUrls, "[Public]\r\n", u"Fir");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].form, "ShowChoiceBox");
}

TEST_F(DownloadByUrlsTest, MemoryThatCannotBeHadEndsTheRequestQuietly) {
  // Fail each allocation of the request in turn, until one run meets no failure.
  for (int n = 1;; ++n) {
    shown().clear();
    starts().clear();
    downloads().queries.clear();
    host.recorder().Clear();
    host.faults().FailAllocate(n);
    Request(twoUrls);
    const bool failed =
        !host.recorder().Lines("Allocator.Allocate").empty() &&
        std::any_of(host.recorder().Lines().begin(), host.recorder().Lines().end(),
                    [](const std::string& line) {
                      return line.starts_with("Allocator.Allocate") && line.ends_with("-> null");
                    });
    if (!failed) {
      EXPECT_EQ(n, 4) << "an array and two copies";
      EXPECT_EQ(starts().size(), 1u);
      break;
    }
    EXPECT_THAT(starts(), IsEmpty()) << n;
    EXPECT_THAT(shown(), IsEmpty()) << n;
    // No query either: the URL array is complete before the service is asked anything.
    EXPECT_THAT(downloads().queries, IsEmpty()) << n;
    // Blocks obtained before the failure are given back. In run 3 those are the array and the
    // first copy.
    EXPECT_EQ(host.accounting().LiveBlocks(), 0u) << n;
    EXPECT_EQ(host.accounting().LiveObjects("MessageBox"), 0u) << n;
    EXPECT_THAT(host.Problems(/*atEnd=*/false), IsEmpty()) << n;
    // Only a run without a failure leaves the loop, so this bound stops the test if allocation
    // failures never end.
    ASSERT_LT(n, 10);
  }
}

TEST_F(DownloadByUrlsTest, WithoutADownloadServiceTheRequestEndsQuietly) {
  host.faults().RemoveGlobal(host::kDownloadService);
  Manager alone = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
  ASSERT_EQ(alone->SetLogicFactory(&host.logicFactory()), 1);
  host.recorder().Clear();
  const std::u16string path = WriteConfig(u"Pine", "[Public]\r\n");
  alone->DownloadFileByURLs(path.c_str(), u"Pine", twoUrls);
  EXPECT_THAT(shown(), IsEmpty());
  EXPECT_EQ(host.recorder().Lines("Allocator.Allocate").size(), 3u);
  EXPECT_EQ(host.recorder().Lines("Allocator.Free").size(), 3u);
}

}  // namespace
}  // namespace durvex::testing
