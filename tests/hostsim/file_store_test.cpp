// The stand-in file store: what a file holds after Close is exactly what was written since
// Open, whatever the file held before (longer, shorter, nothing) and however the writes came;
// until then, and whenever a write or the close fails, the old file stands whole.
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

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

// A scratch folder with one file store of its own.
class FileStoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("file_store_fault_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + test->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    file = dir / "game.cfg";
    storage = host.logicFactory().GetStorageFactory();
    store = static_cast<durvex::host::FileStore*>(
        storage->Create(nullptr, durvex::host::kStorageModule, durvex::host::kFileStoreId));
  }
  void TearDown() override {
    storage->Destroy(store, 0);
    EXPECT_TRUE(host.Problems(true).empty());
    std::error_code ignored;
    std::filesystem::permissions(file, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir, ignored);
  }
  int Open() { return store->Open(file.u16string().c_str(), durvex::host::kOpenForWriting); }
  int Write(const std::string& bytes) {
    return store->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // The descriptors this process holds open (POSIX; 0 elsewhere): one left open by a failed
  // replacement shows here.
  static std::size_t OpenDescriptors() {
    std::size_t n = 0;
#if !defined(_WIN32)
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      static_cast<void>(entry);
      ++n;
    }
#endif
    return n;
  }
  // The names in the folder: a new file left beside the old one shows here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    return names;
  }

  Host host;
  std::filesystem::path dir, file;
  durvex::host::ObjectFactory* storage = nullptr;
  durvex::host::FileStore* store = nullptr;
};

TEST_F(FileStoreFaultTest, AFileWithASecondNameIsReplacedNotWrittenThrough) {
  const std::filesystem::path victim = dir / "victim.doc";
  std::ofstream(victim, std::ios::binary) << "victim";
  std::error_code error;
  std::filesystem::create_hard_link(victim, file, error);
  if (error) GTEST_SKIP() << "no hard links here: " << error.message();
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(Write("[Public]\r\n"), 1);
  store->Close();
  EXPECT_EQ(Content(file), "[Public]\r\n");
  EXPECT_EQ(Content(victim), "victim");
}

TEST_F(FileStoreFaultTest, AReadOnlyFileIsNotOpenedAndStays) {
  std::ofstream(file, std::ios::binary) << "kept";
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Content(file), "kept");
  EXPECT_EQ(Names(), std::vector<std::string>{"game.cfg"});
}

TEST_F(FileStoreFaultTest, AFailedWriteKeepsTheOldFileWhole) {
  std::ofstream(file, std::ios::binary) << "old bytes";
  host.state<FileStoreState>().writeFails = true;
  const std::size_t descriptors = OpenDescriptors();
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(Write("new"), 0);
  store->Close();
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(Content(file), "old bytes");
  EXPECT_EQ(Names(), std::vector<std::string>{"game.cfg"});
}

#if !defined(_WIN32)
// Runs `body` in a child process and returns its exit status (-1 when it did not exit).
template <class Body>
int InChild(Body body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileStoreFaultTest, AHostKilledBetweenWriteAndCloseLeavesTheOldFile) {
  // Larger than stdio's buffer, so that a store that wrote over the file would have put the new
  // bytes in it before the close.
  const std::string old(100000, 'o');
  std::ofstream(file, std::ios::binary) << old;
  const int status = InChild([this] {
    if (Open() != 1 || Write(std::string(10000, 'n')) != 1) return 1;
    return 0;  // killed: no Close
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Content(file), old);
}

TEST_F(FileStoreFaultTest, AFullDiskIsAFailedWriteAndKeepsTheOldFileWhole) {
  // A file-size limit below the new content answers the write as a full disk does.
  const std::string old = "[Public]\r\nURL=https://pine.example/old\r\n";
  std::ofstream(file, std::ios::binary) << old;
  const int status = InChild([this] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (Open() != 1) return 1;
    if (Write(std::string(3000, 'a')) != 1) return 2;
    if (Write(std::string(3000, 'b')) != 0) return 3;  // past the limit
    store->Close();
    return 0;
  });
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Content(file), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"game.cfg"});
}

TEST_F(FileStoreFaultTest, TheSameBytesLeaveTheFileAsItIsAndOthersReplaceIt) {
  std::ofstream(file, std::ios::binary) << "[Public]\r\nIfDown=1\r\n";
  const struct {
    std::vector<std::string> writes;
    bool replaced;
  } rows[] = {
      /* 0 */ {{"[Public]\r\n", "IfDown=1\r\n"}, false},
      /* 1 */ {{"[Public]\r\n"}, true},                   // a prefix: the file is cut
      /* 2 */ {{"[Public]\r\nIfDown=1\r\nURL=x"}, true},  // longer
      /* 3 */ {{"[Public]\r\nIfDown=2\r\n"}, true},       // one byte differs
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Public]\r\nIfDown=1\r\n";
    struct stat old {};
    ASSERT_EQ(stat(file.c_str(), &old), 0);
    const std::size_t descriptors = OpenDescriptors();
    ASSERT_EQ(Open(), 1) << i;
    std::string all;
    for (const std::string& piece : rows[i].writes) {
      EXPECT_EQ(Write(piece), 1) << i;
      all += piece;
    }
    store->Close();
    EXPECT_EQ(OpenDescriptors(), descriptors) << i;
    EXPECT_EQ(Content(file), all) << i;
    struct stat now {};
    ASSERT_EQ(stat(file.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino != old.st_ino, rows[i].replaced) << i;
    EXPECT_EQ(Names(), std::vector<std::string>{"game.cfg"}) << i;
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Rewrites, FileStoreRewriteTest, ::testing::ValuesIn(kRewriteCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostsim
