// The stand-in file store: what a file holds after Close is exactly what was written since
// Open, whatever the file held before (longer, shorter, nothing) and however the writes came.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/file_store.h"
#include "hostsim/core/host.h"
#include "hostsim/storage/file_store.h"

namespace hostsim {
namespace {

struct RewriteCase {
  // Becomes the end of the test's name, where GoogleTest takes letters, digits and underscores,
  // and also names the row's directory, so it must be unique.
  const char* name;
  std::optional<std::string> before;  // none: no file yet
  std::vector<std::string> writes;
  std::string after;
};

// A row fails when old bytes survive: in longer_before, a store that overwrote without truncating
// would leave 4995 of the 5000 behind "short". The empty write of in_pieces must succeed and add
// nothing.
const RewriteCase kRewriteCases[] = {
    {"new_file", std::nullopt, {"[Public]\r\n"}, "[Public]\r\n"},
    {"longer_before", std::string(5000, 'x'), {"short"}, "short"},
    {"shorter_before", "ab", {"a longer text"}, "a longer text"},
    {"in_pieces", "0123456789", {"ab", "", "cd"}, "abcd"},
    {"nothing_written", "old bytes", {}, ""},
};

class FileStoreRewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// Reads in binary, so that the CR LF of a row comes back unchanged where text mode would translate
// it. A file that cannot be opened reads as empty.
std::string Content(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(FileStoreRewriteTest, HoldsExactlyWhatWasWritten) {
  const RewriteCase& row = GetParam();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("file_store_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       row.name);
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / "game.cfg";
  // The temporary stream closes at the end of this statement, so the old bytes are written out
  // before the store opens the file.
  if (row.before) std::ofstream(file, std::ios::binary) << *row.before;
  {
    // The host has a block of its own, so it is gone before the directory is removed.
    Host host;
    durvex::host::ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
    auto* store = static_cast<durvex::host::FileStore*>(
        storage.Create(nullptr, durvex::host::kStorageModule, durvex::host::kFileStoreId));
    ASSERT_EQ(store->Open(file.u16string().c_str(), durvex::host::kOpenForWriting), 1);
    for (const std::string& piece : row.writes)
      EXPECT_EQ(store->Write(piece.data(), static_cast<std::uint32_t>(piece.size())), 1);
    store->Close();
    EXPECT_EQ(Content(file), row.after);
    // Opened again and closed at once: empty.
    ASSERT_EQ(store->Open(file.u16string().c_str(), durvex::host::kOpenForWriting), 1);
    store->Close();
    EXPECT_EQ(Content(file), "");
    storage.Destroy(store, 0);
    EXPECT_TRUE(host.Problems(true).empty());
  }
  // Given an error code, the removal does not throw on a file system error, and a failed clean-up
  // does not fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Rewrites, FileStoreRewriteTest, ::testing::ValuesIn(kRewriteCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostsim
