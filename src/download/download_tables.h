// The manager's download tables: download keys by game name, the keys of running downloads,
// and the download URLs by TopKey. The manager holds the tables; these operations fill and
// read them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace durvex::download {

// Game name to download key, ordered by character code; entries are only ever added.
using DownloadKeyTable = std::map<std::u16string, std::uint32_t>;
// Keys of the downloads that the service accepted and has not yet reported on, in the order
// they were entered, without duplicates.
using InProgressList = std::vector<std::uint32_t>;
// The order of std::less over UTF-16 texts (by code unit, a text before any longer one that
// begins with it), comparing four units at a time: URLs of one list share long beginnings.
struct CodeUnitOrder {
  bool operator()(std::u16string_view a, std::u16string_view b) const;
};

inline bool CodeUnitOrder::operator()(std::u16string_view a, std::u16string_view b) const {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Four units in one word: the lowest differing byte is in the first differing unit.
    for (; i + 4 <= common; i += 4) {
      std::uint64_t x = 0, y = 0;
      std::memcpy(&x, a.data() + i, sizeof x);
      std::memcpy(&y, b.data() + i, sizeof y);
      if (x != y) {
        i += static_cast<std::size_t>(std::countr_zero(x ^ y)) / 16;
        return a[i] < b[i];
      }
    }
  }
  for (; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return a.size() < b.size();
}

// Distinct URLs, ascending by character code: the order in which they reach the service.
using UrlSet = std::set<std::u16string, CodeUnitOrder>;
// TopKey (matched exactly) to the game's URL set; one entry per TopKey, never refreshed. Looked
// up by the text a read stored, without a string made for the lookup.
using DownloadUrlTable = std::map<std::u16string, UrlSet, std::less<>>;

// Keys run 1 to kLastDownloadKey, then 0, then 1 again.
inline constexpr std::uint32_t kLastDownloadKey = 10000;

// The next key of a counter that starts at 0.
class DownloadKeyCounter {
 public:
  std::uint32_t Next() {
    value_ = value_ + 1 <= kLastDownloadKey ? value_ + 1 : 0;
    return value_;
  }

 private:
  std::uint32_t value_ = 0;
};

// The next key of the counter that every manager of the loaded module shares.
std::uint32_t NextDownloadKey();

// The key of `gameName`: that of a stored name equal to it without regard to letter case, or
// else a new key from NextDownloadKey, stored under the name as it came.
std::uint32_t GetDownloadKey(DownloadKeyTable& table, std::u16string_view gameName);

bool IsDownloadInProgress(const InProgressList& list, std::uint32_t key);
// Appends `key` unless it is there already.
void MarkDownloadInProgress(InProgressList& list, std::uint32_t key);
// Removes `key`, keeping the order of the others; a key that is not there changes nothing.
void ClearDownloadInProgress(InProgressList& list, std::uint32_t key);

}  // namespace durvex::download
