#include "support/paths.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <span>
#include <vector>

#include "common/host_test.h"
#include "host/host_paths.h"
#include "support/utf.h"

namespace durvex::support {
namespace {

using host::EnsureDirectory;
using host::GetHostDirectory;
using host::MakeAbsolutePath;
using host::MakeHostRelativePath;
using host::ResolveWholePath;
using Executable = testing::ScopedOverride<std::function<std::u16string()>>;

// The host directory of the executable path below: a drive-letter path on Windows, as on a
// real host, and a rooted one on POSIX.
const std::u16string kLobby = support::kPosixPaths ? u"/Lobby" : u"C:\\Lobby";

class PathsTest : public testing::HostTest {
 protected:
  Executable AtLobbyExe() {
    return At(kLobby + (support::kPosixPaths ? u"/" : u"\\") + u"Lobby.exe");
  }
  // Keep the returned object in a named local: the override lasts as long as it does, so a
  // discarded result would leave later calls with the fixture's own executable path.
  static Executable At(std::u16string executable) {
    return {&platform::Operations::hostExecutablePath, [executable] { return executable; }};
  }
  // The directories that EnsureDirectory("Temp") asks for, in order, when nothing exists yet;
  // it must succeed.
  static std::vector<std::u16string> MadeForTemp() {
    // Declared before the overrides, because the recording one holds a reference to it and must
    // not outlive it.
    std::vector<std::u16string> made;
    // With nothing reported as existing, the walk cannot stop early at a directory that is there,
    // so it shows how far up it goes.
    testing::ScopedOverride<std::function<bool(const char16_t*)>> nothingExists(
        &platform::Operations::pathExists, [](const char16_t*) { return false; });
    // Records the request and reports success without touching the disk, so paths such as C:\Lobby
    // can be used on a machine that has no such directory.
    testing::ScopedOverride<std::function<bool(const char16_t*)>> recordMade(
        &platform::Operations::makeDirectory, [&made](const char16_t* path) {
          made.emplace_back(path);
          return true;
        });
    EXPECT_EQ(EnsureDirectory(u"Temp"), 1);
    return made;
  }
};

TEST_F(PathsTest, HostDirectoryIsTheExecutablesDirectory) {
  EXPECT_EQ(GetHostDirectory(), HostDir());
  auto lobby = AtLobbyExe();
  EXPECT_EQ(GetHostDirectory(), kLobby);
}

// An executable path that was cut, or that does not name one file wherever the process stands,
// gives no host directory: nothing is then resolved against it, nor written.
TEST_F(PathsTest, NoHostDirectoryResolvesNothing) {
  // On POSIX a backslash or a colon anywhere in the executable path refuses it, and so does a path
  // that does not start at the root, which includes a drive-letter path.
  const std::u16string posixOnly[] = {u"/opt/a\\b/Lobby", u"/opt/a:b/Lobby",
                                      u"C:\\Lobby\\Lobby.exe", u"Lobby/Lobby"};
  // On Windows "C:Lobby" depends on the current directory of drive C and "Lobby\Lobby.exe" on that
  // of the process, while ":x" at the end names a stream of the file.
  const std::u16string windowsOnly[] = {u"C:Lobby\\Lobby.exe", u"Lobby\\Lobby.exe",
                                        u"C:\\Lobby\\Lobby.exe:x"};
  // These two are refused in both styles: the empty path, and one whose file name alone has 260
  // units, which puts the whole path over the limit of 259.
  std::vector<std::u16string> executables = {
      u"", std::u16string(kLobby + u"\\") + std::u16string(260, u'e')};
  for (const std::u16string& path : support::kPosixPaths
                                        ? std::span<const std::u16string>(posixOnly)
                                        : std::span<const std::u16string>(windowsOnly))
    executables.push_back(path);
  for (const std::u16string& executable : executables) {
    SCOPED_TRACE(ToUtf8(executable));
    auto at = At(executable);
    EXPECT_EQ(GetHostDirectory(), u"");
    char16_t out[260];
    // Filled with a marker so that the zero checked below must come from the failing call: without
    // a host directory MakeHostRelativePath returns 0 and also empties the output.
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(MakeHostRelativePath(u"Temp", out, 260), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(MakeAbsolutePath(u"Temp", out, 260), 0);
    EXPECT_EQ(ResolveWholePath(u"Temp", out, 260), 0);
    EXPECT_EQ(EnsureDirectory(u"Temp"), 0);
  }
  // An executable path of 259 units still has its directory.
  const std::u16string fits = HostDir() + (support::kPosixPaths ? u"/" : u"\\") +
                              std::u16string(259 - HostDir().size() - 1, u'e');
  auto at = At(fits);
  EXPECT_EQ(GetHostDirectory(), HostDir());
}

// The syntax is pure: every build checks both styles.
TEST(PathSyntaxTest, FullyQualifiedPathsInBothStyles) {
  struct Row {
    const char16_t* path;
    bool posix;    // names one file on POSIX
    bool windows;  // and on Windows
  };
  const Row rows[] = {
      {u"/opt/lobby/pine", true, false},
      {u"/opt/lobby\\pine", true, false},
      {u"/opt/a:b", false, false},
      {u"C:\\Games\\pine.exe", false, true},
      {u"c:\\", false, true},
      {u"C:/Games/pine.exe", false, true},
      {u"Z:\\Games/Pine\\pine-game.exe", false, true},
      {u"Z:/Games\\Pine/pine-game.exe", false, true},
      {u"C:pine.exe", false, false},
      {u"C:", false, false},
      {u"C:\\Games\\pine.exe:x", false, false},
      {u"C:/Games/pine.exe:x", false, false},
      {u"Games\\pine.exe:x", false, false},
      {u"1:\\Games\\pine.exe", false, false},
      {u"\\\\server\\share\\pine.exe", false, true},
      {u"\\\\server\\share/Games/pine.exe", false, true},
      {u"\\\\server\\share", false, true},
      {u"\\\\server", false, false},
      {u"\\\\server\\", false, false},
      {u"\\\\\\share\\pine.exe", false, false},
      {u"\\\\server\\share\\a:b", false, false},
      {u"\\\\.\\pipe\\x", false, false},
      {u"\\\\.\\C:\\pine.exe", false, false},
      {u"\\\\?\\C:\\pine.exe", false, true},
      {u"\\\\?\\c:\\", false, true},
      {u"\\\\?\\C:pine.exe", false, false},
      {u"\\\\?\\C:/pine.exe", false, false},
      {u"\\\\?\\C:\\pine.exe:x", false, false},
      {u"\\\\?\\UNC\\server\\share\\pine.exe", false, true},
      {u"\\\\?\\unc\\server\\share", false, true},
      {u"\\\\?\\UNC\\server", false, false},
      {u"\\\\?\\UNC\\server\\share\\a:b", false, false},
      {u"\\\\?\\GLOBALROOT\\Device\\x", false, false},
      {u"\\\\?\\Volume{0}\\pine.exe", false, false},
      {u"\\\\?\\", false, false},
      {u"\\Games\\pine.exe", false, false},
      {u"Games\\pine.exe", false, false},
      {u"", false, false},
      // A device name as the last part names a device, not a file, outside the verbatim forms.
      {u"C:\\Games\\Pine\\COM1", false, false},
      {u"C:\\Games\\Pine\\aux.exe", false, false},
      {u"C:/Games/nul .txt", false, false},
      {u"\\\\server\\share\\LPT3", false, false},
      {u"\\\\?\\C:\\Games\\aux.exe", false, true},
      {u"C:\\NUL\\pine.exe", false, true},
      {u"C:\\Games\\COM10", false, true},
      {u"/opt/aux.exe", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.path));
    EXPECT_EQ(IsFullyQualifiedPath(row.path, PathStyle::kPosix), row.posix);
    EXPECT_EQ(IsFullyQualifiedPath(row.path, PathStyle::kWindows), row.windows);
    EXPECT_EQ(IsFullyQualifiedPath(row.path), kPosixPaths ? row.posix : row.windows);
  }
}

// Which of the Windows forms a path takes; the same in both styles.
TEST(PathSyntaxTest, WindowsForms) {
  struct Row {
    const char16_t* path;
    bool driveRelative, stream, device, unc, verbatim;
  };
  // The forms are not exclusive: "C:pine.exe:x" is both drive-relative and a stream. A colon
  // counts as a stream unless it follows a drive letter, so "1:\pine.exe" has one. A "\\?\" path
  // that leads to neither a drive nor a complete share is a device, as "\\?\UNC\server" shows,
  // while "\\server" without a share takes none of the forms.
  const Row rows[] = {
      {u"C:pine.exe", true, false, false, false, false},
      {u"C:", true, false, false, false, false},
      {u"a:b", true, false, false, false, false},
      {u"C:\\pine.exe", false, false, false, false, false},
      {u"C:/pine.exe", false, false, false, false, false},
      {u"C:pine.exe:x", true, true, false, false, false},
      {u"Games\\pine.exe:x", false, true, false, false, false},
      {u"1:\\pine.exe", false, true, false, false, false},
      {u"\\\\.\\pipe\\x", false, false, true, false, false},
      {u"\\\\?\\GLOBALROOT\\x", false, false, true, false, false},
      {u"\\\\?\\C:\\pine.exe", false, false, false, false, true},
      {u"\\\\?\\C:\\pine.exe:x", false, true, false, false, true},
      {u"\\\\?\\UNC\\server\\share\\x", false, false, false, true, true},
      {u"\\\\?\\UNC\\server", false, false, true, false, false},
      {u"\\\\server\\share\\x", false, false, false, true, false},
      {u"\\\\server", false, false, false, false, false},
      {u"/opt/lobby", false, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.path));
    EXPECT_EQ(IsDriveRelativePath(row.path), row.driveRelative);
    EXPECT_EQ(HasStream(row.path), row.stream);
    EXPECT_EQ(IsDevicePath(row.path), row.device);
    EXPECT_EQ(IsUncPath(row.path), row.unc);
    EXPECT_EQ(IsVerbatimPath(row.path), row.verbatim);
  }
}

// The two rules for "the last separator": the later of '\' and '/' where the file system cuts
// a path, the last '\' before any '/' where the module cuts its own texts.
TEST(PathSyntaxTest, LastSeparatorRules) {
  constexpr std::size_t kNone = std::u16string_view::npos;
  struct Row {
    const char16_t* path;
    std::size_t later;           // LastSeparator
    std::size_t backslashFirst;  // LastBackslashElseSlash
    const char16_t* folder;
    const char16_t* name;
  };
  // In "C:\Games\Pine/pine.exe" the slash at 13 is the later separator and the backslash at 8 the
  // last of its kind, so the two rules differ. Folder and name follow the later one. Without a
  // separator the whole text is the name, drive prefix included, and "/pine" gives the same empty
  // folder as a bare name does.
  const Row rows[] = {
      {u"C:\\Games\\Pine/pine.exe", 13, 8, u"C:\\Games\\Pine", u"pine.exe"},
      {u"C:/Games\\Pine\\pine.exe", 13, 13, u"C:/Games\\Pine", u"pine.exe"},
      {u"d:/games/xyz.cfg", 8, 8, u"d:/games", u"xyz.cfg"},
      {u"https://mirror/a\\b/setup.exe", 18, 16, u"https://mirror/a\\b", u"setup.exe"},
      {u"pine.exe", kNone, kNone, u"", u"pine.exe"},
      {u"C:pine.exe", kNone, kNone, u"", u"C:pine.exe"},
      {u"/pine", 0, 0, u"", u"pine"},
      {u"dir\\", 3, 3, u"dir", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.path));
    EXPECT_EQ(LastSeparator(row.path), row.later);
    EXPECT_EQ(LastBackslashElseSlash(row.path), row.backslashFirst);
    EXPECT_EQ(FolderOf(row.path), std::u16string_view(row.folder));
    EXPECT_EQ(FileNameOf(row.path), std::u16string_view(row.name));
  }
}

TEST(PathSyntaxTest, DeviceNames) {
  const std::pair<const char16_t*, bool> rows[] = {
      {u"CON", true},        {u"prn", true},       {u"Aux", true},       {u"NUL", true},
      {u"aux.exe", true},    {u"nul .txt", true},  {u"NUL.", true},      {u"com1", true},
      {u"COM9.log", true},   {u"LPT1", true},      {u"COM\u00b9", true}, {u"lpt\u00b3.x", true},
      {u"CONIN$", true},     {u"conout$.a", true}, {u"COM0", false},     {u"COM10", false},
      {u"auxiliary", false}, {u" NUL", false},     {u"CONX", false},     {u"pine.exe", false},
      {u"", false},
  };
  for (const auto& [name, device] : rows)
    EXPECT_EQ(IsDeviceName(name), device) << ToUtf8(name);
}

// The folder a saved file stands in: a root keeps its separator, a share is no file's folder.
TEST(PathSyntaxTest, FolderOfAFileInBothStyles) {
  struct Row {
    const char16_t* path;
    PathStyle style;
    const char16_t* folder;
  };
  const Row rows[] = {
      {u"E:\\pine-setup.exe", PathStyle::kWindows, u"E:\\"},
      {u"e:/pine-setup.exe", PathStyle::kWindows, u"e:/"},
      {u"E:\\Dl\\pine-setup.exe", PathStyle::kWindows, u"E:\\Dl"},
      {u"E:\\Dl/pine-setup.exe", PathStyle::kWindows, u"E:\\Dl"},
      {u"E:\\Dl\\", PathStyle::kWindows, u"E:\\Dl"},
      {u"\\\\?\\E:\\pine-setup.exe", PathStyle::kWindows, u"\\\\?\\E:\\"},
      {u"\\\\server\\share\\pine-setup.exe", PathStyle::kWindows, u"\\\\server\\share"},
      {u"\\\\server\\share", PathStyle::kWindows, u""},
      {u"C:x\\pine-setup.exe", PathStyle::kWindows, u""},
      {u"C:pine-setup.exe", PathStyle::kWindows, u""},
      {u"Dl\\pine-setup.exe", PathStyle::kWindows, u""},
      {u"/pine-setup", PathStyle::kPosix, u"/"},
      {u"/opt/dl/pine-setup", PathStyle::kPosix, u"/opt/dl"},
      {u"/opt/dl\\pine-setup", PathStyle::kPosix, u"/opt/dl"},
      {u"C:\\Dl\\pine-setup.exe", PathStyle::kPosix, u""},
      {u"dl/pine-setup", PathStyle::kPosix, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.path));
    EXPECT_EQ(FolderOfFile(row.path, row.style), std::u16string_view(row.folder));
  }
}

// A leading backslash of the second part is dropped, not doubled. Slashes inside either part stay
// as they are, so a POSIX base gives a mixed path, and an empty second part leaves the base with a
// trailing backslash.
TEST(PathSyntaxTest, JoinPathPutsOneBackslashBetween) {
  EXPECT_EQ(JoinPath(u"C:\\Lobby", u"Temp"), u"C:\\Lobby\\Temp");
  EXPECT_EQ(JoinPath(u"C:\\Lobby", u"\\Temp"), u"C:\\Lobby\\Temp");
  EXPECT_EQ(JoinPath(u"/opt/lobby", u"Games/pine"), u"/opt/lobby\\Games/pine");
  EXPECT_EQ(JoinPath(u"/opt/lobby", u""), u"/opt/lobby\\");
}

// What a directory walk never makes: the "\\?\" of a verbatim path and the share of a UNC one;
// a drive path and a POSIX path have no such part.
TEST(PathSyntaxTest, RootLengthInBothStyles) {
  struct Row {
    const char16_t* path;
    PathStyle style;
    std::size_t root;
  };
  const Row rows[] = {
      /* 0 */ {u"C:\\Lobby\\Temp", PathStyle::kWindows, 0},
      /* 1 */ {u"\\\\?\\C:\\Lobby\\Temp", PathStyle::kWindows, 4},
      /* 2 */ {u"\\\\?\\c:\\", PathStyle::kWindows, 4},
      /* 3 */ {u"\\\\server\\share\\Lobby", PathStyle::kWindows, 14},
      /* 4 */ {u"\\\\?\\UNC\\server\\share\\Lobby", PathStyle::kWindows, 20},
      /* 5 */ {u"/opt/lobby/Temp", PathStyle::kPosix, 0},
      /* 6 */ {u"\\\\?\\C:\\Lobby", PathStyle::kPosix, 0},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(RootLength(rows[i].path, rows[i].style), rows[i].root) << i;
  }
}

// Under a verbatim host directory the walk makes the drive and what lies below it, never the
// "\\?" or "\\" before it.
TEST_F(PathsTest, AVerbatimPathIsWalkedDownToItsDriveOnly) {
  if (support::kPosixPaths) GTEST_SKIP() << "a verbatim path names no file on POSIX";
  auto at = At(u"\\\\?\\C:\\Lobby\\Lobby.exe");
  EXPECT_THAT(MadeForTemp(),
              ::testing::ElementsAre(u"\\\\?\\C:", u"\\\\?\\C:\\Lobby", u"\\\\?\\C:\\Lobby\\Temp"));
}

// The host directory of an executable path, in both styles; empty for none.
TEST(PathSyntaxTest, HostDirectoryOfAnExecutableInBothStyles) {
  // One slash, 250 units of folder and the eight of "/exe1234" make 259, the longest path
  // accepted; its directory is the first 251 units. The drive path reaches the same numbers with 3
  // + 248 + 8.
  const std::u16string long259 = std::u16string(u"/").append(250, u'd').append(u"/exe1234");
  const std::u16string long260 = long259 + u"5";
  const std::u16string drive259 = u"C:\\" + std::u16string(248, u'd') + u"\\exe1234";
  struct Row {
    std::u16string executable;
    std::u16string posix;
    std::u16string windows;
  };
  // The result has no trailing separator, so "C:\Lobby.exe" gives "C:" and "/lobby" gives nothing,
  // the same as a refusal. On POSIX this is stricter than IsFullyQualifiedPath: a backslash in the
  // path is refused here but accepted there.
  const Row rows[] = {
      {u"/opt/lobby/lobby", u"/opt/lobby", u""},
      {u"/opt/a\\b/lobby", u"", u""},
      {u"/opt/a:b/lobby", u"", u""},
      {u"/lobby", u"", u""},
      {long259, long259.substr(0, 251), u""},
      {long260, u"", u""},
      {u"C:\\Lobby\\Lobby.exe", u"", u"C:\\Lobby"},
      {u"C:\\Lobby.exe", u"", u"C:"},
      {drive259, u"", drive259.substr(0, 251)},
      {drive259 + u"5", u"", u""},
      {u"C:/Lobby/Lobby.exe", u"", u"C:/Lobby"},
      {u"\\\\?\\C:\\Lobby\\Lobby.exe", u"", u"\\\\?\\C:\\Lobby"},
      {u"\\\\?\\UNC\\srv\\share\\Lobby.exe", u"", u"\\\\?\\UNC\\srv\\share"},
      {u"\\\\srv\\share\\Lobby.exe", u"", u"\\\\srv\\share"},
      {u"\\\\.\\C:\\Lobby\\Lobby.exe", u"", u""},
      {u"C:Lobby\\Lobby.exe", u"", u""},
      {u"C:\\Lobby\\Lobby.exe:x", u"", u""},
      {u"Lobby\\Lobby.exe", u"", u""},
      {u"", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.executable));
    EXPECT_EQ(HostDirectoryOf(row.executable, PathStyle::kPosix), row.posix);
    EXPECT_EQ(HostDirectoryOf(row.executable, PathStyle::kWindows), row.windows);
  }
}

// The file that a path from outside names: whole, fully qualified, or nothing at all.
TEST_F(PathsTest, ResolveWholePathGivesTheWholeFileOrNothing) {
  const std::u16string dir = HostDir();
  // Sized so that the host directory, one separator and this name make 259 units, which fill a
  // buffer of 260 with the terminator. The rows that add one unit must give nothing, not a cut
  // path that would name another file.
  const std::u16string relative259(259 - dir.size() - 1, u'r');
  const std::u16string absolute259 = dir + u"/" + std::u16string(259 - dir.size() - 1, u'a');
  struct Row {
    std::u16string path;
    std::u16string resolved;  // empty: nothing
  };
  // A single leading backslash still means a path under the host directory. Drive-relative, stream
  // and device forms are refused instead of being joined to it.
  std::vector<Row> rows = {
      {u"Games\\pine.exe", dir + u"\\Games\\pine.exe"},
      {u"\\Games\\pine.exe", dir + u"\\Games\\pine.exe"},
      {relative259, dir + u"\\" + relative259},
      {relative259 + u"r", u""},
      {absolute259, absolute259},
      {absolute259 + u"a", u""},
      {u"", u""},
      {u"C:pine.exe", u""},
      {u"Games\\pine.exe:x", u""},
      {u"\\\\.\\pipe\\x", u""},
  };
  // On POSIX these forms are neither fully qualified nor relative, so they give nothing; joined to
  // the host directory they would name a file nobody asked for.
  if (support::kPosixPaths) {
    rows.push_back({u"C:\\Games\\Pine\\pine-game", u""});
    rows.push_back({u"\\\\server\\share\\pine", u""});
    rows.push_back({u"Z:/Games/Pine/pine-game", u""});
    rows.push_back({u"\\\\?\\C:\\Games\\pine", u""});
  } else {
    rows.push_back({u"Z:/Games/Pine/pine-game.exe", u"Z:/Games/Pine/pine-game.exe"});
    rows.push_back({u"Z:\\Games/Pine\\pine-game.exe", u"Z:\\Games/Pine\\pine-game.exe"});
    rows.push_back({u"\\\\?\\C:\\Games\\pine.exe", u"\\\\?\\C:\\Games\\pine.exe"});
    rows.push_back({u"\\\\?\\UNC\\srv\\share\\pine.exe", u"\\\\?\\UNC\\srv\\share\\pine.exe"});
    rows.push_back({u"\\\\.\\C:\\Games\\pine.exe", u""});
    rows.push_back({u"D:\\Games\\pine.exe", u"D:\\Games\\pine.exe"});
    rows.push_back({u"\\\\server\\share\\pine.exe", u"\\\\server\\share\\pine.exe"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.path));
    // One unit more than the capacity passed below; the last must keep its marker, which shows
    // that nothing is written past the 260.
    char16_t out[261];
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(ResolveWholePath(row.path.c_str(), out, 260), row.resolved.empty() ? 0 : 1);
    EXPECT_EQ(std::u16string(out), row.resolved);
    EXPECT_EQ(out[260], u'#');
  }
  // A null path is refused like the others and still leaves an empty text in the output.
  char16_t out[4] = {u'#'};
  EXPECT_EQ(ResolveWholePath(nullptr, out, 4), 0);
  EXPECT_EQ(out[0], 0);
}

TEST(PathSyntaxTest, RelativePathsInBothStyles) {
  struct Row {
    const char16_t* path;
    bool posix;
    bool windows;
  };
  const Row rows[] = {
      {nullptr, true, true},
      {u"C:\\Games\\a.exe", false, false},
      {u"C:/Games/a.exe", false, false},
      {u"\\\\server\\share\\a.exe", false, false},
      {u"\\\\?\\C:\\a.exe", false, false},
      {u"a:b", false, false},
      {u"\\Temp", true, true},
      {u"Games\\a.exe", true, true},
      {u"", true, true},
      // A rooted POSIX path; on Windows a path from the current drive's root, as "\\Temp".
      {u"/opt/lobby/a.exe", false, true},
      {u"games/a.exe", true, true},
      // A ':' far into the path, and the leading forms with one after them.
      {u"Games\\Pine.exe:x", false, false},
      {u"/opt/lobby:x/a.exe", false, false},
      {u"\\\\", false, false},
      {u"\\", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path != nullptr ? ToUtf8(row.path) : "null");
    EXPECT_EQ(IsRelativePath(row.path, PathStyle::kPosix), row.posix);
    EXPECT_EQ(IsRelativePath(row.path, PathStyle::kWindows), row.windows);
    EXPECT_EQ(IsRelativePath(row.path), kPosixPaths ? row.posix : row.windows);
  }
}

TEST_F(PathsTest, HostRelativePathJoinsWithOneBackslash) {
  auto lobby = AtLobbyExe();
  char16_t out[260];
  ASSERT_EQ(MakeHostRelativePath(u"Temp", out, 260), 1);
  EXPECT_EQ(std::u16string(out), kLobby + u"\\Temp");
  ASSERT_EQ(MakeHostRelativePath(u"\\Temp", out, 260), 1);
  EXPECT_EQ(std::u16string(out), kLobby + u"\\Temp");
}

// Unlike ResolveWholePath, this function cuts and still returns 1, so success does not mean that
// the path is whole.
TEST_F(PathsTest, HostRelativePathCutsToItsCapacity) {
  auto lobby = AtLobbyExe();
  char16_t out[12];
  std::fill(std::begin(out), std::end(out), u'#');
  // A capacity of 1, a null path and a null output are refused before anything is written, so the
  // marker survives.
  EXPECT_EQ(MakeHostRelativePath(u"Temp", out, 1), 0);
  EXPECT_EQ(MakeHostRelativePath(nullptr, out, 260), 0);
  EXPECT_EQ(MakeHostRelativePath(u"Temp", nullptr, 260), 0);
  EXPECT_EQ(out[0], u'#');
  // Capacity 11 leaves ten units before the terminator: "/Lobby\Temp" has eleven and loses its
  // last, and "C:\Lobby\Temp" becomes "C:\Lobby\T".
  ASSERT_EQ(MakeHostRelativePath(u"Temp", out, 11), 1);
  EXPECT_EQ(std::u16string(out), (kLobby + u"\\Temp").substr(0, 10));
  EXPECT_EQ(out[11], u'#');
}

// The terminator counts: 260 units do not fit a capacity of 260 and leave the destination as it
// was, while 259 do. The empty text needs one unit, so it is refused at capacity 0 and copied at
// 1.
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
  EXPECT_EQ(std::u16string(out), kLobby + u"\\Games\\Pine.exe");
  EXPECT_EQ(MakeAbsolutePath(u"D:\\Games\\Pine.exe", out, 10), 0);
  // An absolute path is copied whole or not at all: 259 units fit 260, 260 do not.
  const std::u16string root = support::kPosixPaths ? u"/" : u"D:\\";
  for (const std::size_t units : {259u, 260u}) {
    const std::u16string path = root + std::u16string(units - root.size(), u'p');
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(MakeAbsolutePath(path.c_str(), out, 260), units < 260 ? 1 : 0) << units;
    EXPECT_EQ(std::u16string_view(out, units < 260 ? units + 1 : 1),
              units < 260 ? std::u16string_view(path.c_str(), units + 1) : u"#")
        << units;
  }
}

TEST_F(PathsTest, EnsureDirectoryCreatesMissingParents) {
  EXPECT_EQ(EnsureDirectory(u"Temp"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(hostDir() / "Temp"));
  // The directory is there by now, and that is success too, so callers may ask again before each
  // use.
  EXPECT_EQ(EnsureDirectory(u"Temp"), 1);
  // None of the three levels exists yet, so the parents must be made first. The backslashes
  // separate directories on POSIX as well, as the check on the disk shows.
  EXPECT_EQ(EnsureDirectory(u"config\\Dynamic\\deep"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(hostDir() / "config" / "Dynamic" / "deep"));
  // A trailing separator names the same directory, made on the first call.
  EXPECT_EQ(EnsureDirectory(u"Downloads\\"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(hostDir() / "Downloads"));
}

// A relative path whose join with the host directory would be cut makes nothing: the cut names
// another directory.
TEST_F(PathsTest, EnsureDirectoryMakesNothingForAPathThatDoesNotResolveWhole) {
  const std::u16string name(300 - HostDir().size(), u'd');
  EXPECT_EQ(EnsureDirectory(name.c_str()), 0);
  const std::size_t cut = 259 - HostDir().size() - 1;
  EXPECT_FALSE(std::filesystem::exists(hostDir() / name.substr(0, cut)));
}

// The parents are walked in a loop that ends even where each parent resolves back to a longer
// path: an empty parent is the host directory again. With a host directory that is not there
// and nothing found on the way, the walk once recursed until the stack overflowed.
TEST_F(PathsTest, EnsureDirectoryEndsWhereAParentResolvesToALongerPath) {
  auto lobby = AtLobbyExe();
  const std::vector<std::u16string> made = MadeForTemp();
  const std::u16string drive = support::kPosixPaths ? u"" : u"C:";
  std::vector<std::u16string> expected;
  // With nothing found on the way, the Windows walk reaches "C:" and asks for it first. On POSIX
  // the parent of "/Lobby" is empty and adds no request.
  if (!drive.empty()) expected.push_back(drive);
  expected.push_back(kLobby);
  expected.push_back(kLobby + u"\\Temp");
  EXPECT_EQ(made, expected);
}

// The walk goes down to the path's root and no further: a share, or the "\\?\" of a verbatim
// path, is never made.
TEST_F(PathsTest, EnsureDirectoryWalksDownToTheRootOfItsPath) {
  struct Row {
    std::u16string executable;
    std::vector<std::u16string> made;  // nearest the root first
  };
  std::vector<Row> rows;
  if (kPosixPaths) {
    rows = {{u"/Lobby/Lobby.exe", {u"/Lobby", u"/Lobby\\Temp"}}};
  } else {
    // A drive is asked for, plain or verbatim, since here nothing is said to exist. A share is
    // not: with the executable directly in "\\srv\share" the only directory made is Temp.
    rows = {
        {u"\\\\?\\C:\\Lobby\\Lobby.exe",
         {u"\\\\?\\C:", u"\\\\?\\C:\\Lobby", u"\\\\?\\C:\\Lobby\\Temp"}},
        {u"\\\\srv\\share\\Lobby\\Lobby.exe",
         {u"\\\\srv\\share\\Lobby", u"\\\\srv\\share\\Lobby\\Temp"}},
        {u"\\\\?\\UNC\\srv\\share\\Lobby.exe", {u"\\\\?\\UNC\\srv\\share\\Temp"}},
        {u"C:/Lobby/Lobby.exe", {u"C:", u"C:/Lobby", u"C:/Lobby\\Temp"}},
    };
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(ToUtf8(row.executable));
    auto at = At(row.executable);
    EXPECT_EQ(MadeForTemp(), row.made);
  }
}

// A path that names no file makes nothing, not even a parent that would resolve under the host
// directory or the current directory on the way up.
TEST_F(PathsTest, EnsureDirectoryOfAPathThatNamesNoFileMakesNothing) {
  const std::u16string longName(60, u'a');
  // Each has something that could be made before the fault is met, such as "Games\sub" for
  // "Games\sub\x:y", except the last, a server without a share. The whole path must therefore be
  // judged before the walk starts.
  const std::u16string paths[] = {u"Games\\" + longName + u":x", u"Games\\sub\\x:y", u"C:Games\\x",
                                  u"\\\\srv"};
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    EXPECT_EQ(EnsureDirectory(path.c_str()), 0);
    // Looked for in both places, since "C:Games\x" could end up in the process's current directory
    // instead of the host directory.
    EXPECT_FALSE(std::filesystem::exists(hostDir() / "Games"));
    EXPECT_FALSE(std::filesystem::exists("Games"));
  }
}

TEST_F(PathsTest, EnsureDirectoryFailsWhenAParentCannotBeMade) {
  WriteFile("blocker", "a file where a directory would go");
  // The parent "blocker\child" cannot be made inside a file, and that failure must end the call
  // with 0 instead of going on to the grandchild.
  EXPECT_EQ(EnsureDirectory(u"blocker\\child\\grandchild"), 0);
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "blocker" / "child"));
  // Something of that name exists, even a file: nothing to do.
  EXPECT_EQ(EnsureDirectory(u"blocker"), 1);
}

}  // namespace
}  // namespace durvex::support
