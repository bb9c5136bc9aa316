// Whole-file reads of the text files the POSIX backend answers from (profiles, the registry
// store), decoded to UTF-16 by their first bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/text_encoding.h"

namespace durvex::platform::posix {

// The largest text file that is read; a larger one answers as a missing file.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

// A file's bytes in memory aligned for UTF-16 units, so that a UTF-16 file is read as units
// where it lies. Its room is kept from one read to the next, grows only with what is read and
// is given back with Release.
class FileBytes {
 public:
  std::string_view bytes() const { return {reinterpret_cast<const char*>(room_.get()), size_}; }
  std::size_t size() const { return size_; }
  // The room as UTF-16 units: (size() + 1) / 2 of them hold the bytes.
  char16_t* units() { return room_.get(); }
  // Bytes of memory held, used or not.
  std::size_t heldBytes() const { return roomUnits_ * 2; }
  void Clear() { size_ = 0; }
  // The bytes become `bytes` (for readers of bytes that are already in memory).
  void Assign(std::string_view bytes);
  // Gives the room back, bytes and all, when it is larger than a file of `kept` bytes needs.
  void Release(std::size_t kept);

 private:
  friend class FileReader;
  // Room for at least `bytes` bytes, keeping the first size() bytes.
  void Grow(std::size_t bytes);

  std::unique_ptr<char16_t[]> room_;
  std::size_t roomUnits_ = 0;
  std::size_t size_ = 0;  // bytes held
};

// A regular file read piece by piece, for a reader that may stop before its end.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens the file; false under the conditions of ReadFileBytes that an open can tell.
  bool Open(const char* nativePath);
  bool Open(const std::string& nativePath) { return Open(nativePath.c_str()); }
  // Appends up to `bytes` further bytes of the file to `into` (fewer only at the end of the
  // file); false, and `into` empty, when a read fails or the file grows past the limit.
  bool ReadMore(FileBytes& into, std::size_t bytes);
  // The whole file has been read.
  bool atEnd() const { return atEnd_; }

 private:
  int fd_ = -1;
  std::size_t hint_ = 0;  // the file's size when it was opened
  bool atEnd_ = false;
};

// Reads the file's current bytes into `into`, reusing its room; false (and `into` empty) under
// the conditions of ReadFileBytes.
bool ReadFileInto(const char* nativePath, FileBytes& into);
inline bool ReadFileInto(const std::string& nativePath, FileBytes& into) {
  return ReadFileInto(nativePath.c_str(), into);
}

// The file's current bytes; nullopt when it is not a regular file (missing, a directory, a
// FIFO, a device), is larger than kMaxTextFileBytes, or cannot be read. Never blocks on open.
std::optional<std::string> ReadFileBytes(const std::string& nativePath);

}  // namespace durvex::platform::posix
