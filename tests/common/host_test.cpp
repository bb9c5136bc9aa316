/*
 * Gives a test its own scratch directory and makes the host's executable appear to lie in its
 * "host" subdirectory, so that what the module derives from the executable's path lands there.
 * TearDown asks the host for leftovers while host and directory still exist; the destructor then
 * removes the tree.
 */
#include "common/host_test.h"

#include <gmock/gmock.h>
#include <stdlib.h>

#include <fstream>
#include <random>
#include <sstream>

#include "support/utf.h"

namespace durvex::testing {

HostTest::HostTest() {
  std::random_device random;
  // create_directory returns false when the name is taken, and the loop then draws another number.
  do {
    root_ = std::filesystem::temp_directory_path() / ("durvex-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(root_));
  hostDir_ = root_ / "host";
  std::filesystem::create_directories(hostDir_);
  const std::u16string executable = (hostDir_ / "Lobby").u16string();
  executable_.emplace(&platform::Operations::hostExecutablePath,
                      [executable] { return executable; });
}

HostTest::~HostTest() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void HostTest::TearDown() {
  EXPECT_THAT(host.Problems(/*atEnd=*/true), ::testing::IsEmpty());
}

std::u16string HostTest::HostDir() const {
  return hostDir_.u16string();
}

std::string HostTest::ReadFile(const std::filesystem::path& relative) const {
  std::ifstream in(hostDir_ / relative, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void HostTest::WriteFile(const std::filesystem::path& relative, std::string_view bytes) const {
  const std::filesystem::path path = hostDir_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

}  // namespace durvex::testing
