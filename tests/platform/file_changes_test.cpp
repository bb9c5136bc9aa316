// The POSIX backend's changes to files: only a regular file with one name is made writable or
// deleted, never through a link; what a launch starts may be a link to a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/posix/backend.h"

namespace durvex::platform::posix {
namespace {

namespace fs = std::filesystem;

class FileChangesTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time apart. The directory
  // must exist before the victim is written, because an ofstream that cannot open its file fails
  // silently.
  FileChangesTest()
      : dir_(fs::temp_directory_path() / ("durvex-changes-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    ReadOnly(victim_);
  }
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the process.
  ~FileChangesTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The temporary stream is closed at the end of its statement, so the text is written before the
  // permissions shrink to reading by the owner alone.
  static void ReadOnly(const fs::path& file) {
    std::ofstream(file) << "victim";
    fs::permissions(file, fs::perms::owner_read);
  }
  // Looks at the permission bit instead of trying to open the file, which would succeed for root
  // regardless.
  static bool Writable(const fs::path& file) {
    return (fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none;
  }
  std::u16string Name(const fs::path& file) const { return file.u16string(); }

  // Must stay declared before victim_, whose initialiser uses it.
  const fs::path dir_;
  const fs::path victim_ = dir_ / "victim.doc";
};

TEST_F(FileChangesTest, OnlyARegularFileWithOneNameIsChanged) {
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> make;
    // Expected of both SetAttributes and RemoveFile.
    bool changed;  // made writable, then deleted
    bool remains;  // something still stands at the name
  };
  const Row rows[] = {
      {"a regular file", [](const fs::path& at) { ReadOnly(at); }, true, false},
      {"a link to the victim", [&](const fs::path& at) { fs::create_symlink(victim_, at); }, false,
       true},
      {"a second name of the victim",
       [&](const fs::path& at) { fs::create_hard_link(victim_, at); }, false, true},
      {"a directory", [](const fs::path& at) { fs::create_directory(at); }, false, true},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, false, true},
      {"nothing", [](const fs::path&) {}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path at = dir_ / "setup.exe";
    row.make(at);
    // Comes before the deletion because the regular file starts out read-only.
    EXPECT_EQ(SetAttributes(Name(at).c_str(), kNormalAttributes), row.changed);
    // A hard link shares the victim's permissions, and a chmod through a symbolic link would reach
    // them too, so either mistake shows here.
    EXPECT_FALSE(Writable(victim_));
    EXPECT_EQ(RemoveFile(Name(at).c_str()), row.changed);
    // symlink_status examines the name itself, so a link counts as standing whatever it leads to.
    EXPECT_EQ(fs::exists(fs::symlink_status(at)), row.remains);
    EXPECT_TRUE(fs::exists(victim_));
    std::error_code ignored;
    // Frees the name for the next row; for a link it removes the link and not its target.
    fs::remove_all(at, ignored);
  }
}

TEST_F(FileChangesTest, ALaunchFollowsLinksToARegularFile) {
  fs::create_directory(dir_ / "folder");
  fs::create_symlink(victim_, dir_ / "to-file");
  fs::create_symlink(dir_ / "folder", dir_ / "to-folder");
  // Nothing is ever made at "gone", so this link has no target.
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  EXPECT_TRUE(IsRegularFile(Name(victim_).c_str()));
  EXPECT_TRUE(IsRegularFile(Name(dir_ / "to-file").c_str()));
  EXPECT_FALSE(IsRegularFile(Name(dir_ / "to-folder").c_str()));
  EXPECT_FALSE(IsRegularFile(Name(dir_ / "dangling").c_str()));
  EXPECT_FALSE(IsRegularFile(Name(dir_ / "folder").c_str()));
}

}  // namespace
}  // namespace durvex::platform::posix
