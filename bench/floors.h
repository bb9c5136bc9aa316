// The floors: reference code that does the least each measured operation needs, run in the
// same process and the same run as the project's code, so that each operation is reported as a
// ratio to its floor and the goals hold on any machine. A floor is written apart from the
// module's code and knows the benchmarks' files: ASCII, lines ending in CR LF, one section
// "Public", every key line "name=value" as written, names of letters and digits. It does
// nothing those files do not need (a single read's lines found 64 bytes at a time, a
// snapshot's by memchr, names compared and hashed eight bytes at a time, values widened
// sixteen at a time, one pass over the file), but what it does it does in full: it reads the
// bytes with read() as a module must (a mapped file that another program cuts would kill the
// host), finds the lines and copies the values out as UTF-16.
// A floor that the module beats does more than it needs: scripts/bench.sh reports it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace durvex::bench::floor {

// Files are named as the module is given them, in UTF-16: a floor turns the name into the
// system's as it opens the file.

// A file's bytes, read with one open in reads of 64 KiB, then twice the last, into room for its
// size (or first into a room kept between reads).
class RawFile {
 public:
  // With `keptRoom`, the file is read into a room kept between reads (as the module keeps its
  // own) until it needs more; only one such file may be open at a time.
  explicit RawFile(const char16_t* path, bool keptRoom = false);
  ~RawFile();
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;
  // Reads the next piece; false at the end of the file.
  bool ReadMore();
  // Reads to the end.
  void ReadAll();
  std::string_view bytes() const { return {data_, filled_}; }

 private:
  int fd_ = -1;
  std::unique_ptr<char[]> bytes_;  // room for the file's size, once the kept room is too small
  char* data_ = nullptr;           // the kept room or bytes_
  std::size_t room_ = 0;           // the bytes data_ holds
  std::size_t size_ = 0;           // the file's size
  std::size_t filled_ = 0;
  std::size_t piece_ = std::size_t{64} * 1024;
};

// The value of `key` in section Public, copied into `out` (capacity - 1 units at most); the
// units stored. The file is read piece by piece until the key's line is complete.
std::uint32_t ReadOne(const char16_t* path, std::string_view key, char16_t* out,
                      std::uint32_t capacity);

// A file read whole and its Public keys in an open-addressing table of folded names, made in
// one pass over the lines.
class Snapshot {
 public:
  explicit Snapshot(const char16_t* path);
  // As ReadOne, from the table.
  std::uint32_t Read(std::string_view key, char16_t* out, std::uint32_t capacity) const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t valueLength = 0;  // the value follows the name's '='
    const char* name = nullptr;     // null: a free slot
  };
  // False when the name is there already.
  bool Insert(const Slot& slot);
  void Grow();
  RawFile file_;
  std::vector<Slot> slots_;
};

// The order of URLs by code unit, eight units compared at a time.
struct UnitOrder {
  bool operator()(std::u16string_view a, std::u16string_view b) const;
};
using UrlSet = std::set<std::u16string, UnitOrder>;
using UrlTable = std::map<std::u16string, UrlSet>;

// "DownURL<n>" into `name` (at least 18 bytes); its length.
std::size_t DownUrlName(int n, char* name);

// The least LoadDownloadUrls: the TopKey, then DownURL and the numbered keys up to the first
// empty one, from one snapshot, into the ordered set under the TopKey in `table`.
void LoadDownloadUrls(const char16_t* path, UrlTable& table);

// The reads of a double-click on a game that is downloaded: the test that the folder of the
// game's file is there, its file's keys and the lookup of its install record in the registry
// file, then the game's URL list and the entry of its installer in the download-location file.
struct ClickFiles {
  std::u16string folder;    // of the game's file
  std::u16string config;    // the game's file
  std::u16string registry;  // the registry file
  std::u16string location;  // the download-location file
};
void ClickReads(const ClickFiles& files, UrlTable& table);

}  // namespace durvex::bench::floor
