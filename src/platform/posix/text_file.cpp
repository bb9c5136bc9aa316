// POSIX backend: reading a whole text file and decoding it.
#include "platform/posix/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace durvex::platform::posix {
namespace {

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto second = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    text[i] = bigEndian ? static_cast<char16_t>(first << 8 | second)
                        : static_cast<char16_t>(second << 8 | first);
  }
  return text;
}

// UTF-8 to UTF-16 in one pass over raw pointers: files of many megabytes are decoded on every
// read. A byte that does not start a valid sequence becomes U+FFFD on its own.
std::u16string DecodeUtf8(std::string_view bytes) {
  std::u16string text(bytes.size(), u'\0');  // never more units than bytes
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::uint8_t* const end = in + bytes.size();
  char16_t* out = text.data();
  while (in < end) {
    const std::uint8_t lead = *in;
    if (lead < 0x80) {
      *out++ = lead;
      ++in;
      continue;
    }
    std::size_t extra = 0;
    char32_t c = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, least = 0x10000;
    }
    bool valid = extra != 0 && static_cast<std::size_t>(end - in) > extra;
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      valid = (in[k] & 0xC0) == 0x80;
      c = c << 6 | (in[k] & 0x3F);
    }
    if (!valid || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      *out++ = 0xFFFD;
      ++in;
    } else if (c < 0x10000) {
      *out++ = static_cast<char16_t>(c);
      in += extra + 1;
    } else {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      in += extra + 1;
    }
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

std::optional<std::string> ReadFileBytes(const std::string& nativePath) {
  // Only a regular file is read. The test before the open keeps devices and FIFOs from being
  // opened at all; the open never blocks and is not inherited by a program started later; the
  // test after it holds for what was really opened.
  struct stat info {};
  if (stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const FileDescriptor file(open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > kMaxTextFileBytes)
    return std::nullopt;
  // The size is only a hint (the file may grow or shrink while it is read): the buffer grows
  // with what is read, and a file that grows past the limit is refused all the same.
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(file.get(), chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > kMaxTextFileBytes) return std::nullopt;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

TextEncoding DetectEncoding(std::string_view bytes, std::size_t& markSize) {
  markSize = 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    markSize = 3;
    return TextEncoding::kUtf8;
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    markSize = 2;
    return bytes[0] == '\xFF' ? TextEncoding::kUtf16LE : TextEncoding::kUtf16BE;
  }
  return TextEncoding::kUtf8;
}

std::u16string DecodeText(std::string_view bytes) {
  std::size_t mark = 0;
  const TextEncoding encoding = DetectEncoding(bytes, mark);
  bytes.remove_prefix(mark);
  if (encoding == TextEncoding::kUtf8) return DecodeUtf8(bytes);
  return DecodeUtf16(bytes, encoding == TextEncoding::kUtf16BE);
}

}  // namespace durvex::platform::posix
