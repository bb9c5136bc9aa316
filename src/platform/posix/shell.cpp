// POSIX backend: starting a game's executable, as the Windows shell's "open" does.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/backend.h"
#include "platform/posix/desktop_hooks.h"
#include "platform/posix/native_path.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {

// The file is started directly, with no shell to interpret the parameters, and with the
// parameter string as its one argument (none when it is empty). It inherits the working
// directory and the standard streams. A short-lived intermediate child makes the game a
// child of init, so that it is never left a zombie and no SIGCHLD handling is needed.
void ShellOpen(const char16_t* file, const char16_t* parameters) {
  // Everything the children need is made before fork: after it only async-signal-safe calls.
  const std::string path = NativePath(file);
  if (path.empty()) return;
  if (auto notice = DesktopHook<DurvexDesktopShellOpened>("DurvexDesktop_ShellOpened")) {
    notice(file, parameters);
  }
  const std::string argument = support::ToUtf8(support::View(parameters));
  char* argv[3] = {const_cast<char*>(path.c_str()),
                   argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};

  const pid_t intermediate = fork();
  if (intermediate < 0) return;
  if (intermediate == 0) {
    const pid_t game = fork();
    if (game == 0) {
      // The host's other descriptors stay the host's, as a started Windows program inherits
      // no handles.
      close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
      execv(path.c_str(), argv);
      _exit(127);
    }
    _exit(game < 0 ? 1 : 0);
  }
  while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace durvex::platform::posix
