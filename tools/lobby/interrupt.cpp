/*
 * Turns Ctrl-C into a flag that a running fetch polls. The CatchInterrupt constructor installs the
 * handler, the handler only sets the flag, and the destructor takes the handler away but leaves
 * the flag, so a caller can still ask afterwards.
 */
#include "interrupt.h"

#include <csignal>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#endif

namespace lobby {
namespace {

// A signal handler may write only a few kinds of object; this type is one.
volatile std::sig_atomic_t interrupted = 0;

#if defined(_WIN32)
BOOL WINAPI OnControl(DWORD event) {
  // FALSE hands other events, such as closing the console, to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted = 1;
  return TRUE;
}
#else
struct sigaction previous {};

void OnInterrupt(int) {
  interrupted = 1;
}
#endif

}  // namespace

CatchInterrupt::CatchInterrupt() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnControl, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);
#endif
}

CatchInterrupt::~CatchInterrupt() {
#if defined(_WIN32)
  SetConsoleCtrlHandler(OnControl, FALSE);
#else
  sigaction(SIGINT, &previous, nullptr);
#endif
}

bool Interrupted() {
  return interrupted != 0;
}

}  // namespace lobby
