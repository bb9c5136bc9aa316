// POSIX backend: the single profile reads. Each one reads the file into a buffer that is kept
// for the next read, scans it from the top in its own units and decodes only the value it
// returns, straight into the caller's buffer.
#include "platform/posix/profile_reader.h"

#include <atomic>
#include <bit>
#include <optional>

#include "platform/posix/native_path.h"
#include "platform/posix/profile_scan.h"

namespace durvex::platform::posix {
namespace {

using profile::Text;

// The value that a single read finds, in the text's own units; nullopt for none.
template <class Unit>
std::optional<Text<Unit>> Lookup(Text<Unit> text, const char16_t* section, const char16_t* key) {
  if (section == nullptr || key == nullptr) return std::nullopt;
  return profile::FindValue(text, profile::LookedUp(section), profile::LookedUp(key));
}

// The buffer that the single reads share, taken by one read at a time: the module runs on the
// host's one thread, and a read that finds it taken (another thread's) uses one of its own.
// No thread_local: a module that the host unloads leaves no thread storage behind.
class SharedBuffer {
 public:
  SharedBuffer() : taken_(!Free().exchange(false)) {}
  ~SharedBuffer() {
    if (!taken_) Free().store(true);
  }
  SharedBuffer(const SharedBuffer&) = delete;
  SharedBuffer& operator=(const SharedBuffer&) = delete;
  FileBytes& get() { return taken_ ? own_ : Shared(); }

 private:
  static std::atomic<bool>& Free() {
    static std::atomic<bool> free{true};
    return free;
  }
  static FileBytes& Shared() {
    static FileBytes bytes;
    return bytes;
  }
  bool taken_;  // another read holds the shared buffer
  FileBytes own_;
};

// The text of the file at `path` in `buffer`; an empty text when there is none.
ProfileText ReadText(const char16_t* path, FileBytes& buffer) {
  if (path == nullptr || !ReadFileInto(NativePath(path), buffer)) buffer.Clear();
  return ResolveText(buffer);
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
  if (bigEndian != (std::endian::native == std::endian::big)) {
    for (std::size_t i = 0; i < count; ++i)
      units[i] = static_cast<char16_t>(units[i] << 8 | units[i] >> 8);
  }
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
  try {
    SharedBuffer buffer;
    return ProfileString(ReadText(path, buffer.get()), section, key, defaultValue, out, capacity);
  } catch (...) {
    // Out of memory for a huge file: answer as for a missing one.
    return ProfileString(ProfileText{}, section, key, defaultValue, out, capacity);
  }
}

std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path) {
  try {
    SharedBuffer buffer;
    return ProfileInt(ReadText(path, buffer.get()), section, key, defaultValue);
  } catch (...) {
    return static_cast<std::uint32_t>(defaultValue);
  }
}

}  // namespace durvex::platform::posix
