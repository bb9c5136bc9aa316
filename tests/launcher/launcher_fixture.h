// A launcher made through the module's export, with the shell open and the tick count
// replaced so that tests see every start and a known time stamp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "host/host_paths.h"
#include "hostsim/plavir/cipher.h"
#include "launcher/launcher_interface.h"
#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::testing {

// An absolute path of a game that is not on disk, and its directory: a rooted path on POSIX, a
// drive-letter path on Windows (where "/games" is relative to the current drive).
inline std::u16string GameDirectory() {
  return support::kPosixPaths ? u"/games/pine" : u"C:\\games\\pine";
}
inline std::u16string GameExe() {
  return GameDirectory() + (support::kPosixPaths ? u"/pine.exe" : u"\\pine.exe");
}

class LauncherTest : public HostTest {
 protected:
  struct Start {
    std::u16string file;
    std::u16string parameters;
  };

  LauncherTest() {
    host.recorder().SetName(launcher.get(), "launcher");
    for (const std::u16string& game :
         {GameExe(), std::u16string(u"/games/pine.exe"), std::u16string(u"/games/pine/pine.exe")}) {
      PretendGame(game);
    }
  }

  // Counts `exePath`, as the launcher resolves it, as an installed game's regular file without
  // one on disk: the tests of the block and the copy need no real program.
  void PretendGame(const std::u16string& exePath) {
    char16_t resolved[support::kPathCapacity] = {};
    if (host::ResolveWholePath(exePath.c_str(), resolved, support::kPathCapacity) != 0) {
      pretendGames_.emplace_back(resolved);
    }
  }

  void TearDown() override {
    launcher.reset();
    HostTest::TearDown();
  }

  // The launcher with its three services.
  void Connect() { ASSERT_EQ(launcher->SetLogicFactory(&host.logicFactory()), 1); }

  // The plain text that the cipher was last handed, as UTF-8.
  std::string PlainText() { return support::ToUtf8(host.state<hostsim::CipherState>().lastText); }

  std::uint32_t tick = 1000;
  std::vector<Start> starts;

 private:
  ScopedOverride<std::function<std::uint32_t()>> tick_{&platform::Operations::tickCount,
                                                       [this] { return tick; }};
  std::vector<std::u16string> pretendGames_;
  ScopedOverride<std::function<bool(const char16_t*)>> regularFile_{
      &platform::Operations::isRegularFile,
      [this, real = SeamTable().isRegularFile](const char16_t* path) {
        const std::u16string_view text = support::View(path);
        return std::find(pretendGames_.begin(), pretendGames_.end(), text) != pretendGames_.end() ||
               real(path);
      }};
  ScopedOverride<std::function<std::uint32_t(const char16_t*, const char16_t*)>> shell_{
      &platform::Operations::shellOpen, [this](const char16_t* file, const char16_t* parameters) {
        starts.push_back(
            {std::u16string(support::View(file)), std::u16string(support::View(parameters))});
        return shellAnswer;
      }};

 protected:
  // What shell open answers the launcher: started, or a shell error code.
  std::uint32_t shellAnswer = platform::kShellStarted;
  ComponentPtr<launcher::ExternalGameLauncher> launcher =
      MakeComponent<launcher::ExternalGameLauncher>(20493);
};

// True when `text` is lowercase hexadecimal digits only.
// The bytes of a text, as SetUserInfo takes hash data.
inline const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

inline bool IsLowerHex(std::u16string_view text) {
  for (char16_t c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

}  // namespace durvex::testing
