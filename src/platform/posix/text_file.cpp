// POSIX backend: reading a whole text file and decoding it.
#include "platform/posix/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "support/utf.h"

namespace durvex::platform::posix {

void FileBytes::Assign(std::string_view bytes) {
  size_ = 0;
  Grow(bytes.size());
  if (!bytes.empty()) std::memcpy(room_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
}

void FileBytes::Grow(std::size_t bytes) {
  const std::size_t units = (bytes + 1) / 2;
  if (units <= roomUnits_) return;
  auto room = std::make_unique_for_overwrite<char16_t[]>(units);
  if (size_ > 0) std::memcpy(room.get(), room_.get(), size_);
  room_ = std::move(room);
  roomUnits_ = units;
}

void FileBytes::Release(std::size_t kept) {
  // The room for a file of `kept` bytes is kept.
  if (heldBytes() <= kept) return;
  room_.reset();
  roomUnits_ = 0;
  size_ = 0;
}

FileReader::~FileReader() {
  if (fd_ >= 0) close(fd_);
}

bool FileReader::Open(const char* nativePath) {
  // Only a regular file is read. The test before the open keeps devices and FIFOs from being
  // opened at all; the open never blocks and is not inherited by a program started later; the
  // test after it holds for what was really opened.
  struct stat info {};
  if (stat(nativePath, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  fd_ = open(nativePath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return false;
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxTextFileBytes)
    return false;
  hint_ = static_cast<std::size_t>(info.st_size);
  return true;
}

bool FileReader::ReadMore(FileBytes& into, std::size_t bytes) {
  // The size is only a hint (the file may shrink while it is read, or be longer than it said
  // when it was opened): the room is made for the file's size, the first piece's worth first,
  // and grows past it only with what is read; a file that grows past the limit is refused.
  const std::size_t goal = into.size_ + std::min(bytes, kMaxTextFileBytes + 1);
  if (into.size_ < hint_) into.Grow(into.size_ == 0 ? std::min(hint_, goal) : hint_);
  while (!atEnd_ && into.size_ < goal) {
    const std::size_t room = into.heldBytes() - into.size_;
    char chunk[4096];
    // A full room is probed with a small read first: the end of the file needs no more room.
    char* target = room > 0 ? reinterpret_cast<char*>(into.units()) + into.size_ : chunk;
    const ssize_t n =
        read(fd_, target, room > 0 ? std::min(room, goal - into.size_) : sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      into.Clear();
      return false;
    }
    const auto got = static_cast<std::size_t>(n);
    if (into.size_ + got > kMaxTextFileBytes) {
      into.Clear();
      return false;
    }
    if (target == chunk) {
      into.Grow(std::max(into.size_ + got, 2 * into.size_));
      std::memcpy(reinterpret_cast<char*>(into.units()) + into.size_, chunk, got);
    }
    into.size_ += got;
    // The file as its size said when it was opened: no read more to find its end.
    atEnd_ = into.size_ == hint_;
  }
  if (into.size_ < goal) atEnd_ = true;
  return true;
}

bool ReadFileInto(const char* nativePath, FileBytes& into) {
  into.Clear();
  FileReader reader;
  return reader.Open(nativePath) && reader.ReadMore(into, SIZE_MAX);
}

std::optional<std::string> ReadFileBytes(const std::string& nativePath) {
  FileBytes bytes;
  if (!ReadFileInto(nativePath, bytes)) return std::nullopt;
  return std::string(bytes.bytes());
}

}  // namespace durvex::platform::posix
