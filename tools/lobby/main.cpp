// lobby: plays the lobby host around the external-game module, loaded as a host loads it.
#if defined(_WIN32)
#include <windows.h>
#endif

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kept_output.h"
#include "options.h"
#include "session.h"

namespace {

// The host directory is the directory of the lobby's own executable, as for any host.
std::filesystem::path HostDirectory() {
#if defined(_WIN32)
  wchar_t self[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (n == 0 || n == MAX_PATH) return std::filesystem::current_path();
  return std::filesystem::path(self).parent_path();
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : self.parent_path();
#endif
}

// --json among the words: an error found before the options are known still ends with the
// JSON lines that docs/lobby.md promises.
bool WantsJson(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--json") return true;
  }
  return false;
}

// The lobby's run over its words in UTF-8.
int Main(int argc, const char* const* argv) {
#if defined(_WIN32)
  // Standard output gets a buffer of its own: the C runtime writes a console, or what Wine takes
  // for one (/dev/null), without any, and a line of 512 download URLs then costs some 10 ms
  // where one write of it costs 0.1. The printer flushes at the end of each line, so every line
  // is seen as soon as it is whole.
  std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
#endif
  // Made before anything can fail, so that a failure of any kind still ends with its JSON lines
  // on the lobby's own output.
  std::optional<lobby::KeptOutput> kept;
  std::ostream* out = &std::cout;
  try {
    if (WantsJson(argc, argv)) out = &kept.emplace().stream();
    auto parsed = lobby::ParseCommandLine(argc, argv);
    if (auto* help = std::get_if<lobby::Help>(&parsed)) {
      *out << help->text;
      return lobby::kExitOk;
    }
    if (auto* error = std::get_if<lobby::UsageError>(&parsed)) {
      const int status =
          lobby::ReportInputError(error->message, WantsJson(argc, argv), *out, std::cerr);
      std::cerr << "(lobby --help for the usage)\n";
      return status;
    }
    const auto& options = std::get<lobby::Options>(parsed);
    if (options.version) return lobby::PrintVersions(HostDirectory(), *out, std::cerr);
    return lobby::RunSession(options, HostDirectory(), *out, std::cerr);
  } catch (const std::bad_alloc&) {
    // What was allocated is given back on the way here: there is room to say it.
    return lobby::ReportFailure("out of memory: the run stopped", lobby::kExitOutOfMemory,
                                WantsJson(argc, argv), *out, std::cerr);
  } catch (const std::exception& error) {
    // Whatever went wrong, the run stops with the status of an input error and says why.
    return lobby::ReportInputError(error.what(), WantsJson(argc, argv), *out, std::cerr);
  } catch (...) {
    return lobby::ReportInputError("the run stopped on an unexpected error", WantsJson(argc, argv),
                                   *out, std::cerr);
  }
}

}  // namespace

#if defined(_WIN32)
// The command line as the system holds it, in UTF-16: the ANSI form would turn every letter
// outside the code page into '?' ("--dialog browse:C:\\Téléchargements" under another code page).
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string word(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, word.data(), n, nullptr, nullptr);
    words.push_back(std::move(word));
  }
  std::vector<const char*> pointers;
  for (const std::string& word : words)
    pointers.push_back(word.c_str());
  pointers.push_back(nullptr);
  return Main(argc, pointers.data());
}
#else
int main(int argc, char** argv) {
  return Main(argc, argv);
}
#endif
