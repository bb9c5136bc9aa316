// The launchblock tool and the pine-game sample as programs, and the launcher starting the
// real game.
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/host_test.h"
#include "hostsim/plavir/cipher.h"
#include "launcher/launcher_interface.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

#if defined(_WIN32)

// The game's file name as the launcher is handed it and as it is installed.
constexpr char16_t kGameFile[] = u"pine-game.exe";

// One argument of a command line as the C runtime splits it: quoted, with the backslashes
// before a quote doubled.
std::wstring Quote(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

std::wstring Wide(const std::string& text) {
  const std::u16string units = support::FromUtf8(text);
  return {units.begin(), units.end()};
}

// The console's text mode writes CR LF for each line feed.
std::string Lf(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Runs `program` to its end with its standard input read from `in`, its output streams in `out`
// and `err` and `environment` ("NAME=value", or empty) added to this process's; returns its exit
// code.
int RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
               const std::string& environment, const fs::path& in, const fs::path& out,
               const fs::path& err) {
  std::wstring command = Quote(program.wstring());
  for (const std::string& argument : arguments)
    command += L" " + Quote(Wide(argument));
  std::wstring name, value, saved;
  bool hadValue = false;
  if (!environment.empty()) {
    const std::size_t equals = environment.find('=');
    name = Wide(environment.substr(0, equals));
    value = Wide(environment.substr(equals + 1));
    wchar_t old[256] = {};
    hadValue = GetEnvironmentVariableW(name.c_str(), old, 256) > 0;
    saved = old;
    SetEnvironmentVariableW(name.c_str(), value.c_str());
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  auto open = [&](const fs::path& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE inFile = CreateFileW(in.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE outFile = open(out);
  HANDLE errFile = open(err);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inFile;
  startup.hStdOutput = outFile;
  startup.hStdError = errFile;
  PROCESS_INFORMATION process{};
  DWORD code = static_cast<DWORD>(-1);
  // Under load Wine now and then fails to start a program at all; that is the emulator, not
  // the program, so a start is tried again a moment later, a few times.
  bool started = false;
  for (int attempt = 1; attempt <= 5 && !started; ++attempt) {
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process) != 0;
    if (!started) Sleep(200 * attempt);
  }
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(inFile);
  CloseHandle(outFile);
  CloseHandle(errFile);
  if (!name.empty()) SetEnvironmentVariableW(name.c_str(), hadValue ? saved.c_str() : nullptr);
  return static_cast<int>(code);
}

#else

constexpr char16_t kGameFile[] = u"pine-game";

std::string Quote(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Lf(std::string text) {
  return text;
}

// Runs `program` to its end through the shell, with its streams in `out` and `err` and
// `environment` ("NAME=value ...", or empty) added; returns its exit status, -1 when it did not
// exit.
int RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
               const std::string& environment, const fs::path& in, const fs::path& out,
               const fs::path& err) {
  std::string command = environment.empty() ? "" : "env " + environment + " ";
  command += Quote(program);
  for (const std::string& argument : arguments)
    command.append(" ").append(Quote(argument));
  const int raw =
      std::system((command + " <" + Quote(in) + " >" + Quote(out) + " 2>" + Quote(err)).c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

#endif

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class ProgramsTest : public testing::HostTest {
 protected:
  // Runs `program` with `arguments` (and `environment`, "NAME=value") and `input` on its
  // standard input, capturing both output streams.
  Outcome Run(const fs::path& program, const std::vector<std::string>& arguments,
              const std::string& environment = "", const std::string& input = "") {
    const fs::path in = hostDir() / "run.in";
    const fs::path out = hostDir() / "run.out";
    const fs::path err = hostDir() / "run.err";
    std::ofstream(in, std::ios::binary) << input;
    const int status = RunProgram(program, arguments, environment, in, out, err);
    return {status, Lf(Slurp(out)), Lf(Slurp(err))};
  }
  Outcome Tool(const std::vector<std::string>& arguments, const std::string& environment = "",
               const std::string& input = "") {
    return Run(LAUNCHBLOCK_PROGRAM, arguments, environment, input);
  }

  // The sample game, copied into Games/Pine of the host directory: it writes beside itself.
  fs::path InstallGame() {
    const fs::path directory = hostDir() / "Games" / "Pine";
    fs::create_directories(directory);
    fs::copy_file(PINE_GAME_PROGRAM, directory / kGameFile, fs::copy_options::overwrite_existing);
    return directory / kGameFile;
  }

  // launches.log of the installed game once it holds `lines` lines, or what it holds after ten
  // seconds. Only ended lines count: a line the game is still writing is not read.
  std::vector<std::string> AwaitLog(std::size_t lines) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> got;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string text = ReadFile("Games/Pine/launches.log");
      text.erase(text.rfind('\n') + 1);  // none ended: npos + 1 erases all
      got = Lines(text);
      if (got.size() >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
  }
};

TEST_F(ProgramsTest, ToolEncodesAndDecodesTheFieldsExactly) {
  const Outcome encoded =
      Tool({"encode", "--user", "4294967295", "--pwdhash", "00AAff", "--time", "3000000000"});
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  ASSERT_EQ(encoded.out.back(), '\n');
  const std::string block = encoded.out.substr(0, encoded.out.size() - 1);
  EXPECT_EQ(block.size(), 2u * (16 + 64));
  const Outcome decoded = Tool({"decode", block});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, "/START ZORUIN:4294967295 PWDHASH:00aaff TIME:-1294967296\n");

  const Outcome zeroBlock = Tool({"encode", "--user", "0", "--pwdhash", "", "--time", "-1"});
  ASSERT_EQ(zeroBlock.status, 0) << zeroBlock.err;
  ASSERT_FALSE(Lines(zeroBlock.out).empty());
  const Outcome zero = Tool({"decode", Lines(zeroBlock.out)[0]});
  EXPECT_EQ(zero.status, 0) << zero.err;
  EXPECT_EQ(zero.out, "/START ZORUIN:0 PWDHASH: TIME:-1\n");
}

TEST_F(ProgramsTest, ToolTakesNoHashByDefaultAndABlockFromStandardInput) {
  const Outcome encoded = Tool({"encode", "--user", "9", "--time", "2"});
  ASSERT_EQ(encoded.status, 0) << encoded.err;
  // As a pipe gives it: the block with its line end, or in CR LF lines.
  for (const std::string& input :
       {encoded.out, encoded.out.substr(0, encoded.out.size() - 1) + "\r\n"}) {
    const Outcome decoded = Tool({"decode", "-"}, "", input);
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    EXPECT_EQ(decoded.out, "/START ZORUIN:9 PWDHASH: TIME:2\n");
  }
}

TEST_F(ProgramsTest, ToolPrintsItsVersion) {
  const Outcome version = Tool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "launchblock " DURVEX_PROJECT_VERSION "\n");
}

TEST_F(ProgramsTest, ToolTakesTheKeyFromTheOptionOrTheEnvironment) {
  const std::string other = "ABCDEFGHIJKLMNOP";
  const std::string block = Lines(
      Tool({"encode", "--user", "5", "--pwdhash", "ab", "--time", "7", "--key", other}).out)[0];
  EXPECT_EQ(Tool({"decode", "--key", other, block}).out, "/START ZORUIN:5 PWDHASH:ab TIME:7\n");
  EXPECT_EQ(Tool({"decode", block}, "DURVEX_LAUNCH_KEY=" + other).out,
            "/START ZORUIN:5 PWDHASH:ab TIME:7\n");
  // The option wins over the environment.
  EXPECT_EQ(Tool({"decode", "--key", other, block}, "DURVEX_LAUNCH_KEY=0000000000000000").status,
            0);
  EXPECT_EQ(Tool({"decode", block}).status, 1) << "the build's key is another";
}

// A block that cannot be made or read exits 1; a wrong command line exits 2. Either way with
// the tool's name and a reason on standard error, and nothing on standard output.
TEST_F(ProgramsTest, ToolRefusesWithAReasonAndItsStatus) {
  const std::string good =
      Lines(Tool({"encode", "--user", "1", "--pwdhash", "ab", "--time", "1"}).out)[0];
  struct Row {
    std::vector<std::string> arguments;
    int status;
    const char* reason;
    const char* environment = "";
    std::string input = "";
  };
  const Row rows[] = {
      /* 0 */ {{"decode", "xyz"}, 1, "not hexadecimal"},
      /* 1 */ {{"decode", good.substr(2)}, 1, "wrong length"},
      // A wrong key: the padding is almost always wrong, but about one block in 256 deciphers to
      // bytes that are no launch text.
      /* 2 */ {{"decode", "--key", "0000000000000000", good}, 1, "decipher"},
      /* 3 */
      {{"decode", good},
       1,
       "DURVEX_LAUNCH_KEY in the environment: the key must have 16 ASCII characters",
       "DURVEX_LAUNCH_KEY=short"},
      /* 4 */ {{"encode", "--user", "1", "--pwdhash", std::string(100, 'a')}, 1, "at most 130"},
      /* 5 */ {{"decode", "-"}, 1, "wrong length", "", " \n"},
      /* 6 */ {{"decode", "-"}, 1, "more than any block", "", std::string(5000, 'a')},
      /* 7 */ {{"decode", "--key", "short", good}, 2, "16 ASCII characters"},
      /* 8 */ {{"encode", "--user", "1", "--key", "short"}, 2, "16 ASCII characters"},
      /* 9 */ {{"encode", "--user", "1", "--pwdhash", "abc"}, 2, "--pwdhash must be hex digits"},
      /* 10 */ {{"encode", "--user", "1", "--pwdhash", "xy"}, 2, "--pwdhash must be hex digits"},
      /* 11 */ {{"encode", "--pwdhash", "ab"}, 2, "encode needs --user N"},
      /* 12 */ {{"encode", "--user", "4294967296"}, 2, "--user must be from 0 to 4294967295"},
      /* 13 */ {{"decode"}, 2, "decode needs the block"},
      /* 14 */ {{"decode", "--bogus", good}, 2, "unknown option '--bogus' for decode"},
      /* 15 */ {{}, 2, "give a subcommand: encode or decode"},
      /* 16 */ {{"--frob"}, 2, "unknown option '--frob' (encode, decode)"},
      /* 17 */ {{"encode", "--user", "-1"}, 2, "--user must be from 0 to 4294967295: '-1'"},
      /* 18 */ {{"encode", "--user", "x"}, 2, "--user must be a number: 'x'"},
      /* 19 */ {{"encode", "--user", "1", "--user", "2"}, 2, "--user is given more than once"},
      /* 20 */ {{"encode", "--user"}, 2, "--user needs a value"},
      /* 21 */ {{"encode", "--user", "1", "--time", "4294967296"}, 2, "--time must be from"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Outcome outcome = Tool(rows[i].arguments, rows[i].environment, rows[i].input);
    EXPECT_EQ(outcome.status, rows[i].status) << i;
    EXPECT_EQ(outcome.out, "") << i;
    EXPECT_THAT(outcome.err, StartsWith("launchblock: ")) << i;
    EXPECT_THAT(outcome.err, HasSubstr(rows[i].reason)) << i << ": " << outcome.err;
    // In the tool's own words, not its argument parser's.
    for (const char* phrase : {"Value ", "The following", "is required", "A subcommand",
                               "Run with --help", "not in range"}) {
      EXPECT_THAT(outcome.err, Not(HasSubstr(phrase))) << i << ": " << outcome.err;
    }
  }
  // A block that deciphers but holds no launch text: refused, whatever its bytes happen to be.
  const Outcome odd = Tool({"decode",
                            "000102030405060708090a0b0c0d0e0f"
                            "00000000000000000000000000000000"});
  EXPECT_EQ(odd.status, 1);
}

TEST_F(ProgramsTest, GameLogsWhatItWasStartedWith) {
  const fs::path game = InstallGame();
  const std::string block =
      Lines(Tool({"encode", "--user", "4242", "--pwdhash", "0aff", "--time", "-3"}).out)[0];

  EXPECT_EQ(Run(game, {block}).out, "Welcome to Pine, user 4242!\n");
  WriteFile("Games/Pine/newgames.cfg", std::string(37, 'c'));
  EXPECT_EQ(Run(game, {}).status, 1);
  EXPECT_EQ(Run(game, {"zz"}).status, 1);
  Run(game, {block, block});

  EXPECT_THAT(
      AwaitLog(8),
      ElementsAre("/START ZORUIN:4242 PWDHASH:0aff TIME:-3", "newgames.cfg: absent",
                  "no launch block", "newgames.cfg: present, 37 bytes",
                  "bad launch block: the block is not hexadecimal (character 1)",
                  "newgames.cfg: present, 37 bytes", "bad launch block: more than one argument",
                  "newgames.cfg: present, 37 bytes"));
}

// The launcher of the module, with its services, a known tick count and the real shell open.
class LaunchTest : public ProgramsTest {
 protected:
  LaunchTest() {
    EXPECT_EQ(launcher->SetLogicFactory(&host.logicFactory()), 1);
    launcher->SetUserInfo(4242, reinterpret_cast<const unsigned char*>(kHash), 16);
  }
  void TearDown() override {
    launcher.reset();
    ProgramsTest::TearDown();
  }

  static constexpr char kHash[] =
      "\x01\x23\x45\x67\x89\xab\xcd\xef\xfe\xdc\xba\x98\x76\x54\x32\x10";
  testing::ScopedOverride<std::function<std::uint32_t()>> tick_{&platform::Operations::tickCount,
                                                                [] { return 3000000000u; }};
  testing::ComponentPtr<launcher::ExternalGameLauncher> launcher =
      testing::MakeComponent<launcher::ExternalGameLauncher>(20493);
};

TEST_F(LaunchTest, LauncherStartsTheGameWhichReadsNumberHashAndConfiguration) {
  InstallGame();
  const std::string config(100, '\x07');
  // Relative to the host directory: the game is found there, not in the current directory.
  EXPECT_EQ(launcher->Launch((u"Games\\Pine\\" + std::u16string(kGameFile)).c_str(),
                             reinterpret_cast<const unsigned char*>(config.data()), 100),
            1);
  EXPECT_THAT(AwaitLog(2),
              ElementsAre("/START ZORUIN:4242 PWDHASH:0123456789abcdeffedcba9876543210 "
                          "TIME:-1294967296",
                          "newgames.cfg: present, 100 bytes"));
}

TEST_F(LaunchTest, ToolDecodesTheLaunchersBlockToTheSameText) {
  std::u16string parameters;
  testing::ScopedOverride<std::function<std::uint32_t(const char16_t*, const char16_t*)>> shell(
      &platform::Operations::shellOpen, [&](const char16_t*, const char16_t* p) {
        parameters = support::View(p);
        return platform::kShellStarted;
      });
  InstallGame();
  launcher->Launch((u"Games\\Pine\\" + std::u16string(kGameFile)).c_str(), nullptr, 0);
  ASSERT_FALSE(parameters.empty());
  const Outcome decoded = Tool({"decode", support::ToUtf8(parameters)});
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, support::ToUtf8(host.state<hostsim::CipherState>().lastText) + "\n");
  EXPECT_EQ(decoded.out,
            "/START ZORUIN:4242 PWDHASH:0123456789abcdeffedcba9876543210 TIME:-1294967296\n");
}

}  // namespace
}  // namespace durvex
