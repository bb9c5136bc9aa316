// POSIX backend: the single profile reads. Each one reads the file piece by piece into a buffer
// that the reads share, scans each piece's complete lines in the file's own units as it comes,
// stops reading once the answer is settled and decodes only the value it returns, straight
// into the caller's buffer.
#include "platform/posix/profile_reader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <optional>

#include "platform/posix/native_path.h"
#include "platform/posix/profile_scan.h"

namespace durvex::platform::posix {
namespace {

using profile::Text;

FileBytes& Shared() {
  static FileBytes bytes;
  return bytes;
}

// The buffer that the single reads share, taken by one read at a time: the module runs on the
// host's one thread, and a read that finds it taken (another thread's) uses one of its own.
// No thread_local: a module that the host unloads leaves no thread storage behind.
class SharedBuffer {
 public:
  SharedBuffer() : taken_(!Free().exchange(false)) {}
  ~SharedBuffer() {
    if (taken_) return;
    // A large file's room goes back: only a small one waits for the next read.
    Shared().Release(kKeptProfileBytes - std::min(kKeptProfileBytes, KeptSnapshotBytes()));
    Free().store(true);
  }
  SharedBuffer(const SharedBuffer&) = delete;
  SharedBuffer& operator=(const SharedBuffer&) = delete;
  FileBytes& get() { return taken_ ? own_ : Shared(); }

 private:
  static std::atomic<bool>& Free() {
    static std::atomic<bool> free{true};
    return free;
  }
  bool taken_;  // another read holds the shared buffer
  FileBytes own_;
};

// The first piece of a file that a single read reads; each further piece is twice the last.
constexpr std::size_t kFirstPiece = std::size_t{64} * 1024;

void SwapUnits(char16_t* units, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    units[i] = static_cast<char16_t>(units[i] << 8 | units[i] >> 8);
}

// Reads the file behind `reader` into `bytes` (holding its first piece, whose text starts
// `mark` bytes in) until the value of the key is settled, and returns `answer` of it. UTF-16
// text in the other byte order is turned around where it lies, piece by piece.
template <class Unit, class Answer>
std::uint32_t ScanPieces(FileReader& reader, FileBytes& bytes, std::size_t mark, bool swap,
                         const char16_t* section, const char16_t* key, Answer answer) {
  profile::KeyFinder<Unit> finder(profile::LookedUp(section), profile::LookedUp(key));
  std::size_t swapped = 0, piece = kFirstPiece;
  for (;;) {
    Text<Unit> text;
    if constexpr (sizeof(Unit) == 1) {
      text = bytes.bytes().substr(mark);
    } else {
      // The mark is one unit: the text starts at the second.
      const std::size_t count = (bytes.size() - mark) / 2;
      if (swap) SwapUnits(bytes.units() + 1 + swapped, count - swapped);
      swapped = count;
      text = {bytes.units() + 1, count};
    }
    if (finder.Feed(text, reader.atEnd())) return answer(finder.value());
    piece *= 2;
    if (!reader.ReadMore(bytes, piece)) return answer(std::optional<Text<Unit>>());
  }
}

// A single read of the file at `path`: `answer` of the value found, or of none when there is
// no file (or it cannot be read).
template <class Answer>
std::uint32_t ReadValue(const char16_t* path, const char16_t* section, const char16_t* key,
                        Answer answer) {
  const auto none = [&] { return answer(std::optional<Text<char>>()); };
  if (path == nullptr || section == nullptr || key == nullptr) return none();
  SharedBuffer buffer;
  FileBytes& bytes = buffer.get();
  bytes.Clear();
  FileReader reader;
  if (!reader.Open(NativeName(path).c_str()) || !reader.ReadMore(bytes, kFirstPiece)) return none();
  std::size_t mark = 0;
  const TextEncoding encoding = DetectEncoding(bytes.bytes(), mark);
  if (encoding == TextEncoding::kUtf8)
    return ScanPieces<char>(reader, bytes, mark, false, section, key, answer);
  const bool bigEndian = encoding == TextEncoding::kUtf16BE;
  return ScanPieces<char16_t>(reader, bytes, mark,
                              bigEndian != (std::endian::native == std::endian::big), section, key,
                              answer);
}

// The value that a read of a text finds, in the text's own units; nullopt for none.
template <class Unit>
std::optional<Text<Unit>> Lookup(Text<Unit> text, const char16_t* section, const char16_t* key) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  return profile::FindValue(text, profile::LookedUp(section), profile::LookedUp(key));
}

}  // namespace

ProfileText ResolveText(FileBytes& file) {
  std::size_t mark = 0;
  const TextEncoding encoding = DetectEncoding(file.bytes(), mark);
  if (encoding == TextEncoding::kUtf8) return {file.bytes().substr(mark), {}, false};
  // The mark is one unit: the text starts at the second.
  char16_t* units = file.units() + 1;
  const std::size_t count = (file.size() - mark) / 2;
  const bool bigEndian = encoding == TextEncoding::kUtf16BE;
  if (bigEndian != (std::endian::native == std::endian::big)) SwapUnits(units, count);
  return {{}, {units, count}, true};
}

std::uint32_t ProfileString(const ProfileText& text, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  return text.Visit([&](auto units) {
    return profile::StringOf(Lookup(units, section, key), defaultValue, out, capacity);
  });
}

std::uint32_t ProfileString(std::string_view content, const char16_t* section, const char16_t* key,
                            const char16_t* defaultValue, char16_t* out, std::uint32_t capacity) {
  FileBytes file;
  file.Assign(content);
  return ProfileString(ResolveText(file), section, key, defaultValue, out, capacity);
}

std::uint32_t ProfileInt(const ProfileText& text, const char16_t* section, const char16_t* key,
                         int defaultValue) {
  return text.Visit(
      [&](auto units) { return profile::IntegerOf(Lookup(units, section, key), defaultValue); });
}

std::uint32_t ProfileInt(std::string_view content, const char16_t* section, const char16_t* key,
                         int defaultValue) {
  FileBytes file;
  file.Assign(content);
  return ProfileInt(ResolveText(file), section, key, defaultValue);
}

std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path) {
  if (out == nullptr || capacity == 0) return 0;
  const auto answer = [&](const auto& value) {
    return profile::StringOf(value, defaultValue, out, capacity);
  };
  try {
    return ReadValue(path, section, key, answer);
  } catch (...) {
    // Out of memory for a huge file: answer as for a missing one.
    return answer(std::optional<Text<char>>());
  }
}

std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path) {
  const auto answer = [&](const auto& value) { return profile::IntegerOf(value, defaultValue); };
  try {
    return ReadValue(path, section, key, answer);
  } catch (...) {
    return static_cast<std::uint32_t>(defaultValue);
  }
}

std::size_t KeptReadBytes() {
  return Shared().heldBytes();
}

}  // namespace durvex::platform::posix
