// The stand-in desktop's debugger on Windows. The module's debugger output is a real
// OutputDebugStringW, which raises the exception that a debugger receives; a vectored handler
// of this library takes that exception for the current host, as a debugger would.
#include <windows.h>

#include <string>

#include "hostsim/core/host.h"

namespace hostsim {
namespace {

constexpr DWORD kDebugPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C
constexpr DWORD kDebugPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C

LONG CALLBACK TakeDebugOutput(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if ((record.ExceptionCode != kDebugPrintWide && record.ExceptionCode != kDebugPrint) ||
      record.NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  Host* host = Host::Current();
  if (host == nullptr) return EXCEPTION_CONTINUE_SEARCH;
  try {
    if (record.ExceptionCode == kDebugPrintWide) {
      host->desktop().DebugOutput(
          reinterpret_cast<const char16_t*>(record.ExceptionInformation[1]));
    } else {
      // The ANSI form, which a system raises when no one takes the wide one.
      const char* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
      const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
      std::u16string wide(n > 0 ? static_cast<std::size_t>(n) : 1, u'\0');
      if (n > 0) {
        MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(wide.data()), n);
      }
      host->desktop().DebugOutput(wide.c_str());
    }
  } catch (...) {
    // Nothing is thrown through the system's exception dispatch.
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Installed while the library is loaded, first in the chain.
struct DebuggerHandler {
  DebuggerHandler() : handle(AddVectoredExceptionHandler(1, TakeDebugOutput)) {}
  ~DebuggerHandler() {
    if (handle != nullptr) RemoveVectoredExceptionHandler(handle);
  }
  void* handle;
} const debuggerHandler;

}  // namespace
}  // namespace hostsim
