/*
 * Reads whole files under a size limit, tests whether a path may be written, and converts paths to
 * and from UTF-8. ReadRegularFile tests the type and size by name, then ReadOpened opens the file
 * and enforces the limit again on the bytes as they arrive, because the file can change or grow
 * between the two. Reading follows a link to its target, whereas MayWrite and NameCount look at
 * the link itself.
 */
#include "safe_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lobby {
namespace {

// status() follows links, so a link to a regular file passes.
bool IsRegular(const std::filesystem::path& file, std::string* why) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) {
    *why = "cannot read " + file.string();
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *why = file.string() + " is not a file";
    return false;
  }
  return true;
}

#if defined(_WIN32)
std::optional<std::string> ReadOpened(const std::filesystem::path& file, std::string* why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *why = "cannot read " + file.string();
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  // The last chunk usually comes up short, which makes read() fail; gcount() > 0 still lets it be
  // appended before the loop ends.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    if (bytes.size() + static_cast<std::size_t>(in.gcount()) > kMaxReadBytes) {
      *why = file.string() + " is larger than 64 MiB";
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return bytes;
}
#else
// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

// Opened without blocking and not inherited by a started game; what was opened is tested again.
std::optional<std::string> ReadOpened(const std::filesystem::path& file, std::string* why) {
  // O_NOCTTY keeps a terminal at this path from becoming the controlling one. The fstat below
  // tests the descriptor, which no rename can change.
  const Descriptor opened{open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  struct stat info {};
  if (opened.fd < 0 || fstat(opened.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *why = file.string() + " is not a file that can be read";
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(opened.fd, chunk, sizeof chunk);
    if (n == 0) return bytes;
    // A signal that arrived before any data is no failure, so the read is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = "cannot read " + file.string();
      return std::nullopt;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
      *why = file.string() + " is larger than 64 MiB";
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}
#endif

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string* why) {
  std::string ignored;
  if (why == nullptr) why = &ignored;
  if (!IsRegular(file, why)) return std::nullopt;
  std::error_code error;
  // On an error file_size returns the largest value, which would look too large; !error passes the
  // decision on to ReadOpened.
  if (std::filesystem::file_size(file, error) > kMaxReadBytes && !error) {
    *why = file.string() + " is larger than 64 MiB";
    return std::nullopt;
  }
  return ReadOpened(file, why);
}

bool MayWrite(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
  // A link is not followed: it would lead the bytes to any file.
  return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

std::filesystem::path Utf8Path(const std::string& utf8) {
  // char8_t marks the bytes as UTF-8; a plain string would be read in the system's code page on
  // Windows.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Shown(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

#if defined(_WIN32)
std::uintmax_t NameCount(const std::filesystem::path& file) {
  // Access 0 is enough for the file's information. The two flags open a link itself and let a
  // directory be opened, so that both reach the test below and give 0.
  HANDLE opened = CreateFileW(
      file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known =
      GetFileInformationByHandle(opened, &info) != 0 &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  CloseHandle(opened);
  return known ? info.nNumberOfLinks : 0;
}
#else
std::uintmax_t NameCount(const std::filesystem::path& file) {
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_nlink;
}
#endif

std::filesystem::path NativePath(const std::string& utf8) {
  std::u8string path(utf8.begin(), utf8.end());
#if !defined(_WIN32)
  std::replace(path.begin(), path.end(), u8'\\', u8'/');
#endif
  return std::filesystem::path(path);
}

}  // namespace lobby
