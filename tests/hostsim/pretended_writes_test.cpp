// The file store in a dry run: every file that it opens is written as a copy outside the tree,
// where the store could have written the file itself, and fails to open where it could not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/file_store.h"
#include "hostsim/core/host.h"
#include "hostsim/storage/file_store.h"
#include "hostsim/storage/pretended_writes.h"
#include "support/utf.h"

namespace hostsim {
namespace {

struct PretendCase {
  const char* name;
  const char* file;    // under the test's folder, '\' between folders as the module writes
  const char* made;    // a folder that the dry run made, or null
  const char* before;  // what stands at the file already: null nothing, "dir" a directory
  int opened;          // what Open answers
};

const PretendCase kPretendCases[] = {
    {"folder_there", "Temp\\Pine.cfg", nullptr, nullptr, 1},
    {"file_there", "Temp\\Pine.cfg", nullptr, "old bytes", 1},
    {"folder_made", "New\\Pine.cfg", "New", nullptr, 1},
    {"folder_missing", "New\\Pine.cfg", nullptr, nullptr, 0},
    {"a_directory_there", "Temp\\Pine.cfg", nullptr, "dir", 0},
};

class PretendedWritesTest : public ::testing::TestWithParam<PretendCase> {};

std::optional<std::string> Content(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_P(PretendedWritesTest, WritesACopyAndLeavesTheTree) {
  const PretendCase& row = GetParam();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("pretended_writes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "_" + row.name);
  std::filesystem::create_directories(dir / "Temp");
  // The module's name for the file, with '\' between folders, and the file it names here.
  const std::u16string named = dir.u16string() + u"\\" + durvex::support::FromUtf8(row.file);
  std::string relative = row.file;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const std::filesystem::path file = dir / relative;
  if (row.before != nullptr && std::string(row.before) == "dir") {
    std::filesystem::create_directories(file);
  } else if (row.before != nullptr) {
    std::ofstream(file, std::ios::binary) << row.before;
  }
  {
    Host host;
    PretendedWrites pretended;
    host.state<FileStoreState>().pretended = &pretended;
    if (row.made != nullptr)
      pretended.Made(dir.u16string() + u"\\" + durvex::support::FromUtf8(row.made));
    durvex::host::ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
    auto* store = static_cast<durvex::host::FileStore*>(
        storage.Create(nullptr, durvex::host::kStorageModule, durvex::host::kFileStoreId));
    ASSERT_EQ(store->Open(named.c_str(), durvex::host::kOpenForWriting), row.opened);
    if (row.opened == 1) {
      EXPECT_EQ(store->Write("new", 3), 1);
      store->Close();
      EXPECT_EQ(pretended.Content(named), "new");
      // The module's reads of the file, with either separator, read the copy.
      std::u16string other = named;
      std::replace(other.begin(), other.end(), u'\\', u'/');
      ASSERT_NE(pretended.ReadsFrom(other), nullptr);
      EXPECT_EQ(Content(std::filesystem::path(pretended.ReadsFrom(other))), "new");
    } else {
      EXPECT_EQ(pretended.ReadsFrom(named), nullptr);
    }
    storage.Destroy(store, 0);
  }
  // The named file is as it was, and no folder was made.
  if (row.before == nullptr) {
    EXPECT_FALSE(std::filesystem::exists(file));
  } else if (std::string(row.before) != "dir") {
    EXPECT_EQ(Content(file), row.before);
  }
  if (row.made != nullptr) {
    EXPECT_FALSE(std::filesystem::exists(dir / row.made));
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(DryRun, PretendedWritesTest, ::testing::ValuesIn(kPretendCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostsim
