// What the backend's whole-file read accepts: only a regular file of at most 64 MiB, answered
// at once whatever else stands at the path, and without asking for memory the file does not
// fill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>

#include "common/host_test.h"
#include "platform/posix/profile_reader.h"
#include "platform/posix/text_file.h"

namespace durvex::platform::posix {
namespace {

using namespace std::chrono_literals;

class TextFileTest : public testing::HostTest {
 protected:
  std::string PathOf(const std::string& name) const { return (hostDir() / name).string(); }

  // A file of `size` bytes that takes no space: zeros after `head`.
  std::string Sparse(const std::string& name, std::uint64_t size,
                     const std::string& head = "") const {
    WriteFile(name, head);
    EXPECT_EQ(truncate(PathOf(name).c_str(), static_cast<off_t>(size)), 0);
    return PathOf(name);
  }

  // The read on a thread of its own, so that a read that blocks fails the test instead of
  // hanging it; a writer opened afterwards lets a blocked read go.
  std::optional<std::optional<std::string>> ReadWithin(const std::string& path,
                                                       std::chrono::seconds limit) const {
    auto read = std::async(std::launch::async, [path] { return ReadFileBytes(path); });
    if (read.wait_for(limit) == std::future_status::ready) return read.get();
    const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    read.wait();
    return std::nullopt;
  }
};

TEST_F(TextFileTest, AnythingButARegularFileAnswersAtOnceAsMissing) {
  ASSERT_EQ(mkfifo(PathOf("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(hostDir() / "dir");
  std::filesystem::create_symlink(PathOf("fifo"), PathOf("link-to-fifo"));
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = PathOf("socket");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  for (const std::string& path :
       {PathOf("absent"), PathOf("dir"), PathOf("fifo"), PathOf("link-to-fifo"), socketPath,
        std::string("/dev/zero"), std::string("/dev/tty")}) {
    SCOPED_TRACE(path);
    const auto answer = ReadWithin(path, 5s);
    ASSERT_TRUE(answer.has_value()) << "the read blocked";
    EXPECT_FALSE(answer->has_value());
  }
  close(listener);

  // A profile read at a FIFO gives the default, as for a missing file.
  const std::u16string fifo = HostDir() + u"/fifo";
  char16_t buffer[8] = {};
  auto read = std::async(std::launch::async, [&] {
    return ReadProfileString(u"Public", u"K", u"dflt", buffer, 8, fifo.c_str());
  });
  ASSERT_EQ(read.wait_for(5s), std::future_status::ready) << "the profile read blocked";
  EXPECT_EQ(read.get(), 4u);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
}

TEST_F(TextFileTest, ReadsUpTo64MebibytesAndRefusesLarger) {
  const std::string head = "[Public]\nK=v\n";
  const auto atLimit = ReadFileBytes(Sparse("at-limit", kMaxTextFileBytes, head));
  ASSERT_TRUE(atLimit.has_value());
  EXPECT_EQ(atLimit->size(), kMaxTextFileBytes);
  EXPECT_TRUE(atLimit->starts_with(head));

  EXPECT_FALSE(ReadFileBytes(Sparse("over-limit", kMaxTextFileBytes + 1, head)).has_value());

  // Two terabytes that take no space: refused before anything is read or reserved.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(ReadFileBytes(Sparse("huge", std::uint64_t{2} << 40, head)).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  const std::u16string over = HostDir() + u"/over-limit";
  EXPECT_EQ(ReadProfileInt(u"Public", u"K", 7, over.c_str()), 7u);
}

}  // namespace
}  // namespace durvex::platform::posix
