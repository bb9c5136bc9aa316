// Which file "download again" may make writable and delete: only a regular file with one name
// whose name is the installer's, at a saved path that resolves whole. Whatever else the
// download-location file names is offered as the lookup finds it, and stays as it is, read-only
// mark included.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "download/download_fixture.h"
#include "hostsim/ui/controls.h"
#include "support/utf.h"

namespace durvex::testing {
namespace {

using ::testing::IsEmpty;

class EarlierDownloadTest : public DownloadTest {
 protected:
  // "Download again" of y.exe for a game that picks its directory; the dialog is cancelled.
  void DownloadAgain() {
    choices().assign({2});
    host.state<hostsim::UiState>().actions.assign(
        {hostsim::UserAction::Click(hostsim::kCancelButtonId)});
    const std::u16string path = WriteConfig(u"Pine", "[Public]\r\nIsMosk=1\r\n");
    manager->DownloadFileByURLs(path.c_str(), u"Pine", {u"http://a/y.exe"});
  }

  // A read-only file with `bytes`, outside or inside the host directory.
  static void Victim(const std::filesystem::path& file, const std::string& bytes = "victim") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << bytes;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  }
  static bool IsReadOnly(const std::filesystem::path& file) {
    return (std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write) ==
           std::filesystem::perms::none;
  }

  const std::filesystem::path root = hostDir().parent_path();
};

TEST_F(EarlierDownloadTest, WhatTheEntryNamesIsNoDownloadUnlessItIsTheInstallersFile) {
  struct Row {
    const char* what;
    std::string entry;                           // the value of y.exe in the download-location file
    std::vector<std::filesystem::path> victims;  // must stay, read-only
    bool prompted;                               // something stands there: the prompt shows
  };
  const std::filesystem::path elsewhere = root / "elsewhere" / "victim.doc";
  std::vector<Row> rows = {
      {"another file, absolute",
       elsewhere.string(),
       {elsewhere, elsewhere.string() + ".tdl"},
       true},
      {"another file, relative",
       "..\\elsewhere\\victim.doc",
       {elsewhere, elsewhere.string() + ".tdl"},
       true},
      // As long as the installer's name, one letter off: "y.exe" against "z.exe".
      {"another file of a name as long",
       (root / "elsewhere" / "z.exe").string(),
       {root / "elsewhere" / "z.exe", (root / "elsewhere" / "z.exe").string() + ".tdl"},
       true},
      {"a directory of the installer's name",
       hostDir().string() + "/Dir/y.exe",
       {hostDir() / "Dir" / "y.exe" / "inside", hostDir() / "Dir" / "y.exe.tdl"},
       true},
  };
  std::filesystem::create_directories(hostDir() / "Dir" / "y.exe");
  if (support::kPosixPaths) {
    // Forms that the current directory would decide: they name no file here.
    rows.push_back({"a drive path", "C:\\Temp\\y.exe", {root / "C:" / "Temp" / "y.exe"}, false});
    rows.push_back(
        {"a drive-relative path", "C:y.exe", {root / "C:y.exe", root / "C:y.exe.tdl"}, false});
    rows.push_back({"a network path", "\\\\server\\y.exe", {}, false});
    // A link of the installer's name leads to any file.
    std::filesystem::create_directories(hostDir() / "Links");
    Victim(root / "linked" / "victim.doc");
    std::filesystem::create_symlink(root / "linked" / "victim.doc", hostDir() / "Links" / "y.exe");
    rows.push_back({"a link to another file",
                    "Links\\y.exe",
                    {root / "linked" / "victim.doc", hostDir() / "Links" / "y.exe"},
                    true});
    // A second name of another file.
    std::filesystem::create_directories(hostDir() / "Hard");
    Victim(root / "named" / "victim.doc");
    std::filesystem::create_hard_link(root / "named" / "victim.doc", hostDir() / "Hard" / "y.exe");
    rows.push_back({"a second name of another file",
                    "Hard\\y.exe",
                    {root / "named" / "victim.doc", hostDir() / "Hard" / "y.exe"},
                    true});
  } else {
    rows.push_back({"another file on another drive", "C:\\Temp\\victim.exe", {}, false});
    rows.push_back({"a drive-relative path", "C:y.exe", {}, false});
  }
  ScopedCurrentDirectory there(root);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const std::filesystem::path& victim : row.victims) {
      if (!std::filesystem::exists(victim)) Victim(victim);
    }
    shown().clear();
    host.state<hostsim::UiState>().runs.clear();
    WriteLocations("y.exe=" + row.entry + "\r\n");
    DownloadAgain();
    EXPECT_EQ(shown().size(), row.prompted ? 1u : 0u);
    ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
    for (const std::filesystem::path& victim : row.victims) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(victim)))
          << victim.string();
      if (!std::filesystem::is_symlink(victim) && !std::filesystem::is_directory(victim)) {
        EXPECT_TRUE(IsReadOnly(victim)) << victim.string();
      }
    }
  }
}

// A download saved in any folder of the user's choice is still offered and deleted, its name
// matched without regard to case.
TEST_F(EarlierDownloadTest, TheInstallersFileAnywhereIsTheDownload) {
  const std::filesystem::path saved = root / "Chosen" / "Y.EXE";
  Victim(saved, "saved");
  Victim(root / "Chosen" / "Y.EXE.tdl", "partial");
  WriteLocations("y.exe=" + saved.string() + "\r\n");
  DownloadAgain();
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_FALSE(std::filesystem::exists(root / "Chosen" / "Y.EXE.tdl"));
}

// A saved path whose resolution would be cut to 259 units names another file: the one that the
// cut path names is not a download, however it is named.
TEST_F(EarlierDownloadTest, ASavedPathThatDoesNotResolveWholeIsNone) {
  // host\Dl\<pad>\y.exe is exactly 259 units; the entry goes on past it.
  const std::size_t pad = 259 - HostDir().size() - std::string("\\Dl\\\\y.exe").size();
  const std::string padding(pad, 'p');
  const std::filesystem::path cutFile = hostDir() / "Dl" / padding / "y.exe";
  Victim(cutFile);
  Victim(hostDir() / "Dl" / padding / "y.exe.tdl");
  ASSERT_EQ(support::FromUtf8(cutFile.string()).size(), 259u);
  WriteLocations("y.exe=Dl\\" + padding + "\\y.exe\\more\\y.exe\r\n");
  DownloadAgain();
  EXPECT_THAT(shown(), IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(cutFile));
  EXPECT_TRUE(IsReadOnly(cutFile));
}

// The entry is read into 260 units: one that fills them (259 units) may have been cut, and the
// cut text may name the installer's file where the entry names another ("…\\y.exe.v2").
TEST_F(EarlierDownloadTest, AnEntryThatFillsItsBufferIsNoDownload) {
  struct Row {
    std::size_t units;  // of the path to y.exe
    const char* more;   // what the entry holds after it
    bool download;      // y.exe is the earlier download, offered and deleted
  };
  const Row rows[] = {{258, "", true}, {259, "", false}, {259, ".v2", false}};
  int folder = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.units << " units and \"" << row.more << "\"");
    const std::size_t pad = row.units - HostDir().size() - std::string("\\Dl\\\\y.exe").size();
    // A folder of its own for each row, as long as "Dl".
    const std::filesystem::path file =
        hostDir() / ("D" + std::to_string(++folder)) / std::string(pad, 'p') / "y.exe";
    ASSERT_EQ(support::FromUtf8(file.string()).size(), row.units);
    Victim(file);
    shown().clear();
    WriteLocations("y.exe=" + file.string() + row.more + "\r\n");
    DownloadAgain();
    EXPECT_EQ(shown().size(), row.download ? 1u : 0u);
    EXPECT_EQ(std::filesystem::exists(file), !row.download);
  }
}

// A saved file whose partial-file name does not fit: the saved file is the download, but what
// the cut partial-file name would name stays.
TEST_F(EarlierDownloadTest, APartialFileNameThatDoesNotFitIsNotDeleted) {
  // Saved path of 257 units: "%s.tdl" cut to 259 units ends in ".t".
  const std::size_t pad = 257 - HostDir().size() - std::string("\\Dl\\\\y.exe").size();
  const std::filesystem::path folder = hostDir() / "Dl" / std::string(pad, 'p');
  Victim(folder / "y.exe", "saved");
  Victim(folder / "y.exe.t");
  WriteLocations("y.exe=Dl\\" + std::string(pad, 'p') + "\\y.exe\r\n");
  DownloadAgain();
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder / "y.exe"));
  EXPECT_TRUE(std::filesystem::exists(folder / "y.exe.t"));
  EXPECT_TRUE(IsReadOnly(folder / "y.exe.t"));
}

// Beside a saved file that is the download, only a regular file counts as its partial file: a
// directory of that name stays, and so do a link of that name and the file it leads to, its
// read-only mark included.
TEST_F(EarlierDownloadTest, APartialFileNameThatIsNoRegularFileIsLeftAsItIs) {
  struct Row {
    const char* what;
    std::filesystem::path folder;  // holds the saved y.exe and the y.exe.tdl of the row
    std::vector<std::filesystem::path> stay;
  };
  std::vector<Row> rows = {{"a directory", root / "AsDirectory", {}}};
  std::filesystem::create_directories(root / "AsDirectory" / "y.exe.tdl");
  rows[0].stay = {root / "AsDirectory" / "y.exe.tdl"};
  Victim(root / "AsDirectory" / "y.exe.tdl" / "inside");
  rows[0].stay.push_back(root / "AsDirectory" / "y.exe.tdl" / "inside");
  if (support::kPosixPaths) {
    Victim(root / "linked" / "victim.doc");
    std::filesystem::create_directories(root / "AsLink");
    std::filesystem::create_symlink(root / "linked" / "victim.doc", root / "AsLink" / "y.exe.tdl");
    rows.push_back({"a link",
                    root / "AsLink",
                    {root / "AsLink" / "y.exe.tdl", root / "linked" / "victim.doc"}});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Victim(row.folder / "y.exe", "saved");
    shown().clear();
    WriteLocations("y.exe=" + (row.folder / "y.exe").string() + "\r\n");
    DownloadAgain();
    EXPECT_EQ(shown().size(), 1u) << "the saved file is the earlier download";
    EXPECT_FALSE(std::filesystem::exists(row.folder / "y.exe"));
    for (const std::filesystem::path& kept : row.stay) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept))) << kept.string();
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(kept))) {
        EXPECT_TRUE(IsReadOnly(kept)) << kept.string();
      }
    }
  }
}

}  // namespace
}  // namespace durvex::testing
