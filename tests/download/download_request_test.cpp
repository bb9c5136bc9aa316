// The download request: the game name from the configuration path, the URL set by TopKey.
#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "download/download_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DownloadRequestTest : public DownloadTest {};

TEST_F(DownloadRequestTest, NamesTheGameAfterItsFileUpToTheFirstDot) {
  // The host directory with forward slashes only.
  std::u16string slashed = HostDir();
  std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
  struct Row {
    std::u16string path;
    std::filesystem::path file;  // the same file
    const char16_t* name;
  };
  std::vector<Row> rows = {
      {HostDir() + u"\\Temp\\abc.cfg", hostDir() / "Temp" / "abc.cfg", u"abc"},
      {HostDir() + u"\\Temp\\abd.old.cfg", hostDir() / "Temp" / "abd.old.cfg", u"abd"},
      {slashed + u"/Temp/xyz.cfg", hostDir() / "Temp" / "xyz.cfg", u"xyz"},
      // The last backslash wins over a later forward slash.
      {HostDir() + u"\\v1.2/pqr.cfg", hostDir() / "v1.2" / "pqr.cfg", u"v1"},
      // Without a separator the whole path is taken, relative to the host directory.
      {u"fir.v2.cfg", hostDir() / "fir.v2.cfg", u"fir"},
  };
  // Paths with a drive letter are absolute: on POSIX they name no file, and the files that the
  // current directory holds under those names are never read.
  const std::filesystem::path root = hostDir().parent_path();
  std::optional<ScopedCurrentDirectory> there;
  if (support::kPosixPaths) {
    there.emplace(root);
    for (const auto& [path, file] :
         {std::pair{u"C:\\lobby\\Temp\\oak.cfg", root / "C:" / "lobby" / "Temp" / "oak.cfg"},
          std::pair{u"d:/games/elm.cfg", root / "d:" / "games" / "elm.cfg"}}) {
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << "[Public]\nTopKey=Planted\nDownURL=http://a/setup.exe\n";
      manager->LoadDownloadUrls(path);
      manager->DownloadExternalGame(path);
    }
    EXPECT_THAT(starts(), IsEmpty());
  }
  int game = 0;
  for (const Row& row : rows) {
    starts().clear();
    const std::string topKey = "Top" + std::to_string(++game);
    std::filesystem::create_directories(row.file.parent_path());
    std::ofstream(row.file) << "[Public]\nTopKey=" << topKey << "\nDownURL=http://a/setup.exe\n";
    manager->LoadDownloadUrls(row.path.c_str());
    manager->DownloadExternalGame(row.path.c_str());
    ASSERT_EQ(starts().size(), 1u) << support::ToUtf8(row.path);
    EXPECT_EQ(starts()[0].name, row.name) << support::ToUtf8(row.path);
  }
}

// A configuration path names its file only when it resolves whole: a file name that the join
// with the host directory would cut (at 259 units and beyond, as at 260) reads nothing and
// downloads nothing, not the file that the cut names (written here, with a URL); the longest
// name that resolves whole is read, and is the game's name.
TEST_F(DownloadRequestTest, AFileNameThatDoesNotResolveWholeDownloadsNothing) {
  const std::size_t room = 259 - (HostDir().size() + 1);  // what the resolved path keeps of it
  WriteFile(std::string(room, 'n'), "[Public]\nTopKey=Long\nDownURL=http://a/setup.exe\n");
  struct Row {
    std::size_t units;
    bool downloads;
  };
  const Row rows[] = {{room, true}, {room + 1, false}, {259, false}, {260, false}, {300, false}};
  for (const Row& row : rows) {
    starts().clear();
    const std::u16string path(row.units, u'n');
    manager->LoadDownloadUrls(path.c_str());
    manager->DownloadExternalGame(path.c_str());
    if (!row.downloads) {
      EXPECT_THAT(starts(), IsEmpty()) << row.units;
      continue;
    }
    ASSERT_EQ(starts().size(), 1u) << row.units;
    EXPECT_EQ(starts()[0].name, path) << row.units;
    EXPECT_THAT(starts()[0].urls, ElementsAre(u"http://a/setup.exe")) << row.units;
    for (std::uint32_t key : manager->inProgress())
      downloadService().ReportTaskEnded(0, key);
  }
}

TEST_F(DownloadRequestTest, FindsTheUrlSetByItsExactTopKey) {
  const std::u16string pine =
      WriteConfig(u"Pine", "[Public]\nTopKey=Soft\\Pine\nDownURL=http://pine/setup.exe\n");
  manager->LoadDownloadUrls(pine.c_str());
  // A second game with the same TopKey uses the set stored for the first.
  const std::u16string fir =
      WriteConfig(u"Fir", "[Public]\nTopKey=Soft\\Pine\nDownURL=http://fir/setup.exe\n");
  manager->LoadDownloadUrls(fir.c_str());
  manager->DownloadExternalGame(fir.c_str());
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_EQ(starts()[0].name, u"Fir");
  EXPECT_THAT(starts()[0].urls, ElementsAre(u"http://pine/setup.exe"));

  // A TopKey that differs in letter case finds nothing, and nothing is said.
  host.log().Clear();
  const std::u16string oak =
      WriteConfig(u"Oak", "[Public]\nTopKey=SOFT\\PINE\nDownURL=http://oak/setup.exe\n");
  manager->DownloadExternalGame(oak.c_str());
  EXPECT_THAT(LogTexts(), ElementsAre("DownloadExternalGame()"));
  EXPECT_EQ(starts().size(), 1u);
  EXPECT_THAT(shown(), IsEmpty());
}

}  // namespace
}  // namespace durvex::testing
