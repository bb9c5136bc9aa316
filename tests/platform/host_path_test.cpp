// The host executable's path as the POSIX backend reads it from /proc/self/exe: whole when it
// fits a host's 260-unit buffer with its terminator and is valid UTF-8, else none at all, since
// a cut or mended name would be another file's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// The units that the probe, copied to `path`, reads of its own path.
std::string ProbeAt(const fs::path& path) {
  fs::create_directories(path.parent_path());
  fs::copy_file(DURVEX_HOST_PATH_PROBE, path, fs::copy_options::overwrite_existing);
  std::FILE* out = popen(("'" + path.string() + "'").c_str(), "r");
  if (out == nullptr) return "no run";
  char line[32] = {};
  const bool read = std::fgets(line, sizeof line, out) != nullptr;
  pclose(out);
  std::string text = read ? line : "no output";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A path of exactly `length` bytes under `root`, in folders of 100 bytes, its last name `tail`.
fs::path PathOf(const fs::path& root, std::size_t length, const std::string& tail) {
  std::string path = root.string();
  while (path.size() + 101 + tail.size() < length)
    path += "/" + std::string(100, 'd');
  path += "/" + std::string(length - path.size() - 1 - tail.size(), 'p') + tail;
  return path;
}

TEST(HostExecutableTest, APathIsWholeOrNone) {
  std::random_device random;
  const fs::path root = fs::temp_directory_path() / ("durvex-exe-" + std::to_string(random()));
  const struct {
    const char* name;
    std::size_t length;
    std::string tail;
    const char* read;
  } rows[] = {
      {"259 units, the most that fits", 259, "", "259"},
      {"260 units, one too many", 260, "", "0"},
      {"a byte that is no UTF-8", 40, "\xff", "0"},
  };
  for (const auto& row : rows) {
    const fs::path path = PathOf(root, row.length, row.tail);
    ASSERT_EQ(path.string().size(), row.length) << row.name;
    EXPECT_EQ(ProbeAt(path), row.read) << row.name;
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
