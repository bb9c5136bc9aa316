#include "download/download_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "support/text.h"

namespace durvex::download {

bool CodeUnitOrder::operator()(std::u16string_view a, std::u16string_view b) const {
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

std::uint32_t NextDownloadKey() {
  // One counter for the module's lifetime: a new manager does not start again at 1. The host
  // calls the module on its user-interface thread only.
  static DownloadKeyCounter counter;
  return counter.Next();
}

std::uint32_t GetDownloadKey(DownloadKeyTable& table, std::u16string_view gameName) {
  for (const auto& [name, key] : table) {
    if (support::EqualsIgnoringCase(name, gameName)) return key;
  }
  const std::uint32_t key = NextDownloadKey();
  table.emplace(std::u16string(gameName), key);
  return key;
}

bool IsDownloadInProgress(const InProgressList& list, std::uint32_t key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

void MarkDownloadInProgress(InProgressList& list, std::uint32_t key) {
  if (!IsDownloadInProgress(list, key)) list.push_back(key);
}

void ClearDownloadInProgress(InProgressList& list, std::uint32_t key) {
  auto found = std::find(list.begin(), list.end(), key);
  if (found != list.end()) list.erase(found);
}

}  // namespace durvex::download
