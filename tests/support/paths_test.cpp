#include "support/paths.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "common/host_test.h"
#include "support/utf.h"

namespace durvex::support {
namespace {

class PathsTest : public testing::HostTest {
 protected:
  // The host executable at a Windows path, as on a real host.
  testing::ScopedOverride<std::function<std::u16string()>> AtLobbyExe() {
    return {&platform::Operations::hostExecutablePath, [] { return u"C:\\Lobby\\Lobby.exe"; }};
  }
};

TEST_F(PathsTest, HostDirectoryIsTheExecutablesDirectory) {
  EXPECT_EQ(GetHostDirectory(), HostDir());
  auto lobby = AtLobbyExe();
  EXPECT_EQ(GetHostDirectory(), u"C:\\Lobby");
}

TEST_F(PathsTest, RelativePaths) {
  struct Row {
    const char16_t* path;
    bool relative;
  };
  const Row rows[] = {
      {nullptr, true},
      {u"C:\\Games\\a.exe", false},
      {u"\\\\server\\share\\a.exe", false},
      {u"a:b", false},
      {u"\\Temp", true},
      {u"Games\\a.exe", true},
      {u"", true},
      // A rooted POSIX path; on Windows a path from the current drive's root, as "\\Temp".
      {u"/opt/lobby/a.exe", !platform::kSlashRootedPaths},
      {u"games/a.exe", true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(IsRelativePath(row.path), row.relative)
        << (row.path != nullptr ? ToUtf8(row.path) : "null");
  }
}

TEST_F(PathsTest, HostRelativePathJoinsWithOneBackslash) {
  auto lobby = AtLobbyExe();
  char16_t out[260];
  ASSERT_EQ(MakeHostRelativePath(u"Temp", out, 260), 1);
  EXPECT_EQ(std::u16string(out), u"C:\\Lobby\\Temp");
  ASSERT_EQ(MakeHostRelativePath(u"\\Temp", out, 260), 1);
  EXPECT_EQ(std::u16string(out), u"C:\\Lobby\\Temp");
}

TEST_F(PathsTest, HostRelativePathCutsToItsCapacity) {
  auto lobby = AtLobbyExe();
  char16_t out[12];
  std::fill(std::begin(out), std::end(out), u'#');
  EXPECT_EQ(MakeHostRelativePath(u"Temp", out, 1), 0);
  EXPECT_EQ(MakeHostRelativePath(nullptr, out, 260), 0);
  EXPECT_EQ(MakeHostRelativePath(u"Temp", nullptr, 260), 0);
  EXPECT_EQ(out[0], u'#');
  ASSERT_EQ(MakeHostRelativePath(u"Temp", out, 11), 1);
  EXPECT_EQ(std::u16string(out), u"C:\\Lobby\\T");
  EXPECT_EQ(out[11], u'#');
}

TEST_F(PathsTest, SafeCopyRefusesASourceThatDoesNotFit) {
  char16_t dst[261];
  std::fill(std::begin(dst), std::end(dst), u'#');
  const std::u16string fits(259, u'a');
  const std::u16string tooLong(260, u'b');
  EXPECT_EQ(SafeCopy(dst, 260, tooLong.c_str()), 0);
  EXPECT_EQ(dst[0], u'#');
  EXPECT_EQ(SafeCopy(dst, 260, fits.c_str()), 1);
  EXPECT_EQ(std::u16string(dst), fits);
  EXPECT_EQ(dst[260], u'#');
  EXPECT_EQ(SafeCopy(dst, 0, u""), 0);
  EXPECT_EQ(SafeCopy(nullptr, 260, u"a"), 0);
  EXPECT_EQ(SafeCopy(dst, 260, nullptr), 0);
  EXPECT_EQ(SafeCopy(dst, 1, u""), 1);
  EXPECT_EQ(dst[0], 0);
}

TEST_F(PathsTest, AbsolutePathCopiesAnAbsoluteAndResolvesARelative) {
  auto lobby = AtLobbyExe();
  char16_t out[260];
  ASSERT_EQ(MakeAbsolutePath(u"D:\\Games\\Pine.exe", out, 260), 1);
  EXPECT_EQ(std::u16string(out), u"D:\\Games\\Pine.exe");
  ASSERT_EQ(MakeAbsolutePath(u"Games\\Pine.exe", out, 260), 1);
  EXPECT_EQ(std::u16string(out), u"C:\\Lobby\\Games\\Pine.exe");
  EXPECT_EQ(MakeAbsolutePath(u"D:\\Games\\Pine.exe", out, 10), 0);
}

TEST_F(PathsTest, EnsureDirectoryCreatesMissingParents) {
  EXPECT_EQ(EnsureDirectory(u"Temp"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(hostDir() / "Temp"));
  EXPECT_EQ(EnsureDirectory(u"Temp"), 1);
  EXPECT_EQ(EnsureDirectory(u"config\\Dynamic\\deep"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(hostDir() / "config" / "Dynamic" / "deep"));
}

TEST_F(PathsTest, EnsureDirectoryFailsWhenAParentCannotBeMade) {
  WriteFile("blocker", "a file where a directory would go");
  EXPECT_EQ(EnsureDirectory(u"blocker\\child\\grandchild"), 0);
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "blocker" / "child"));
  // Something of that name exists, even a file: nothing to do.
  EXPECT_EQ(EnsureDirectory(u"blocker"), 1);
}

}  // namespace
}  // namespace durvex::support
