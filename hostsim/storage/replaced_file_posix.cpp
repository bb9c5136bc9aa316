// The system calls of a ReplacedFile on POSIX: this file holds only those.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

#include "hostsim/storage/replaced_file_os.h"

namespace hostsim::replaced_file_os {

Standing Inspect(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? Standing::kNothing : Standing::kOther;
  if (!S_ISREG(info.st_mode)) return Standing::kOther;
  // By the permission bits alone, for every user: root may write any file, yet a file that
  // nobody may write is one its owner keeps as it is.
  return (info.st_mode & 0222) == 0 ? Standing::kReadOnly : Standing::kWritable;
}

std::intptr_t CreateNew(const std::filesystem::path& path, const std::filesystem::path& like,
                        bool& exists) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  exists = fd < 0 && errno == EEXIST;
  if (fd < 0) return -1;
  // The replaced file keeps its permissions; a new one gets those of the process's umask.
  struct stat info {};
  if (lstat(like.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    static_cast<void>(fchmod(fd, info.st_mode & 07777));
  }
  return fd;
}

std::intptr_t OpenToRead(const std::filesystem::path& path, std::uint64_t& size) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
  }
  if (fd >= 0) close(fd);
  return -1;
}

std::size_t ReadAt(std::intptr_t handle, std::uint64_t offset, void* data, std::size_t size) {
  for (;;) {
    const ssize_t n = pread(static_cast<int>(handle), data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

bool WriteAll(std::intptr_t handle, const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(static_cast<int>(handle), next, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    next += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool Close(std::intptr_t handle) {
  return handle == -1 || close(static_cast<int>(handle)) == 0;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

void Remove(const std::filesystem::path& path) {
  if (!path.empty()) unlink(path.c_str());
}

std::uint64_t UniqueNumber() {
  static std::atomic<std::uint64_t> counter{0};
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<std::uint64_t>(getpid()) << 40) ^ ticks ^ (++counter << 20);
}

}  // namespace hostsim::replaced_file_os
