// The POSIX shell open against real processes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "common/host_test.h"
#include "hostsim/desktop/desktop.h"
#include "platform/observed/observed_table.h"
#include "platform/platform.h"
#include "support/utf.h"

namespace durvex {
namespace {

using Clock = std::chrono::steady_clock;

class ShellOpenTest : public testing::HostTest {
 protected:
  // The real backend's shell open, whatever the test seam holds.
  std::uint32_t Open(const std::u16string& file, const std::u16string& parameters) {
    return platform::backend::Native().shellOpen(file.c_str(), parameters.c_str());
  }

  // An executable script in the host directory; returns its path as the module names it.
  std::u16string Script(const std::string& name, const std::string& body) {
    const std::filesystem::path path = hostDir() / name;
    WriteFile(name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return support::FromUtf8(path.string());
  }

  // Shell commands that write what `commands` print to `name` in the host directory, whole: the
  // text goes to a file beside it that is renamed into place, so that Await never reads a file
  // the script is still writing.
  std::string WriteWhole(const std::string& commands, const std::string& name) {
    const std::string partial = Out(name + ".partial");
    return "{ " + commands + "; } > \"" + partial + "\" && mv \"" + partial + "\" \"" + Out(name) +
           "\"\n";
  }

  // What the script wrote to `name` through WriteWhole, or "" after ten seconds.
  std::string Await(const std::string& name) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      if (std::filesystem::exists(hostDir() / name)) return ReadFile(name);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  // True when this process has no child left, running or unreaped.
  static bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

  std::string Out(const std::string& name) { return (hostDir() / name).string(); }
};

TEST_F(ShellOpenTest, ParametersArriveAsOneLiteralArgumentOrNone) {
  struct Row {
    std::u16string parameters;
    std::string arguments;
  };
  const Row rows[] = {
      /* 0 */ {u"", "0\n"},
      /* 1 */ {u"0aff", "1\n[0aff]\n"},
      /* 2 */
      {u"a b; $(touch planted) `touch planted` \"q\" * >x",
       "1\n[a b; $(touch planted) `touch planted` \"q\" * >x]\n"},
      /* 3 */ {u"\u00fc\u4e2d", "1\n[\u00fc\u4e2d]\n"},
  };
  const std::u16string script = Script(
      "args.sh",
      WriteWhole("echo $#; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; pwd", "args.out"));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    std::filesystem::remove(hostDir() / "args.out");
    Open(script, rows[i].parameters);
    EXPECT_EQ(Await("args.out"),
              rows[i].arguments + std::filesystem::current_path().string() + "\n")
        << i;
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "planted"));
  EXPECT_FALSE(std::filesystem::exists(hostDir() / "planted"));
}

TEST_F(ShellOpenTest, ReturnsWithoutWaitingAndLeavesNoChildBehind) {
  // The game waits until the test lets it go: if the open waited for it, it would time out.
  const std::string marker = Out("go");
  const std::u16string script =
      Script("wait.sh", "i=0; while [ ! -e \"" + marker +
                            "\" ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
                            "if [ -e \"" +
                            marker + "\" ]; then r=released; else r=timeout; fi\n" +
                            WriteWhole("echo \"$r $PPID\"", "wait.out"));
  Open(script, u"");
  EXPECT_TRUE(NoChildLeft());
  WriteFile("go", "");
  const std::string result = Await("wait.out");
  EXPECT_THAT(result, ::testing::StartsWith("released "));
  EXPECT_NE(result, "released " + std::to_string(getpid()) + "\n") << "the game is not our child";
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(ShellOpenTest, BackslashesSeparateDirectories) {
  std::filesystem::create_directories(hostDir() / "Games");
  Script("Games/run.sh", WriteWhole("echo ran", "run.out"));
  Open(HostDir() + u"\\Games\\run.sh", u"");
  EXPECT_EQ(Await("run.out"), "ran\n");
}

// A program that cannot start is reported as the shell reports it, with the reason's code, and
// the host's desktop, which watches through the observer, is told; a started one answers
// kShellStarted.
TEST_F(ShellOpenTest, AFileThatCannotStartStartsNothingAndSaysWhy) {
  const platform::Operations watched =
      platform::observed::ObservedTable(platform::backend::Native(), *hostsim::DesktopObserver());
  WriteFile("plain.txt", "not a program\n");
  WriteFile("garbage", "\x01\x02 neither a script nor a program\n");
  chmod((hostDir() / "garbage").c_str(), 0755);
  std::filesystem::create_directories(hostDir() / "folder");
  struct Row {
    std::u16string file;
    std::uint32_t code;
  };
  const Row rows[] = {
      /* 0 */ {HostDir() + u"/missing", platform::kShellFileNotFound},
      /* 1 */ {HostDir() + u"/plain.txt", platform::kShellAccessDenied},  // no execute bit
      /* 2 */ {HostDir() + u"/folder", platform::kShellAccessDenied},
      /* 3 */ {HostDir() + u"/garbage", platform::kShellBadFormat},
      /* 4 */ {u"", platform::kShellFileNotFound},
      /* 5 */ {u"C:\\Games\\pine.exe", platform::kShellFileNotFound},  // names no POSIX file
  };
  std::vector<std::int64_t> told;  // the codes of the desktop's "launchfailed" events
  host.events().Observe([&](const hostsim::Event& event) {
    for (const auto& [key, value] : event.fields) {
      if (event.name == "launchfailed" && key == "error")
        told.push_back(std::get<std::int64_t>(value));
    }
  });
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    told.clear();
    EXPECT_EQ(watched.shellOpen(rows[i].file.c_str(), u"x"), rows[i].code) << i;
    EXPECT_TRUE(NoChildLeft()) << i;
    EXPECT_EQ(told, std::vector<std::int64_t>{rows[i].code}) << i;
  }
  told.clear();
  Script("ok.sh", "exit 0\n");
  EXPECT_EQ(watched.shellOpen((HostDir() + u"/ok.sh").c_str(), u""), platform::kShellStarted);
  EXPECT_TRUE(told.empty());
}

TEST_F(ShellOpenTest, TheGameInheritsNoOtherDescriptorOfTheHost) {
  const int fd = open(Out("held").c_str(), O_CREAT | O_WRONLY, 0600);  // not close-on-exec
  ASSERT_GE(fd, 3);
  const std::u16string script = Script("fds.sh", "if [ -e /proc/self/fd/" + std::to_string(fd) +
                                                     " ]; then r=open; else r=closed; fi\n" +
                                                     WriteWhole("echo $r", "fds.out"));
  Open(script, u"");
  EXPECT_EQ(Await("fds.out"), "closed\n");
  close(fd);
}

}  // namespace
}  // namespace durvex
