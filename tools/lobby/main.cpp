// lobby: plays the lobby host around the external-game module, loaded as a host loads it.
#if defined(_WIN32)
#include <windows.h>
#endif

#include <filesystem>
#include <iostream>
#include <string_view>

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
bool WantsJson(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--json") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    auto parsed = lobby::ParseCommandLine(argc, argv);
    if (auto* help = std::get_if<lobby::Help>(&parsed)) {
      std::cout << help->text;
      return lobby::kExitOk;
    }
    if (auto* error = std::get_if<lobby::UsageError>(&parsed)) {
      const int status =
          lobby::ReportInputError(error->message, WantsJson(argc, argv), std::cout, std::cerr);
      std::cerr << "(lobby --help for the usage)\n";
      return status;
    }
    const auto& options = std::get<lobby::Options>(parsed);
    if (options.version) return lobby::PrintVersions(HostDirectory(), std::cout, std::cerr);
    if (!options.json) return lobby::RunSession(options, HostDirectory(), std::cout, std::cerr);
    lobby::KeptOutput output;
    return lobby::RunSession(options, HostDirectory(), output.stream(), std::cerr);
  } catch (const std::exception& error) {
    // Whatever went wrong, the run stops with the status of an input error and says why.
    std::cerr << "lobby: " << error.what() << '\n';
    return lobby::kExitUsage;
  } catch (...) {
    std::cerr << "lobby: the run stopped on an unexpected error\n";
    return lobby::kExitUsage;
  }
}
