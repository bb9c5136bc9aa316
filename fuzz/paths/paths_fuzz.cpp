// The path helpers against the path rules' model, for any executable path, any path and any
// capacity from 0 to 300 units; and EnsureDirectory on a scratch tree, where it must make the
// directory asked for, or fail, and nothing but that directory and its missing parents.
//
// Input: [mode] [capacity, 2 bytes] executable NUL path [NUL]
//   mode & 1: the executable path and a path that begins with '/' are put under the scratch
//   tree, and EnsureDirectory runs on the path; otherwise both stand as given.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzz_input.h"
#include "common/platform_seam.h"
#include "common/scratch.h"
#include "host/host_paths.h"
#include "paths/paths_model.h"
#include "platform/posix/native_path.h"
#include "support/paths.h"
#include "support/utf.h"

namespace {

using durvex::fuzz::Show;
namespace model = durvex::fuzz::paths_model;
namespace fs = std::filesystem;

constexpr char16_t kPoison = 0xAAAA;

std::u16string executable;            // what the seam answers as the host's executable
std::vector<std::u16string> made;     // the directories that EnsureDirectory made
std::vector<std::u16string> refused;  // those it asked for outside the scratch tree

const std::string& Tree() {
  static const std::string tree = durvex::fuzz::ScratchDirectory() + "/tree";
  return tree;
}

// Directories are made only inside the scratch tree.
bool MakeInsideTree(const char16_t* path) {
  const std::string native = durvex::platform::posix::NativePath(path);
  const fs::path normal = fs::path(native).lexically_normal();
  const auto relative = normal.lexically_relative(Tree());
  if (!native.empty() && (relative.empty() || *relative.begin() == "..")) {
    refused.emplace_back(path);
    return false;
  }
  const bool ok = durvex::platform::backend::Native().makeDirectory(path);
  if (ok) made.emplace_back(path);
  return ok;
}

const bool kSeamSet = [] {
  auto& table = durvex::testing::SeamTable();
  table.hostExecutablePath = [] { return executable; };
  table.makeDirectory = MakeInsideTree;
  return true;
}();

// `buffer` as far as its terminator, within `capacity`.
std::u16string Written(const char16_t* buffer, int capacity) {
  const char16_t* end = std::find(buffer, buffer + capacity, u'\0');
  return std::u16string(buffer, end);
}

// Runs one helper into exactly `capacity` poisoned units.
template <class Helper>
std::pair<int, std::u16string> Into(int capacity, Helper helper, std::u16string& raw) {
  std::unique_ptr<char16_t[]> out(new char16_t[capacity]);
  std::fill_n(out.get(), capacity, kPoison);
  const int result = helper(out.get());
  raw.assign(out.get(), out.get() + capacity);
  return {result, Written(out.get(), capacity)};
}

std::string Describe(const std::u16string& path, int capacity) {
  return "\n  executable " + Show(executable) + " path " + Show(path) + " capacity " +
         std::to_string(capacity);
}

void CheckResolving(const std::u16string& path, int capacity) {
  using namespace durvex::support;
  using namespace durvex::host;
  const std::string what = Describe(path, capacity);
  FUZZ_CHECK(IsRelativePath(path.c_str()) == model::IsRelative(path), "IsRelativePath" + what);
  FUZZ_CHECK(IsFullyQualifiedPath(path) == model::IsFullyQualified(path),
             "IsFullyQualifiedPath" + what);
  // The Windows rules are pure: checked here too, on every input.
  FUZZ_CHECK(
      IsFullyQualifiedPath(path, PathStyle::kWindows) == model::IsFullyQualifiedWindows(path),
      "IsFullyQualifiedPath, Windows" + what);
  FUZZ_CHECK(HostDirectoryOf(executable, PathStyle::kWindows) ==
                 model::HostDirectoryWindows(executable).value_or(u""),
             "host directory, Windows" + what);
  const auto directory = model::HostDirectory(executable);
  FUZZ_CHECK(GetHostDirectory() == directory.value_or(u""),
             "host directory " + Show(GetHostDirectory()) + what);

  std::u16string raw;
  const auto target = model::Absolute(executable, path);
  const bool relative = model::IsRelative(path);
  const auto [written, text] = Into(
      capacity, [&](char16_t* out) { return MakeAbsolutePath(path.c_str(), out, capacity); }, raw);
  bool expected = target.has_value() && capacity >= (relative ? 2 : 1) &&
                  (relative || target->size() < static_cast<std::size_t>(capacity));
  FUZZ_CHECK(written == (expected ? 1 : 0),
             "MakeAbsolutePath gave " + std::to_string(written) + what);
  if (expected) {
    const std::u16string kept = target->substr(0, static_cast<std::size_t>(capacity) - 1);
    FUZZ_CHECK(text == kept,
               "MakeAbsolutePath wrote " + Show(text) + ", the model " + Show(kept) + what);
  } else if (!relative || capacity < 2) {
    FUZZ_CHECK(std::all_of(raw.begin(), raw.end(), [](char16_t c) { return c == kPoison; }),
               "MakeAbsolutePath wrote though it failed" + what);
  }

  const auto [whole, resolved] = Into(
      capacity, [&](char16_t* out) { return ResolveWholePath(path.c_str(), out, capacity); }, raw);
  expected = target.has_value() && !path.empty() &&
             target->size() < static_cast<std::size_t>(capacity) &&
             model::IsFullyQualified(*target);
  FUZZ_CHECK(whole == (expected ? 1 : 0), "ResolveWholePath gave " + std::to_string(whole) + what);
  FUZZ_CHECK(capacity == 0 || resolved == (expected ? *target : u""),
             "ResolveWholePath wrote " + Show(resolved) + what);
}

// Empties the scratch tree for the next input.
void Clear() {
  std::error_code ignored;
  fs::remove_all(Tree(), ignored);
  fs::create_directory(Tree(), ignored);
}

// EnsureDirectory makes the directory that the path names and nothing that is not on the way
// to it, shallowest first, or fails.
void CheckEnsure(const std::u16string& path) {
  made.clear();
  refused.clear();
  const std::string what = Describe(path, 260);
  const int result = durvex::host::EnsureDirectory(path.c_str());
  char16_t full[durvex::support::kPathCapacity] = {};
  if (durvex::host::MakeAbsolutePath(path.c_str(), full, durvex::support::kPathCapacity) == 0) {
    full[0] = 0;
  }
  const std::u16string target = full;
  const bool exists = durvex::platform::backend::Native().pathExists(full);
  FUZZ_CHECK(result == (exists ? 1 : 0),
             "EnsureDirectory gave " + std::to_string(result) + " for " + Show(target) + what);
  // A path that names no file (one with a ':' or a leading "\\") makes nothing at all, its
  // parents included.
  if (!model::IsFullyQualified(target)) {
    FUZZ_CHECK(made.empty(),
               "EnsureDirectory made " + Show(made.front()) + " for " + Show(target) + what);
    return Clear();
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    const std::u16string& dir = made[i];
    const bool onTheWay =
        dir == target || (target.starts_with(dir) && dir.size() < target.size() &&
                          (target[dir.size()] == u'\\' || target[dir.size()] == u'/'));
    FUZZ_CHECK(onTheWay, "EnsureDirectory made " + Show(dir) + " for " + Show(target) + what);
    FUZZ_CHECK(i == 0 || made[i - 1].size() < dir.size(),
               "EnsureDirectory made " + Show(dir) + " after " + Show(made[i - 1]) + what);
  }
  Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durvex::fuzz::FuzzInput input(data, size);
  const bool inTree = (input.Byte() & 1) != 0;
  const int capacity = input.Number16() % 301;
  executable = durvex::support::FromUtf8(input.Word());
  std::u16string path = durvex::support::FromUtf8(input.Word());
  if (inTree) {
    const std::u16string tree = durvex::support::FromUtf8(Tree());
    executable = tree + u"/" + executable;
    if (path.starts_with(u'/')) path = tree + path;
  }
  CheckResolving(path, capacity);
  if (inTree) CheckEnsure(path);
  return 0;
}
