// The download request: the game name from the configuration path, the URL set by TopKey.
#include <gmock/gmock.h>

#include <fstream>

#include "download/download_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DownloadRequestTest : public DownloadTest {};

TEST_F(DownloadRequestTest, NamesTheGameAfterItsFileUpToTheFirstDot) {
  // Paths with a drive letter are absolute: they name files under the current directory here.
  const std::filesystem::path root = hostDir().parent_path();
  ScopedCurrentDirectory there(root);
  struct Row {
    const char16_t* path;
    const char* file;  // the same file, under `root`
    const char16_t* name;
  };
  const Row rows[] = {
      {u"C:\\lobby\\Temp\\abc.cfg", "C:/lobby/Temp/abc.cfg", u"abc"},
      {u"C:\\lobby\\Temp\\abd.old.cfg", "C:/lobby/Temp/abd.old.cfg", u"abd"},
      {u"d:/games/xyz.cfg", "d:/games/xyz.cfg", u"xyz"},
      // The last backslash wins over a later forward slash.
      {u"C:\\lobby\\v1.2/pqr.cfg", "C:/lobby/v1.2/pqr.cfg", u"v1"},
      // Without a separator the whole path is taken, relative to the host directory.
      {u"fir.v2.cfg", "host/fir.v2.cfg", u"fir"},
  };
  int game = 0;
  for (const Row& row : rows) {
    starts().clear();
    const std::string topKey = "Top" + std::to_string(++game);
    const std::filesystem::path file = root / row.file;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "[Public]\nTopKey=" << topKey << "\nDownURL=http://a/setup.exe\n";
    manager->LoadDownloadUrls(row.path);
    manager->DownloadExternalGame(row.path);
    ASSERT_EQ(starts().size(), 1u) << support::ToUtf8(row.path);
    EXPECT_EQ(starts()[0].name, row.name) << support::ToUtf8(row.path);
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
