#include "download/download_tables.h"

#include <algorithm>

#include "support/text.h"

namespace durvex::download {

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
