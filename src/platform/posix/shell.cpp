// POSIX backend: starting a game's executable, as the Windows shell's "open" does.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/backend.h"
#include "platform/posix/native_path.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

// Why exec or fork failed, in the shell's codes.
std::uint32_t ShellCode(int error) {
  switch (error) {
    case ENOENT:
    case ELOOP:
    case ENAMETOOLONG:
      return kShellFileNotFound;
    case ENOTDIR:
      return kShellPathNotFound;
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return kShellAccessDenied;
    case ENOEXEC:
    case ELIBBAD:
      return kShellBadFormat;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
    case EMFILE:
    case ENFILE:
      return kShellOutOfMemory;
    default:
      return kShellNoProgram;
  }
}

// Tells the reading end why the child could not go on; only async-signal-safe calls.
void SendError(int pipe, int error) {
  while (write(pipe, &error, sizeof error) < 0 && errno == EINTR) {
  }
}

// What the children sent: 0 when the game's exec closed the pipe, else its errno.
int ReceiveError(int pipe) {
  int error = 0;
  ssize_t n = 0;
  while ((n = read(pipe, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

// The file is started directly, with no shell to interpret the parameters, and with the
// parameter string as its one argument (none when it is empty). It inherits the working
// directory and the standard streams. A short-lived intermediate child makes the game a
// child of init, so that it is never left a zombie and no SIGCHLD handling is needed. A
// close-on-exec pipe tells whether the game's exec succeeded: the exec closes it, a failed
// exec writes its errno into it, so that a failure is reported as the shell reports one.
std::uint32_t ShellOpen(const char16_t* file, const char16_t* parameters) {
  // Everything the children need is made before fork: after it only async-signal-safe calls.
  const std::string path = NativePath(file);
  if (path.empty()) return kShellFileNotFound;
  const std::string argument = support::ToUtf8(support::View(parameters));
  char* argv[3] = {const_cast<char*>(path.c_str()),
                   argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};

  int status[2] = {-1, -1};
  if (pipe2(status, O_CLOEXEC) != 0) return ShellCode(errno);
  const pid_t intermediate = fork();
  if (intermediate < 0) {
    const int error = errno;
    close(status[0]);
    close(status[1]);
    return ShellCode(error);
  }
  if (intermediate == 0) {
    close(status[0]);
    const pid_t game = fork();
    if (game == 0) {
      // The host's other descriptors stay the host's, as a started Windows program inherits
      // no handles.
      close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
      execv(path.c_str(), argv);
      SendError(status[1], errno);
      _exit(127);
    }
    if (game < 0) SendError(status[1], errno);
    _exit(game < 0 ? 1 : 0);
  }
  close(status[1]);
  // Returns once both children have closed their end: at the game's exec, or with its error.
  const int error = ReceiveError(status[0]);
  close(status[0]);
  while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
  }
  return error == 0 ? kShellStarted : ShellCode(error);
}

}  // namespace durvex::platform::posix
