// What is not a regular file is never opened, not even to be tested: opening a FIFO
// releases a writer blocked on it (which then writes to a reader that is gone), and opening a
// device has the device's effects. The file system's own notices show whether it was opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/host_test.h"
#include "platform/profile_file.h"

namespace durvex::platform {
namespace {

// Counts the opens of one file by anyone, from its making on.
class OpenWatch {
 public:
  explicit OpenWatch(const std::string& path)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        watch_(inotify_add_watch(fd_, path.c_str(), IN_OPEN)) {}
  ~OpenWatch() { close(fd_); }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool watching() const { return fd_ >= 0 && watch_ >= 0; }
  // The opens noticed since the last call.
  int Opens() const {
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(fd_, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if ((event->mask & IN_OPEN) != 0) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return opens;
  }

 private:
  int fd_;
  int watch_;
};

class NeverOpenedTest : public testing::HostTest {};

TEST_F(NeverOpenedTest, NoReadOrChangeOpensAFifoOrWhatALinkLeadsTo) {
  const std::string fifo = (hostDir() / "game.cfg").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(fifo, hostDir() / "link.cfg");
  // The registry store in its default place, the host directory.
  std::filesystem::create_symlink(fifo, hostDir() / "registry.reg");
  const OpenWatch watch(fifo);
  ASSERT_TRUE(watch.watching());
  // The test sees an open: one for reading that gives way at once.
  close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_EQ(watch.Opens(), 1);

  const std::u16string direct = HostDir() + u"/game.cfg", linked = HostDir() + u"/link.cfg";
  const struct {
    const char* name;
    std::function<void()> read;
  } kReads[] = {
      {"string read",
       [&] {
         char16_t out[8];
         ReadProfileString(u"Public", u"K", u"", out, 8, direct.c_str());
       }},
      {"integer read through a link", [&] { ReadProfileInt(u"Public", u"K", 0, linked.c_str()); }},
      {"snapshot",
       [&] {
         const ProfileFile file(direct.c_str());
         char16_t out[8];
         file.ReadString(u"Public", u"K", u"", out, 8);
       }},
      {"made writable", [&] { SetAttributes(direct.c_str(), kNormalAttributes); }},
      {"made writable through a link", [&] { SetAttributes(linked.c_str(), kNormalAttributes); }},
      {"registry read",
       [&] {
         char16_t data[8];
         std::uint32_t size = sizeof data;
         ReadRegistryValue(RegistryRoot::kCurrentUser, u"Software\\Pine", u"Exe", data, &size);
       }},
  };
  for (const auto& row : kReads) {
    row.read();
    EXPECT_EQ(watch.Opens(), 0) << row.name;
  }
}

}  // namespace
}  // namespace durvex::platform
