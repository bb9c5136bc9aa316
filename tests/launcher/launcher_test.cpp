#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/cipher.h"
#include "host/text_encoder.h"
#include "hostsim/core/recorder.h"
#include "hostsim/storage/file_store.h"
#include "launcher_fixture.h"

namespace durvex {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using testing::GameDirectory;
using testing::GameExe;
using ::testing::IsEmpty;
using testing::IsLowerHex;
using testing::LauncherTest;

const std::string kWrite = "HostLog.WriteLine(1, \"CExternalGameManager\", ";

// 100 bytes that include a NUL, a line feed and 0xFF.
std::string ConfigBytes() {
  // Because 37 is odd, i * 37 % 256 gives 100 different values (0, 37, 74 and so on), so a dropped
  // or shifted byte shows. The line feed would expose a store that opened the file in text mode on
  // Windows.
  std::string bytes;
  for (int i = 0; i < 100; ++i)
    bytes.push_back(static_cast<char>(i * 37 % 256));
  bytes[10] = '\n';
  bytes[11] = '\xff';
  return bytes;
}

// The exact list fixes both orders: file store, encoder, cipher on the way in; encoder, cipher,
// file store on the way out. The storage factory is asked for again at the end, so it appears
// twice.
TEST_F(LauncherTest, FetchesItsServicesInOrderAndGivesThemBackWhenReleased) {
  host.recorder().Clear();
  EXPECT_EQ(launcher->SetLogicFactory(&host.logicFactory()), 1);
  launcher.reset();
  EXPECT_THAT(
      host.recorder().Lines(),
      ElementsAre(kWrite + "\"OnSetLogicFactory()\", 512)",
                  "LogicFactory.GetStorageFactory() -> StorageFactory@1",
                  "StorageFactory.Create(launcher, \"Zemdra.dll\", 0x5000002) -> FileStore@1",
                  "ObjectFactory.Create(launcher, \"Plavir.dll\", 0x400900B) -> TextEncoder@1",
                  "ObjectFactory.Create(launcher, \"Plavir.dll\", 0x400900A) -> CipherService@1",
                  kWrite + "\"~CExternalGameLauncher()\", 512)",
                  "ObjectFactory.Destroy(TextEncoder@1, 0)",
                  "ObjectFactory.Destroy(CipherService@1, 0)",
                  "LogicFactory.GetStorageFactory() -> StorageFactory@1",
                  "StorageFactory.Destroy(FileStore@1, 0)"));
}

// A host that hands out no storage factory at the end still gets its file store back: through
// the factory that made it.
TEST_F(LauncherTest, AStorageFactoryMissingAtTheEndStillGetsTheFileStoreBack) {
  Connect();
  // The factory is removed only after Connect has used it; earlier, the hook would fail and there
  // would be no store to give back.
  host.faults().Remove(hostsim::service::kStorageFactory);
  host.recorder().Clear();
  launcher.reset();
  EXPECT_THAT(host.recorder().Lines("StorageFactory"),
              ElementsAre("StorageFactory.Destroy(FileStore@1, 0)"));
  EXPECT_EQ(host.accounting().LiveObjects("FileStore"), 0u);
}

TEST_F(LauncherTest, WritesItsLinesOnTheChannelWithTheManagersClassName) {
  Connect();
  // A null path starts nothing, yet Launch still writes its line, so the four texts cover
  // construction, hook, launch and release.
  launcher->Launch(nullptr, nullptr, 0);
  launcher.reset();
  ASSERT_EQ(host.log().lines().size(), 4u);
  EXPECT_THAT(host.log().Texts(), ElementsAre("CExternalGameLauncher()", "OnSetLogicFactory()",
                                              "Launch()", "~CExternalGameLauncher()"));
  for (const hostsim::LogLine& line : host.log().lines()) {
    EXPECT_EQ(line.channel, "ExternalGame");
    EXPECT_EQ(line.className, "CExternalGameManager");
    EXPECT_EQ(line.level, 512);
  }
}

// Each way the hook can fail, on a host of its own: 0, and everything fetched is given back.
struct HookFailure {
  const char* name;
  void (*arrange)(hostsim::Host& host);
  bool withFactory;
  std::vector<std::string> madeThenGivenBack;  // the Create and Destroy lines, in order
};

class LauncherHookFailureTest : public LauncherTest,
                                public ::testing::WithParamInterface<HookFailure> {};

TEST_P(LauncherHookFailureTest, ReturnsZeroAndGivesBackWhatItFetched) {
  const HookFailure& row = GetParam();
  row.arrange(host);
  host.recorder().Clear();
  EXPECT_EQ(launcher->SetLogicFactory(row.withFactory ? &host.logicFactory() : nullptr), 0);
  EXPECT_EQ(host.accounting().LiveObjects(), 0u);
  std::vector<std::string> lines;
  for (const std::string& line : host.recorder().Lines()) {
    // Log writes and GetStorageFactory calls are dropped so that a row lists just its objects. A
    // creation that fails stays in, ending in null.
    if (line.find(".Create(") != std::string::npos || line.find(".Destroy(") != std::string::npos)
      lines.push_back(line);
  }
  EXPECT_EQ(lines, row.madeThenGivenBack);

  // Without services Launch still starts the game, with no copy and no parameters.
  EXPECT_EQ(launcher->Launch(GameExe().c_str(), Bytes("cfg"), 3), 1);
  // Three bytes of configuration were passed, so an empty list here means the missing store
  // stopped the copy, not missing data.
  EXPECT_THAT(host.recorder().Lines("FileStore."), IsEmpty());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].file, GameExe());
  EXPECT_EQ(starts[0].parameters, u"");
}

const std::string kCreateStore = "StorageFactory.Create(launcher, \"Zemdra.dll\", 0x5000002) -> ";
const std::string kCreateEncoder = "ObjectFactory.Create(launcher, \"Plavir.dll\", 0x400900B) -> ";
const std::string kCreateCipher = "ObjectFactory.Create(launcher, \"Plavir.dll\", 0x400900A) -> ";

// Rows follow the order in which the hook fetches, each failing one step later, so the expected
// list grows with what had already been made. A new service needs a row at its place in that
// order, and its Destroy line in the rows after it.
INSTANTIATE_TEST_SUITE_P(
    EachService, LauncherHookFailureTest,
    ::testing::Values(HookFailure{"NoLogicFactory", [](hostsim::Host&) {}, false, {}},
                      HookFailure{"NoStorageFactory",
                                  [](hostsim::Host& host) {
                                    host.faults().Remove(hostsim::service::kStorageFactory);
                                  },
                                  true,
                                  {}},
                      HookFailure{"NoFileStore",
                                  [](hostsim::Host& host) {
                                    host.faults().FailCreate(u"Zemdra.dll", host::kFileStoreId);
                                  },
                                  true,
                                  {kCreateStore + "null"}},
                      HookFailure{"NoTextEncoder",
                                  [](hostsim::Host& host) {
                                    // The file store already exists at this point and must go
                                    // back; the cipher is not asked for.
                                    host.faults().FailCreate(u"Plavir.dll", host::kTextEncoderId);
                                  },
                                  true,
                                  {kCreateStore + "FileStore@1", kCreateEncoder + "null",
                                   "StorageFactory.Destroy(FileStore@1, 0)"}},
                      HookFailure{
                          "NoCipher",
                          [](hostsim::Host& host) {
                            // Fails at the last step, with two objects to return: the encoder goes
                            // first and the file store last, the order a normal release uses.
                            host.faults().FailCreate(u"Plavir.dll", host::kCipherServiceId);
                          },
                          true,
                          {kCreateStore + "FileStore@1", kCreateEncoder + "TextEncoder@1",
                           kCreateCipher + "null", "ObjectFactory.Destroy(TextEncoder@1, 0)",
                           "StorageFactory.Destroy(FileStore@1, 0)"}}),
    [](const ::testing::TestParamInfo<HookFailure>& test) { return test.param.name; });

// The release lines come before the hook's own log line. Numbers tell the two sets apart: @1 is
// returned, @2 is created.
TEST_F(LauncherTest, SecondLogicFactoryGivesTheFirstServicesBackBeforeFetchingAnew) {
  Connect();
  host.recorder().Clear();
  EXPECT_EQ(launcher->SetLogicFactory(&host.logicFactory()), 1);
  EXPECT_THAT(
      host.recorder().Lines(),
      ElementsAre(
          "ObjectFactory.Destroy(TextEncoder@1, 0)", "ObjectFactory.Destroy(CipherService@1, 0)",
          "LogicFactory.GetStorageFactory() -> StorageFactory@1",
          "StorageFactory.Destroy(FileStore@1, 0)", kWrite + "\"OnSetLogicFactory()\", 512)",
          "LogicFactory.GetStorageFactory() -> StorageFactory@1", kCreateStore + "FileStore@2",
          kCreateEncoder + "TextEncoder@2", kCreateCipher + "CipherService@2"));
  EXPECT_EQ(host.accounting().LiveObjects(), 3u);

  // A null factory after a good one: the services go back through the factory that made them.
  EXPECT_EQ(launcher->SetLogicFactory(nullptr), 0);
  EXPECT_EQ(host.accounting().LiveObjects(), 0u);
}

TEST_F(LauncherTest, SetUserInfoFreesTheFirstCopyBeforeMakingTheSecond) {
  std::string first = "\x01\x02\x03\x04";
  std::string second = "\xa0\xb1\xc2\xd3\xe4\xf5\x06\x17";
  Connect();
  host.recorder().Clear();
  launcher->SetUserInfo(1, Bytes(first), 4);
  launcher->SetUserInfo(2, Bytes(second), 8);
  EXPECT_THAT(host.recorder().Lines(),
              ElementsAre("Allocator.Allocate(launcher, 4) -> block@1", "Allocator.Free(block@1)",
                          "Allocator.Allocate(launcher, 8) -> block@2"));

  // The copy is the launcher's own: a change of the caller's bytes does not reach it.
  second[0] = '\x00';
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  // The hash field still begins with a0, the byte as it was at the SetUserInfo call; a kept
  // pointer would show 00. The time is the fixture's fixed tick of 1000.
  EXPECT_EQ(PlainText(), "/START ZORUIN:2 PWDHASH:a0b1c2d3e4f50617 TIME:1000");
}

TEST_F(LauncherTest, SetUserInfoWithoutHashDataKeepsTheNumberAndCopiesNothing) {
  Connect();
  const std::string hash = "\x01\x02";
  launcher->SetUserInfo(9, Bytes(hash), 2);
  host.recorder().Clear();
  // A length with null data must not be read through the null pointer.
  launcher->SetUserInfo(77, nullptr, 16);
  // block@1 is the two-byte copy from the first call. It goes even though no new one is made,
  // otherwise the old hash would be sent with user 77.
  EXPECT_THAT(host.recorder().Lines(), ElementsAre("Allocator.Free(block@1)"));
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  EXPECT_EQ(PlainText(), "/START ZORUIN:77 PWDHASH: TIME:1000");
  // Launch allocates a block of its own for the enciphered bytes, so zero shows that this one was
  // freed as well.
  EXPECT_EQ(host.accounting().LiveBlocks(), 0u);
}

TEST_F(LauncherTest, SetUserInfoWithoutMemoryKeepsTheNumberAndAnEmptyHash) {
  Connect();
  host.faults().FailAllocate(1);
  const std::string hash = "\x01\x02";
  launcher->SetUserInfo(5, Bytes(hash), 2);
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  EXPECT_EQ(PlainText(), "/START ZORUIN:5 PWDHASH: TIME:1000");
}

TEST_F(LauncherTest, LaunchStoresTheConfigurationByteForByteAndStartsTheExecutable) {
  Connect();
  const std::string hash(16, '\x5a');
  launcher->SetUserInfo(4242, Bytes(hash), 16);
  std::filesystem::create_directories(hostDir() / "Games/Pine");
  // Five times the new size: if the store did not cut the file, 400 of these x bytes would follow
  // the 100 new ones and the comparison would fail.
  WriteFile("Games/Pine/newgames.cfg", std::string(500, 'x'));  // an older, longer copy
  WriteFile("Games/Pine/pine.exe", "game");
  const std::string config = ConfigBytes();
  const std::u16string exe = HostDir() + u"/Games/Pine/pine.exe";

  EXPECT_EQ(launcher->Launch(exe.c_str(), Bytes(config), 100), 1);

  EXPECT_EQ(ReadFile("Games/Pine/newgames.cfg"), config);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].file, exe);
  EXPECT_TRUE(IsLowerHex(starts[0].parameters));
  EXPECT_FALSE(starts[0].parameters.empty());
  // The open path keeps the caller's slashes and takes a backslash before the file name. The
  // recorded size is the full 100, although the data has a NUL at index 0.
  EXPECT_THAT(
      host.recorder().Lines("FileStore."),
      ElementsAre("FileStore.Open(" + hostsim::Quote(HostDir() + u"/Games/Pine\\newgames.cfg") +
                      ", 1) -> 1",
                  "FileStore.Write(data@1, 100) -> 1", "FileStore.Close()"));
}

// A start that the shell refuses is an error line with the shell's code and the program; one
// that it accepts writes none. Launch answers 1 either way, as hosts expect of it.
TEST_F(LauncherTest, LaunchLogsAStartThatTheShellRefusedWithItsCode) {
  Connect();
  struct Row {
    std::uint32_t answer;
    std::vector<std::string> errors;
  };
  const std::string exe = support::ToUtf8(GameExe());
  const Row rows[] = {
      /* 0 */ {platform::kShellStarted, {}},
      /* 1 */
      {platform::kShellAccessDenied, {"Launch: the shell could not start " + exe + " (error 5)"}},
      /* 2 */
      {platform::kShellNoProgram, {"Launch: the shell could not start " + exe + " (error 31)"}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    host.log().Clear();
    shellAnswer = rows[i].answer;
    EXPECT_EQ(launcher->Launch(GameExe().c_str(), nullptr, 0), 1) << i;
    std::vector<std::string> errors;
    for (const hostsim::LogLine& line : host.log().lines()) {
      if (line.level == 128) errors.push_back(line.text);
    }
    EXPECT_EQ(errors, rows[i].errors) << i;
  }
}

// Where the copy goes and what is started, for the paths the host hands over. A relative path
// is resolved against the host directory, and the resolved path is what is started, so that
// neither the current directory nor the search path decides which program runs.
struct PathRow {
  const char16_t* exePath;  // relative to the host directory unless `absolute`
  bool absolute;
  const char* copyDirectory;    // relative to the host directory
  const char16_t* startedTail;  // what follows the host directory in the started path
};

TEST_F(LauncherTest, LaunchResolvesTheExecutableAgainstTheHostDirectory) {
  // Rows 0 and 1 give the same started path: a relative path is joined with a backslash, and a
  // leading one is not doubled. In rows 2 and 3 the separators stay as written, and the last one
  // of either kind ends the directory.
  const PathRow rows[] = {
      /* 0 */ {u"Games\\pine.exe", false, "Games", u"\\Games\\pine.exe"},
      /* 1 */ {u"\\Games\\pine.exe", false, "Games", u"\\Games\\pine.exe"},
      /* 2 */ {u"Games/Sub/pine.exe", false, "Games/Sub", u"\\Games/Sub/pine.exe"},
      /* 3 */ {u"Games\\Sub/pine.exe", false, "Games/Sub", u"\\Games\\Sub/pine.exe"},
      /* 4 */ {u"/Games/Pine/pine.exe", true, "Games/Pine", u"/Games/Pine/pine.exe"},
  };
  Connect();
  const std::string config = ConfigBytes();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const PathRow& row = rows[i];
    std::filesystem::create_directories(hostDir() / row.copyDirectory);
    // Rows 0 and 1 share a directory, as do rows 2 and 3, so a copy left by the earlier row would
    // hide a missing one.
    std::filesystem::remove(hostDir() / row.copyDirectory / "newgames.cfg");
    WriteFile(std::filesystem::path(row.copyDirectory) / "pine.exe", "game");
    starts.clear();
    const std::u16string exe = row.absolute ? HostDir() + row.exePath : row.exePath;
    EXPECT_EQ(launcher->Launch(exe.c_str(), Bytes(config), 100), 1) << i;
    EXPECT_EQ(ReadFile(std::filesystem::path(row.copyDirectory) / "newgames.cfg"), config) << i;
    ASSERT_EQ(starts.size(), 1u) << i;
    EXPECT_EQ(starts[0].file, HostDir() + row.startedTail) << i;
    EXPECT_FALSE(starts[0].parameters.empty()) << i;
  }
}

// A directory that already ends with a backslash (the path doubles it before the file name)
// takes the copy's name with "%s%s": one backslash, not two.
TEST_F(LauncherTest, CopyPathHasOneBackslashAfterADirectoryThatEndsWithOne) {
  Connect();
  WriteFile("Games/pine.exe", "exe");
  const std::string config = ConfigBytes();
  // Kept in a variable because the loop holds only a pointer into it. Cut at the last backslash,
  // both forms leave a directory that still ends in one.
  const std::u16string absolute = HostDir() + u"\\Games\\\\pine.exe";
  for (const char16_t* exe : {u"Games\\\\pine.exe", absolute.c_str()}) {
    host.recorder().Clear();
    std::filesystem::remove(hostDir() / "Games" / "newgames.cfg");
    launcher->Launch(exe, Bytes(config), 100);
    EXPECT_THAT(host.recorder().Lines("FileStore.Open"),
                ElementsAre("FileStore.Open(" +
                            hostsim::Quote(HostDir() + u"\\Games\\newgames.cfg") + ", 1) -> 1"))
        << support::ToUtf8(exe);
    EXPECT_EQ(ReadFile("Games/newgames.cfg"), config) << support::ToUtf8(exe);
  }
}

TEST_F(LauncherTest, LaunchWithoutDataOrDirectoryStoresNothingAndStillStarts) {
  const std::string config = ConfigBytes();
  struct Row {
    const char16_t* exePath;
    const unsigned char* data;
    std::uint16_t size;
  };
  const std::u16string game = GameExe();
  // Each of these rows lacks one thing: row 0 has a size of 10 but no data, row 1 has data but a
  // size of 0. Neither opens the store, so an existing copy is not replaced by an empty file.
  std::vector<Row> rows = {
      /* 0 */ {game.c_str(), nullptr, 10},
      /* 1 */ {game.c_str(), Bytes(config), 0},
  };
  // The directory would be empty. On Windows "/pine.exe" is relative to the current drive and
  // resolved against the host directory, and no fully qualified path has an empty directory.
  if (support::kPosixPaths) {
    rows.push_back({u"/pine.exe", Bytes(config), 100});
    PretendGame(u"/pine.exe");
  }
  Connect();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    starts.clear();
    host.recorder().Clear();
    EXPECT_EQ(launcher->Launch(rows[i].exePath, rows[i].data, rows[i].size), 1) << i;
    EXPECT_THAT(host.recorder().Lines("FileStore."), IsEmpty()) << i;
    ASSERT_EQ(starts.size(), 1u) << i;
    EXPECT_EQ(starts[0].file, rows[i].exePath) << i;
    EXPECT_FALSE(starts[0].parameters.empty()) << i;
  }
}

TEST_F(LauncherTest, LaunchStartsNothingWhenThePathCannotBeResolvedWhole) {
  Connect();
  const std::u16string dir = HostDir();
  // The resolved relative path is the host directory, a backslash and the relative path.
  const std::u16string relative259(259 - dir.size() - 1, u'p');
  // With a host directory of 40 units, relative259 gets 218 letters and this one 219. A host
  // directory longer than 258 units would make the subtraction wrap around.
  const std::u16string relative260(260 - dir.size() - 1, u'p');
  const std::u16string absolute259 = dir + u"/" + std::u16string(259 - dir.size() - 1, u'q');
  const std::u16string absolute260 = absolute259 + u"q";
  struct Row {
    const char16_t* exePath;
    bool started;
  };
  const Row rows[] = {
      /* 0 */ {nullptr, false},
      /* 1 */ {relative260.c_str(), false},  // would be cut: another file
      /* 2 */ {absolute260.c_str(), false},
      /* 3 */ {u"Games\\", false},  // a directory, not a file
      /* 4 */ {u"", false},         // the host directory itself
      /* 5 */ {relative259.c_str(), true},
      /* 6 */ {absolute259.c_str(), true},
  };
  std::filesystem::create_directories(hostDir() / "Games");
  // Both 260-unit paths, cut to 259, would name exactly the two files written here. A launcher
  // that truncated would therefore start a real file and fail rows 1 and 2, instead of being
  // stopped by a missing one.
  WriteFile(support::ToUtf8(relative259), "game");
  std::filesystem::path absoluteFile = support::ToUtf8(absolute259);
  WriteFile(absoluteFile.filename(), "game");
  const std::string config = ConfigBytes();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    starts.clear();
    host.recorder().Clear();
    // Launch returns 1 in refused rows too; only the recorded starts tell whether a program ran.
    EXPECT_EQ(launcher->Launch(rows[i].exePath, Bytes(config), 100), 1) << i;
    EXPECT_EQ(starts.size(), rows[i].started ? 1u : 0u) << i;
    if (!rows[i].started) {
      EXPECT_THAT(host.recorder().Lines("FileStore."), IsEmpty()) << i;
      EXPECT_THAT(host.recorder().Lines("CipherService."), IsEmpty()) << i;
    } else {
      EXPECT_EQ(support::TextLength(starts[0].file.c_str()), 259u) << i;
    }
  }
}

// Only a fully qualified regular file is started: the forms that the current directory would
// decide, and anything that is not a regular file, start nothing and write nothing, even with
// a program planted where the current directory would find it.
TEST_F(LauncherTest, LaunchStartsOnlyAFullyQualifiedRegularFile) {
  Connect();
  const std::filesystem::path cwd = hostDir().parent_path() / "cwd";
  // In order: a path relative to a drive's current directory, a name with a colon (on Windows, a
  // named stream of a file), and a directory given without and with a leading backslash.
  std::vector<std::u16string> refused = {u"C:pine-game", u"Games\\Pine\\pine-game:x", u"Games",
                                         u"\\Games"};
  // On POSIX a colon is an ordinary character in a name and a drive letter does not make a path
  // absolute, so files with such names can really be planted; Windows does not allow them as plain
  // names.
  if (support::kPosixPaths) {
    refused.push_back(u"C:\\Games\\Pine\\pine-game");
    refused.push_back(u"\\\\server\\share\\pine-game");
    refused.push_back(HostDir() + u"/Games/Pine:x/pine-game");
    std::filesystem::create_directories(cwd / "C:" / "Games" / "Pine");
    std::filesystem::create_directories(cwd / "Games" / "Pine");
    std::ofstream(cwd / "C:" / "Games" / "Pine" / "pine-game") << "planted";
    std::ofstream(cwd / "C:pine-game") << "planted";
    std::ofstream(cwd / "Games" / "Pine" / "pine-game:x") << "planted";
    WriteFile("Games/Pine:x/pine-game", "planted");
  } else {
    refused.push_back(u"\\\\.\\pipe\\pine-game");
    refused.push_back(u"C:\\Games\\pine.exe:x");
  }
  std::filesystem::create_directories(hostDir() / "Games" / "Pine");
  // The current directory belongs to the whole process, so it has to be put back for later tests.
  // The checks in the loop must stay EXPECT: an ASSERT that failed would return before that.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::create_directories(cwd);
  std::filesystem::current_path(cwd);
  const std::string config = ConfigBytes();
  for (const std::u16string& path : refused) {
    SCOPED_TRACE(support::ToUtf8(path));
    starts.clear();
    host.recorder().Clear();
    EXPECT_EQ(launcher->Launch(path.c_str(), Bytes(config), 100), 1);
    EXPECT_THAT(starts, IsEmpty());
    EXPECT_THAT(host.recorder().Lines("FileStore."), IsEmpty());
  }
  std::filesystem::current_path(saved);
  // These are places where a copy could land if a refused path were still split into directory and
  // name.
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "newgames.cfg"));
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "Games" / "newgames.cfg"));
  EXPECT_FALSE(std::filesystem::exists(cwd / "newgames.cfg"));

  // A path with a single leading backslash is the host directory's, and starts.
  WriteFile("Games/Pine/pine.exe", "game");
  EXPECT_EQ(launcher->Launch(u"\\Games\\Pine\\pine.exe", Bytes(config), 100), 1);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].file, HostDir() + u"\\Games\\Pine\\pine.exe");
}

// Makes the directory of exactly `length` units under the host directory, and gives its path.
std::u16string DirectoryOfLength(const std::filesystem::path& hostDir, std::u16string base,
                                 std::size_t length) {
  // hostDir and base must name the same directory: the folders are made from path, while base only
  // keeps the text and its length.
  std::filesystem::path path = hostDir;
  while (base.size() < length) {
    // One unit goes to the slash, and 60 keeps each name below the usual 255 limit of file
    // systems. From 40 units to 246 the lengths run 101, 162, 223 and then 246, the last name
    // having 22 letters.
    const std::size_t part = std::min<std::size_t>(length - base.size() - 1, 60);
    const std::u16string name(part, u'd');
    base += u"/" + name;
    path /= support::ToUtf8(name);
  }
  std::filesystem::create_directories(path);
  return base;
}

TEST_F(LauncherTest, LaunchRefusesACopyPathThatDoesNotFit) {
  Connect();
  // "\newgames.cfg" has 13 units: a directory of 246 fills the 259 units of a path.
  const std::u16string fits = DirectoryOfLength(hostDir(), HostDir(), 246);
  // 247 + 13 is 260, one unit too many for the copy, while the program path itself, with /g, has
  // only 249 and resolves. So only the copy can fail.
  const std::u16string tooLong = fits + u"e";
  std::filesystem::create_directories(support::ToUtf8(tooLong));
  std::ofstream(support::ToUtf8(fits + u"/g")) << "game";
  std::ofstream(support::ToUtf8(tooLong + u"/g")) << "game";
  const std::string config = ConfigBytes();

  launcher->Launch((fits + u"/g").c_str(), Bytes(config), 100);
  EXPECT_EQ(host.recorder().Lines("FileStore.Open").size(), 1u);
  EXPECT_EQ(host.log().Texts().back(), "Launch()") << "no error line";

  host.recorder().Clear();
  host.log().Clear();
  starts.clear();
  launcher->Launch((tooLong + u"/g").c_str(), Bytes(config), 100);
  EXPECT_THAT(host.recorder().Lines("FileStore."), IsEmpty());
  // The message shows the text cut to 259 units, so it loses the final g and ends in newgames.cf.
  const std::u16string cut = (tooLong + u"\\newgames.cfg").substr(0, 259);
  EXPECT_THAT(host.log().Texts(), ElementsAre("Launch()", "SmartStringFormat Overflow! Result:" +
                                                              support::ToUtf8(cut)));
  EXPECT_EQ(host.log().lines()[1].level, 128);
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(LauncherTest, LaunchWhenTheFileCannotBeOpenedWritesNothingAndStillStarts) {
  Connect();
  // Makes the store's Open return 0; the list below then has neither Write nor Close, since
  // nothing was opened.
  host.state<hostsim::FileStoreState>().openFails = true;
  const std::string config = ConfigBytes();
  launcher->Launch(GameExe().c_str(), Bytes(config), 100);
  EXPECT_THAT(host.recorder().Lines("FileStore."),
              ElementsAre("FileStore.Open(" + hostsim::Quote(GameDirectory() + u"\\newgames.cfg") +
                          ", 1) -> 0"));
  EXPECT_EQ(starts.size(), 1u);
}

TEST_F(LauncherTest, NeitherKeyNorHashNorPlainTextNorBlockReachesTheLog) {
  host.log().levelOnRegister = 512;
  Connect();
  const std::string hash = "\xde\xad\xbe\xef\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";
  launcher->SetUserInfo(4242, Bytes(hash), 16);
  launcher->Launch(u"/games/pine/pine.exe", nullptr, 0);
  ASSERT_EQ(starts.size(), 1u);
  // The hash is searched for as hex digits, the form in which the plain text carries it.
  const std::string secrets[] = {DURVEX_LAUNCH_KEY, "deadbeef0102030405060708090a0b0c", PlainText(),
                                 support::ToUtf8(starts[0].parameters)};
  for (const std::string& secret : secrets) {
    // Searching for an empty string succeeds at position 0 in each line, so an empty entry would
    // look like a leak; this stops with the real cause instead.
    ASSERT_FALSE(secret.empty());
    for (const std::string& text : host.log().Texts())
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    // Nor the transcript, which the lobby tool may print.
    for (const std::string& line : host.recorder().Lines())
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace durvex
