#include "floors.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DURVEX_FLOOR_WIDE 1
#endif

namespace durvex::bench::floor {
namespace {

#if defined(_WIN32)
const wchar_t* Native(const char16_t* path) {
  return reinterpret_cast<const wchar_t*>(path);
}
int OpenFile(const char16_t* path) {
  return _wopen(Native(path), _O_RDONLY | _O_BINARY);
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
bool FolderExists(const char16_t* path) {
  return _waccess(Native(path), 0) == 0;
}
#else
// The benchmarks' paths are ASCII: the units narrowed, '\\' read as '/', eight at a time where
// SSE2 is.
class Native {
 public:
  explicit Native(const char16_t* path) {
    const std::size_t n = std::min(std::char_traits<char16_t>::length(path), sizeof name_ - 1);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\'), turn = _mm_set1_epi8('/' ^ '\\');
    for (; i + 8 <= n; i += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + i));
      const __m128i bytes = _mm_packus_epi16(units, units);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(name_ + i),
                       _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, backslash), turn)));
    }
#endif
    for (; i < n; ++i)
      name_[i] = path[i] == u'\\' ? '/' : static_cast<char>(path[i]);
    name_[n] = 0;
  }
  const char* c_str() const {
    return name_;
  }

 private:
  char name_[1024];
};
int OpenFile(const char16_t* path) {
  return open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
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
bool FolderExists(const char16_t* path) {
  return access(Native(path).c_str(), F_OK) == 0;
}
#endif

// Every name of the benchmarks' files and every name looked up is letters and digits: setting
// bit 5 of each byte folds the letters and leaves the digits as they are.
constexpr std::uint64_t kFoldWord = 0x2020202020202020u;

// Up to eight bytes from `at` as one word, the first in the lowest byte; the rest zero.
std::uint64_t Word(const char* at, std::size_t count) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, std::min<std::size_t>(count, 8));
  return word;
}

// Two names of `count` bytes each are equal, letter case aside: eight bytes at a time.
bool SameFolded(const char* a, const char* b, std::size_t count) {
  for (; count >= 8; a += 8, b += 8, count -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if ((x | kFoldWord) != (y | kFoldWord)) return false;
  }
  return count == 0 || ((Word(a, count) | kFoldWord) == (Word(b, count) | kFoldWord));
}

// A name's hash, eight folded bytes at a time.
std::uint32_t Hash(std::string_view name) {
  std::uint64_t hash = name.size() * 0x9E3779B97F4A7C15u;
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8)
    hash = (hash ^ (Word(name.data() + i, 8) | kFoldWord)) * 0xFF51AFD7ED558CCDu;
  if (i < name.size())
    hash = (hash ^ (Word(name.data() + i, name.size() - i) | kFoldWord)) * 0xFF51AFD7ED558CCDu;
  return static_cast<std::uint32_t>(hash >> 32);
}

// ASCII widened to UTF-16, sixteen bytes at a time where SSE2 is, cut to capacity - 1.
std::uint32_t Widen(std::string_view value, char16_t* out, std::uint32_t capacity) {
  const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(value.size(), capacity - 1));
  std::uint32_t i = 0;
#if defined(__SSE2__)
  for (const __m128i zero = _mm_setzero_si128(); i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < n; ++i)
    out[i] = static_cast<unsigned char>(value[i]);
  out[n] = 0;
  return n;
}

// The benchmarks' lines end in CR LF: a line is found by its LF alone (memchr), its CR
// dropped. Calls `line(name, value)` for each complete key line of section Public from `next`
// until it returns true; `whole`: the last line needs no line end. True when one did.
template <class Line>
bool ScanLines(std::string_view bytes, std::size_t& next, bool& inPublic, bool whole, Line line) {
  const char* const end = bytes.data() + bytes.size();
  const char* at = bytes.data() + next;
  while (at < end) {
    const auto* lf = static_cast<const char*>(std::memchr(at, '\n', end - at));
    if (lf == nullptr && !whole) break;
    const char* lineEnd = lf == nullptr ? end : lf;
    const char* textEnd = lineEnd > at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    const char* lineStart = at;
    at = lf == nullptr ? end : lf + 1;
    if (textEnd == lineStart) continue;
    if (*lineStart == '[') {
      inPublic = textEnd - lineStart == 8 && SameFolded(lineStart, "[public]", 8);
      continue;
    }
    if (!inPublic) continue;
    if (line(lineStart, textEnd)) {
      next = static_cast<std::size_t>(at - bytes.data());
      return true;
    }
  }
  next = static_cast<std::size_t>(at - bytes.data());
  return false;
}

#if defined(DURVEX_FLOOR_WIDE)
// The processor has the wider vectors: asked once, as the program starts.
const bool kWide = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The key line of a single read: a line of section Public that begins with the key's name
// and has '=' right after it. Only the first bytes of a line are looked at, eight of them as
// one word, and only the key's own line and a header have their ends searched for.
class KeyLineSearch {
 public:
  explicit KeyLineSearch(std::string_view key)
      : key_(key),
        length_(std::min<std::size_t>(key.size(), 8)),
        mask_(length_ == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length_)) - 1),
        word_(Word(key.data(), length_) | (kFoldWord & mask_)) {}

  // Reads the lines of `bytes` from `next` on; true once the key's line is found (its value in
  // `value`). A line whose first bytes or whose end have not come yet waits for the next
  // piece unless the text is `whole`.
  bool Feed(std::string_view bytes, bool whole, std::string_view& value) {
#if defined(DURVEX_FLOOR_WIDE)
    if (kWide) return FeedWide(bytes, whole, value);
#endif
    return FeedLines(bytes, whole, value);
  }

 private:
  enum class Step { kOn, kFound, kWait };

  // One line that begins at `line` of a text that ends at `end`.
  Step Line(const char* line, const char* end, bool whole, std::string_view& value) {
    const auto left = static_cast<std::size_t>(end - line);
    if (left <= key_.size()) return whole ? Step::kOn : Step::kWait;
    if (*line == '[') return Header(line, end, whole);
    if (!inPublic_) return Step::kOn;
    std::uint64_t word;
    if (left >= 8) {
      std::memcpy(&word, line, 8);
    } else {
      word = Word(line, left);
    }
    if (((word & mask_) | (kFoldWord & mask_)) != word_) return Step::kOn;
    if (line[key_.size()] != '=' || !SameFolded(line, key_.data(), key_.size())) return Step::kOn;
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', end - line));
    if (lf == nullptr && !whole) return Step::kWait;
    const char* textEnd = lf == nullptr ? end : lf - (lf[-1] == '\r' ? 1 : 0);
    value = {line + key_.size() + 1, static_cast<std::size_t>(textEnd - line) - key_.size() - 1};
    return Step::kFound;
  }

  Step Header(const char* line, const char* end, bool whole) {
    const auto* lf = static_cast<const char*>(std::memchr(line, '\n', end - line));
    if (lf == nullptr && !whole) return Step::kWait;
    const char* textEnd = lf == nullptr ? end : lf - (lf[-1] == '\r' ? 1 : 0);
    inPublic_ = textEnd - line == 8 && SameFolded(line, "[public]", 8);
    return Step::kOn;
  }

  // The end of a scan at a line: one that waits is read again with the next piece.
  bool Settle(Step step, const char* begin, const char* line) {
    if (step == Step::kWait) next_ = static_cast<std::size_t>(line - begin);
    return step == Step::kFound;
  }

  // Lines found with memchr, one after the other.
  bool FeedLines(std::string_view bytes, bool whole, std::string_view& value) {
    const char* const end = bytes.data() + bytes.size();
    const char* line = bytes.data() + next_;
    while (line < end) {
      const Step step = Line(line, end, whole, value);
      if (step != Step::kOn) return Settle(step, bytes.data(), line);
      const auto* lf = static_cast<const char*>(std::memchr(line, '\n', end - line));
      if (lf == nullptr) break;
      line = lf + 1;
    }
    // The line without its end waits for the next piece.
    next_ = static_cast<std::size_t>(line - bytes.data());
    return false;
  }

#if defined(DURVEX_FLOOR_WIDE)
  // Lines found 64 bytes at a time: the LF bytes of a block as the bits of one word, the bit
  // after each LF the start of a line.
  __attribute__((target("avx2"))) bool FeedWide(std::string_view bytes, bool whole,
                                                std::string_view& value) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* block = begin + next_;
    const char* last = block;  // the last line begun
    const __m256i lf = _mm256_set1_epi8('\n');
    // Lines that begin before `firm` have a whole word and the key's name and one byte more.
    const std::size_t room = std::max<std::size_t>(8, key_.size() + 1);
    const char* const firm = bytes.size() > room ? end - room : begin;
    const std::uint64_t mask = mask_, fold = kFoldWord & mask_, key = word_;
    std::uint64_t carry = 1;  // the first block begins a line
    char padded[64];
    while (block < end) {
      const char* bits = block;
      std::uint64_t inside = ~std::uint64_t{0};
      if (end - block < 64) {
        // The last bytes, in a block of NULs that ends no line; a line that begins at the
        // end of the text waits there.
        const auto count = static_cast<std::size_t>(end - block);
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, block, count);
        bits = padded;
        inside = count == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << count) - 1;
      }
      const auto low = static_cast<std::uint32_t>(_mm256_movemask_epi8(
          _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits)), lf)));
      const auto high = static_cast<std::uint32_t>(_mm256_movemask_epi8(
          _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + 32)), lf)));
      const std::uint64_t ends = low | std::uint64_t{high} << 32;
      std::uint64_t starts = (ends << 1 | carry) & inside;
      carry = ends >> 63;
      for (; starts != 0; starts &= starts - 1) {
        last = block + std::countr_zero(starts);
        // A line far enough from the end is passed over by its first word alone.
        if (last < firm && *last != '[') {
          if (!inPublic_) continue;
          std::uint64_t word;
          std::memcpy(&word, last, 8);
          if (((word & mask) | fold) != key) continue;
        }
        const Step step = Line(last, end, whole, value);
        if (step != Step::kOn) return Settle(step, begin, last);
      }
      block += 64;
    }
    // The line begun last waits for its end, unless the text's last block ends with one.
    next_ = static_cast<std::size_t>((carry != 0 && block == end ? end : last) - begin);
    return false;
  }
#endif

  std::string_view key_;
  std::size_t length_;  // the bytes of the key in its first word
  std::uint64_t mask_;  // those bytes of a word
  std::uint64_t word_;  // the key's first word, folded
  std::size_t next_ = 0;
  bool inPublic_ = false;
};

}  // namespace

namespace {

// The room that single reads keep between them: the first piece of a file and a byte after it.
constexpr std::size_t kKeptRoom = std::size_t{64} * 1024 + 1;

char* KeptRoom() {
  static const std::unique_ptr<char[]> room = std::make_unique_for_overwrite<char[]>(kKeptRoom);
  return room.get();
}

}  // namespace

RawFile::RawFile(const char16_t* path, bool keptRoom) : fd_(OpenFile(path)) {
  if (fd_ < 0) return;
  size_ = static_cast<std::size_t>(FileSize(fd_));
  if (keptRoom) {
    data_ = KeptRoom();
    room_ = kKeptRoom;
    return;
  }
  // The room for the whole file at once: a later piece never moves the earlier ones.
  bytes_ = std::make_unique_for_overwrite<char[]>(size_ + 1);
  data_ = bytes_.get();
  room_ = size_ + 1;
}

RawFile::~RawFile() {
  if (fd_ >= 0) CloseFile(fd_);
}

bool RawFile::ReadMore() {
  if (fd_ < 0 || filled_ == size_) return false;
  const std::size_t want = std::min(piece_, size_ - filled_);
  if (filled_ + want + 1 > room_) {
    // Past the kept room: room for the whole file, the bytes read so far moved there once.
    bytes_ = std::make_unique_for_overwrite<char[]>(size_ + 1);
    std::memcpy(bytes_.get(), data_, filled_);
    data_ = bytes_.get();
    room_ = size_ + 1;
  }
  const int got = ReadFile(fd_, data_ + filled_, want);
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

std::uint32_t ReadOne(const char16_t* path, std::string_view key, char16_t* out,
                      std::uint32_t capacity) {
  RawFile file(path, /*keptRoom=*/true);
  KeyLineSearch search(key);
  std::string_view found;
  for (bool more = true; more;) {
    more = file.ReadMore();
    if (search.Feed(file.bytes(), !more, found)) return Widen(found, out, capacity);
  }
  return Widen({}, out, capacity);
}

Snapshot::Snapshot(const char16_t* path) : file_(path) {
  file_.ReadAll();
  // A table of about two slots per line of the benchmarks' files (lines of 90 bytes or so),
  // doubled whenever it is half full.
  std::size_t size = 16;
  while (size < file_.bytes().size() / 48)
    size *= 2;
  slots_.assign(size, Slot{});
  std::size_t used = 0, next = 0;
  bool inPublic = false;
  ScanLines(file_.bytes(), next, inPublic, true, [&](const char* line, const char* end) {
    const auto* equals = static_cast<const char*>(std::memchr(line, '=', end - line));
    if (equals == nullptr) return false;
    const Slot slot{Hash({line, static_cast<std::size_t>(equals - line)}),
                    static_cast<std::uint32_t>(equals - line),
                    static_cast<std::uint32_t>(end - equals - 1), line};
    if (Insert(slot) && 2 * ++used > slots_.size()) Grow();
    return false;
  });
}

bool Snapshot::Insert(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = slot.hash & mask;; i = (i + 1) & mask) {
    Slot& here = slots_[i];
    if (here.name == nullptr) {
      here = slot;
      return true;
    }
    // The first line of a name is the one read.
    if (here.hash == slot.hash && here.nameLength == slot.nameLength &&
        SameFolded(here.name, slot.name, slot.nameLength)) {
      return false;
    }
  }
}

void Snapshot::Grow() {
  std::vector<Slot> old(2 * slots_.size());
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.name != nullptr) Insert(slot);
  }
}

std::uint32_t Snapshot::Read(std::string_view key, char16_t* out, std::uint32_t capacity) const {
  const std::uint32_t hash = Hash(key);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask; slots_[i].name != nullptr; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.hash == hash && slot.nameLength == key.size() &&
        SameFolded(slot.name, key.data(), key.size())) {
      return Widen({slot.name + slot.nameLength + 1, slot.valueLength}, out, capacity);
    }
  }
  return Widen({}, out, capacity);
}

bool UnitOrder::operator()(std::u16string_view a, std::u16string_view b) const {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight units at a time: the first that differs decides.
  for (; i + 8 <= common; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a.data() + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.data() + i));
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, y)));
    if (same != 0xFFFF) {
      i += static_cast<std::size_t>(std::countr_one(same)) / 2;
      return a[i] < b[i];
    }
  }
#endif
  for (; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return a.size() < b.size();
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

void UrlsOf(const Snapshot& file, UrlTable& table) {
  char16_t topKey[1024], url[2048];
  const std::uint32_t topKeyLength = file.Read("TopKey", topKey, 1024);
  if (topKeyLength == 0) return;
  const std::u16string_view top(topKey, topKeyLength);
  if (table.find(std::u16string(top)) != table.end()) return;
  UrlSet urls;
  std::uint32_t length = file.Read("DownURL", url, 2048);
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

void LoadDownloadUrls(const char16_t* path, UrlTable& table) {
  UrlsOf(Snapshot(path), table);
}

void ClickReads(const ClickFiles& files, UrlTable& table) {
  // The folder that the game's file is saved into.
  if (!FolderExists(files.folder.c_str())) return;
  const Snapshot file(files.config.c_str());
  char16_t topKey[1024], exeKey[1024], flag[16];
  file.Read("RootKeyIndex", flag, 16);
  const std::uint32_t topKeyLength = file.Read("TopKey", topKey, 1024);
  file.Read("ExeKey", exeKey, 1024);
  // The install record: its header, then its value, in the registry file read whole.
  RawFile store(files.registry.c_str());
  store.ReadAll();
  std::string header = "[HKEY_CURRENT_USER\\";
  for (std::uint32_t i = 0; i < topKeyLength; ++i)
    header += static_cast<char>(topKey[i]);
  header += "]";
  const std::string_view bytes = store.bytes();
  bool inRecord = false, found = false;
  for (std::size_t at = 0; at < bytes.size() && !found;) {
    const auto* lf =
        static_cast<const char*>(std::memchr(bytes.data() + at, '\n', bytes.size() - at));
    const std::size_t end =
        lf == nullptr ? bytes.size() : static_cast<std::size_t>(lf - bytes.data());
    std::string_view line = bytes.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    at = end + 1;
    if (!line.empty() && line.front() == '[') {
      // The header's letters and its backslashes: a byte compare with case folded.
      inRecord = line.size() == header.size() &&
                 std::equal(line.begin(), line.end(), header.begin(),
                            [](char x, char y) { return (x | 0x20) == (y | 0x20); });
    } else if (inRecord) {
      found = line.starts_with("\"Exe\"=");
    }
  }
  file.Read("IfDown", flag, 16);
  UrlsOf(file, table);
  file.Read("IsMosk", flag, 16);
  // The installer's entry in the download-location file: the name after the first URL's last
  // '/'. The file is read like a game's file (its section is "public").
  const UrlSet& urls = table.begin()->second;
  if (urls.empty()) return;
  std::string installer;
  for (const char16_t unit : urls.begin()->substr(urls.begin()->rfind(u'/') + 1))
    installer += static_cast<char>(unit);
  char16_t entry[260];
  ReadOne(files.location.c_str(), installer, entry, 260);
}

}  // namespace durvex::bench::floor
