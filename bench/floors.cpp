/*
 * Reads values out of ini-like files with as little work as possible, to give the measured
 * operations a lower bound. Bytes come in through RawFile, ScanLines cuts them into the key lines
 * of section Public, and Widen copies a value out as UTF-16. ReadOne stops at the first line that
 * matches, while Snapshot reads the whole file and indexes it for repeated lookups.
 * LoadDownloadUrls and ClickReads are built on these and fill a table of URL sets keyed by TopKey.
 * Names and values are views into RawFile's buffer, so they hold only while that buffer stays in
 * place.
 */
#include "floors.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace durvex::bench::floor {
namespace {

#if defined(_WIN32)
int OpenFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF as two bytes, so that the bytes read can add up to the size that
  // FileSize gives.
  return _wopen(path.c_str(), _O_RDONLY | _O_BINARY);
}
long long FileSize(int fd) {
  struct _stat64 info {};
  return _fstat64(fd, &info) == 0 ? info.st_size : 0;
}
int ReadFile(int fd, char* into, std::size_t bytes) {
  return _read(fd, into, static_cast<unsigned>(bytes));
}
void CloseFile(int fd) {
  _close(fd);
}
bool FolderExists(const std::filesystem::path& path) {
  return _waccess(path.c_str(), 0) == 0;
}
#else
int OpenFile(const std::filesystem::path& path) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
long long FileSize(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? info.st_size : 0;
}
int ReadFile(int fd, char* into, std::size_t bytes) {
  return static_cast<int>(read(fd, into, bytes));
}
void CloseFile(int fd) {
  close(fd);
}
bool FolderExists(const std::filesystem::path& path) {
  return access(path.c_str(), F_OK) == 0;
}
#endif

// The first CR or LF of [from, end), or end: sixteen bytes at a time where SSE2 is. Written
// apart from the reader's own scan on purpose: a floor shares no code with what it measures.
const char* LineEnd(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // Bit i of the mask stands for byte i, so the lowest set bit is the earliest line end: CR at 5
    // and LF at 6 give 0x60, and countr_zero gives 5.
    const int found =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (found != 0) return from + std::countr_zero(static_cast<unsigned>(found));
  }
#endif
  // The last bytes, fewer than sixteen after the SSE2 loop, or the whole range without SSE2.
  while (from < end && *from != '\r' && *from != '\n')
    ++from;
  return from;
}

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// FNV-1a over the folded bytes: names that SameName holds equal must hash alike, or a lookup would
// start at another slot.
std::uint32_t Hash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name)
    hash = (hash ^ static_cast<unsigned char>(Fold(c))) * 16777619u;
  return hash;
}

// Each byte becomes one unit, which is right for ASCII. The capacity must be at least 1, as the
// closing NUL takes a unit: 20 bytes into a capacity of 16 store 15 units and return 15.
std::uint32_t Widen(std::string_view value, char16_t* out, std::uint32_t capacity) {
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(value.size(), capacity - 1));
  for (std::uint32_t i = 0; i < n; ++i)
    out[i] = static_cast<unsigned char>(value[i]);
  out[n] = 0;
  return n;
}

// The lines of the bytes from `next`, calling `line` for each complete one in section Public
// until it returns true; `whole`: the last line needs no line end. True when one did.
template <class Line>
bool ScanLines(std::string_view bytes, std::size_t& next, bool& inPublic, bool whole, Line line) {
  const char* end = bytes.data() + bytes.size();
  const char* at = bytes.data() + next;
  while (at < end) {
    const char* lineEnd = LineEnd(at, end);
    // An unfinished line is left for the next call, which scans it again from its start once more
    // bytes are there.
    if (lineEnd == end && !whole) break;
    const std::string_view text(at, static_cast<std::size_t>(lineEnd - at));
    // Only one byte is stepped over, so the LF of a CR LF shows up as an empty line and is
    // skipped, even when a piece ends between the two.
    at = lineEnd + (lineEnd < end ? 1 : 0);
    if (text.empty()) continue;
    if (text.front() == '[') {
      // For "[Public]" the ']' is at 7, which gives the six characters from 1. Any other section's
      // header turns inPublic off again.
      inPublic = SameName(text.substr(1, text.find(']') - 1), "Public");
      continue;
    }
    if (inPublic && line(text)) {
      next = static_cast<std::size_t>(at - bytes.data());
      return true;
    }
  }
  next = static_cast<std::size_t>(at - bytes.data());
  return false;
}

// The name and the value of a key line "name=value".
bool Split(std::string_view line, std::string_view& name, std::string_view& value) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  name = line.substr(0, equals);
  value = line.substr(equals + 1);
  return true;
}

}  // namespace

RawFile::RawFile(const std::filesystem::path& path) : fd_(OpenFile(path)) {
  if (fd_ >= 0) size_ = static_cast<std::size_t>(FileSize(fd_));
}

RawFile::~RawFile() {
  if (fd_ >= 0) CloseFile(fd_);
}

// A file of 200 KiB comes in pieces of 64, 128 and 8 KiB. The second piece moves the bytes to a
// buffer of the file's full size, which invalidates earlier views; later pieces fit there. The end
// is reported by the call after the last bytes, and a failed open or read also gives false.
bool RawFile::ReadMore() {
  if (fd_ < 0 || filled_ == size_) return false;
  const std::size_t want = std::min(piece_, size_ - filled_);
  if (filled_ + want > room_) {
    // The first piece's room, then the file's.
    auto room = std::make_unique_for_overwrite<char[]>(filled_ == 0 ? want : size_);
    if (filled_ > 0) std::memcpy(room.get(), bytes_.get(), filled_);
    bytes_ = std::move(room);
    room_ = filled_ == 0 ? want : size_;
  }
  const int got = ReadFile(fd_, bytes_.get() + filled_, want);
  if (got <= 0) return false;
  filled_ += static_cast<std::size_t>(got);
  piece_ *= 2;
  return true;
}

void RawFile::ReadAll() {
  // One read then covers the file; the loop goes on only if a read returns less than asked.
  piece_ = size_;
  while (ReadMore()) {
  }
}

std::uint32_t ReadOne(const std::filesystem::path& path, std::string_view key, char16_t* out,
                      std::uint32_t capacity) {
  RawFile file(path);
  std::size_t next = 0;
  bool inPublic = false, more = true;
  std::string_view found;
  const auto matches = [&](std::string_view line) {
    std::string_view name, value;
    if (!Split(line, name, value) || !SameName(name, key)) return false;
    found = value;
    return true;
  };
  while (more) {
    more = file.ReadMore();
    // When ReadMore gives false, one last scan accepts a final line without a line end. The value
    // is copied out before another read could move the buffer.
    if (ScanLines(file.bytes(), next, inPublic, !more, matches)) return Widen(found, out, capacity);
  }
  return Widen({}, out, capacity);
}

Snapshot::Snapshot(const std::filesystem::path& path) : file_(path) {
  file_.ReadAll();
  std::size_t size = 16;
  // A power of two lets a mask replace the modulo: 100,000 bytes give 4166, so 8192 slots. Probing
  // ends only at a free slot or the same name, so the slots must outnumber the distinct names.
  while (size < file_.bytes().size() / 24)
    size *= 2;
  slots_.resize(size);
  std::size_t next = 0;
  bool inPublic = false;
  ScanLines(file_.bytes(), next, inPublic, true, [&](std::string_view line) {
    std::string_view name, value;
    if (!Split(line, name, value)) return false;
    for (std::size_t i = Hash(name) & (size - 1);; i = (i + 1) & (size - 1)) {
      if (slots_[i].name.empty()) {
        slots_[i] = {name, value};
        break;
      }
      // The first of two equal names stays, as in ReadOne.
      if (SameName(slots_[i].name, name)) break;
    }
    // False keeps the scan going to the end of the file.
    return false;
  });
}

std::uint32_t Snapshot::Read(std::string_view key, char16_t* out, std::uint32_t capacity) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Hash(key) & mask; !slots_[i].name.empty(); i = (i + 1) & mask) {
    if (SameName(slots_[i].name, key)) return Widen(slots_[i].value, out, capacity);
  }
  return Widen({}, out, capacity);
}

std::size_t DownUrlName(int n, char* name) {
  std::memcpy(name, "DownURL", 7);
  char digits[12];
  std::size_t count = 0;
  do {
    // Digits come out lowest first and are copied back in reverse: 42 gives '2', '4', then
    // "DownURL42" and length 9. No NUL is written.
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  std::size_t length = 7;
  while (count > 0)
    name[length++] = digits[--count];
  return length;
}

namespace {

void UrlsOf(const Snapshot& file, std::map<std::u16string, std::set<std::u16string>>& table) {
  char16_t topKey[1024], url[2048];
  const std::uint32_t topKeyLength = file.Read("TopKey", topKey, 1024);
  if (topKeyLength == 0) return;
  const std::u16string_view top(topKey, topKeyLength);
  // A TopKey already in the table keeps its list, and the URLs are not read.
  if (table.find(std::u16string(top)) != table.end()) return;
  std::set<std::u16string> urls;
  std::uint32_t length = file.Read("DownURL", url, 2048);
  // An empty DownURL does not stop the numbered keys, whereas the first empty one of those ends
  // the list. The set drops duplicates.
  if (length != 0) urls.emplace(url, length);
  char name[18];
  for (int n = 1; n <= 511; ++n) {
    length = file.Read({name, DownUrlName(n, name)}, url, 2047);
    if (length == 0) break;
    urls.emplace(url, length);
  }
  table.emplace(top, std::move(urls));
}

}  // namespace

void LoadDownloadUrls(const std::filesystem::path& path,
                      std::map<std::u16string, std::set<std::u16string>>& table) {
  UrlsOf(Snapshot(path), table);
}

void ClickReads(const ClickFiles& files,
                std::map<std::u16string, std::set<std::u16string>>& table) {
  // The folder that the game's file is saved into.
  if (!FolderExists(files.folder)) return;
  const Snapshot file(files.config);
  char16_t topKey[1024], exeKey[1024], flag[16];
  file.Read("RootKeyIndex", flag, 16);
  const std::uint32_t topKeyLength = file.Read("TopKey", topKey, 1024);
  file.Read("ExeKey", exeKey, 1024);
  // The install record: its header, then its value, in the registry file read whole.
  RawFile store(files.registry);
  store.ReadAll();
  // With the TopKey "Software\Fir" the line sought is "[HKEY_CURRENT_USER\Software\Fir]".
  std::string header = "[HKEY_CURRENT_USER\\";
  for (std::uint32_t i = 0; i < topKeyLength; ++i)
    header += static_cast<char>(topKey[i]);
  header += "]";
  const std::string_view bytes = store.bytes();
  bool inRecord = false, found = false;
  for (std::size_t at = 0; at < bytes.size() && !found;) {
    const char* end = LineEnd(bytes.data() + at, bytes.data() + bytes.size());
    const std::string_view line(bytes.data() + at,
                                static_cast<std::size_t>(end - bytes.data()) - at);
    at += line.size() + 1;
    if (!line.empty() && line.front() == '[') {
      // Each header decides anew, so an "Exe" value under another key does not count.
      inRecord = SameName(line, header);
    } else if (inRecord) {
      found = line.starts_with("\"Exe\"=");
    }
  }
  file.Read("IfDown", flag, 16);
  UrlsOf(file, table);
  file.Read("IsMosk", flag, 16);
  // The installer's entry in the download-location file: the name after the first URL's last
  // '/'. The file is read like a game's file (its section is "public").
  const std::set<std::u16string>& urls = table.begin()->second;
  if (urls.empty()) return;
  std::string installer;
  // The first URL is the lowest in the set's order, not necessarily DownURL. One ending in
  // "/fir/fir-setup.exe" gives "fir-setup.exe"; without a '/', npos + 1 is 0 and the whole URL is
  // taken.
  for (const char16_t unit : urls.begin()->substr(urls.begin()->rfind(u'/') + 1))
    installer += static_cast<char>(unit);
  char16_t entry[260];
  ReadOne(files.location, installer, entry, 260);
}

}  // namespace durvex::bench::floor
