// pine-game: a tiny external game. The lobby starts it with its launch block as the one
// argument; it deciphers the block, greets the user by number, and appends two lines to
// launches.log in its own directory: the plain text (or "no launch block", or
// "bad launch block: REASON"), then whether newgames.cfg stands beside it and its size.
//
// The key comes from DURVEX_LAUNCH_KEY in the environment, else it is the build's key.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "launch_block.h"

namespace {

namespace fs = std::filesystem;

// The directory of this program's own executable, not the current directory.
fs::path OwnDirectory(const char* argv0) {
#ifdef _WIN32
  wchar_t name[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, name, MAX_PATH) > 0) return fs::path(name).parent_path();
#else
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
#endif
  return fs::absolute(argv0).parent_path();
}

// The first line: what the block says, or why there is nothing to say.
std::string ReadBlock(int argc, char** argv, std::string& greeting) {
  if (argc < 2 || argv[1][0] == '\0') return "no launch block";
  if (argc > 2) return "bad launch block: more than one argument";
  const auto key = launchblock::ResolveKey(std::nullopt);
  if (!key) return "bad launch block: " + key.error;
  const auto text = launchblock::DecodeBlock(*key.value, argv[1]);
  if (!text) return "bad launch block: " + text.error;
  const auto fields = launchblock::ParsePlainText(*text.value);
  greeting = "Welcome to Pine, user " + std::to_string(fields.value->user) + "!";
  return *text.value;
}

std::string DescribeConfig(const fs::path& directory) {
  std::error_code error;
  const auto size = fs::file_size(directory / "newgames.cfg", error);
  if (error) return "newgames.cfg: absent";
  return "newgames.cfg: present, " + std::to_string(size) + " bytes";
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path directory = OwnDirectory(argv[0]);
  std::string greeting;
  const std::string launch = ReadBlock(argc, argv, greeting);
  std::ofstream log(directory / "launches.log", std::ios::app | std::ios::binary);
  log << launch << "\n" << DescribeConfig(directory) << "\n";
  std::cout << (greeting.empty() ? launch : greeting) << "\n";
  return greeting.empty() ? 1 : 0;
}
