/*
 * Keeps a private copy of standard output for the lobby and points descriptor 1 at standard error,
 * so that other writers to descriptor 1 end up there. Text put into the stream gathers in Buffer
 * until a flush sends it to the copy. The KeptOutput destructor flushes before Buffer closes the
 * copy.
 */
#include "kept_output.h"

#include <cstdio>
#include <streambuf>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lobby {
namespace {

#if defined(_WIN32)
int Keep() {
  // Text still buffered must leave before descriptor 1 changes, or it would come out on standard
  // error.
  std::fflush(stdout);
  const int kept = _dup(1);
  _dup2(2, 1);
  // For code that asks Win32 for the handle instead of using descriptor 1.
  SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
  return kept;
}
bool WriteAll(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size)) == static_cast<int>(size);
}
void Close(int fd) {
  _close(fd);
}
#else
int Keep() {
  std::fflush(stdout);
  // Close-on-exec: no started game inherits the lobby's own output.
  const int kept = fcntl(1, F_DUPFD_CLOEXEC, 3);
  // Without a copy, descriptor 1 stays as it is, since Buffer then writes to stdout.
  if (kept >= 0) dup2(2, 1);
  return kept;
}
bool WriteAll(int fd, const char* data, std::size_t size) {
  // write may take fewer bytes than asked, on a pipe for instance; the loop sends the rest.
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}
void Close(int fd) {
  close(fd);
}
#endif

}  // namespace

// Writes each line as it is flushed.
class KeptOutput::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd) {}
  ~Buffer() override {
    sync();
    if (fd_ >= 0) Close(fd_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

 protected:
  // No put area is set, so each single character arrives here.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    pending_.append(data, static_cast<std::size_t>(size));
    return size;
  }
  int sync() override {
    const bool ok =
        fd_ < 0 ? std::fwrite(pending_.data(), 1, pending_.size(), stdout) == pending_.size()
                : WriteAll(fd_, pending_.data(), pending_.size());
    // Cleared after a failure too, so that the next sync does not send the same text again.
    pending_.clear();
    return ok ? 0 : -1;
  }

 private:
  int fd_;  // -1: it could not be kept, and standard output is used as it is
  std::string pending_;
};

KeptOutput::KeptOutput() : buffer_(std::make_unique<Buffer>(Keep())), stream_(buffer_.get()) {}

KeptOutput::~KeptOutput() {
  stream_.flush();
}

}  // namespace lobby
