// The download URL list: a game's DownURL keys, read once per TopKey into the URL table.
#include "locator/game_config.h"
#include "manager/manager.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::manager {

using locator::kDownUrlCapacity;
using locator::kFirstDownUrlCapacity;
using locator::kTopKeyCapacity;

namespace {

// The text a read stored, by the length it returned where that length ends the text (as it
// always does), else measured again.
std::u16string_view Stored(const char16_t* text, int length, int capacity) {
  if (length > 0 && length < capacity && text[length] == 0 && text[length - 1] != 0)
    return {text, static_cast<std::size_t>(length)};
  return support::View(text);
}

}  // namespace

void CExternalGameManager::LoadDownloadUrls(const char16_t* configPath) {
  const locator::GameConfigFile config(configPath);
  LoadDownloadUrls(config);
}

void CExternalGameManager::LoadDownloadUrls(const locator::GameConfigFile& config) {
  // Only the first unit is cleared: a read that finds no file writes nothing, and every other
  // read terminates what it stores.
  char16_t topKey[kTopKeyCapacity];
  topKey[0] = 0;
  const int topKeyLength = locator_.GetTopKey(config, topKey, kTopKeyCapacity);
  // Read once: later changes to the file do not reach the table while the manager lives. A
  // TopKey cut to fit would share another game's URL set: it keys none.
  if (topKey[0] == 0 || !support::IsWholeRead(topKeyLength, kTopKeyCapacity)) return;
  const std::u16string_view key = Stored(topKey, topKeyLength, kTopKeyCapacity);
  const auto entry = downloadUrls_.lower_bound(key);
  if (entry != downloadUrls_.end() && entry->first == key) return;

  download::UrlSet urls;
  char16_t url[kFirstDownUrlCapacity];
  url[0] = 0;
  int length = config.ReadString(locator::kDownUrlKey, url, kFirstDownUrlCapacity);
  // Each URL is copied once, into the set's own node. A URL cut to fit is no mirror.
  if (url[0] != 0 && support::IsWholeRead(length, kFirstDownUrlCapacity))
    urls.emplace(Stored(url, length, kFirstDownUrlCapacity));

  // The numbered keys run without gaps: the first empty one ends the list.
  char16_t keyName[locator::kDownUrlKeyCapacity];
  for (int n = 1; n <= locator::kLastDownUrlNumber; ++n) {
    // Every name fits: the formatter's failure that would skip a number cannot happen.
    locator::DownUrlKeyName(n, keyName);
    url[0] = 0;
    length = config.ReadString(keyName, url, kDownUrlCapacity);
    if (url[0] == 0) break;
    if (support::IsWholeRead(length, kDownUrlCapacity))
      urls.emplace(Stored(url, length, kDownUrlCapacity));
  }
  // The place that the lookup found: the table is walked once.
  downloadUrls_.emplace_hint(entry, key, std::move(urls));
}

}  // namespace durvex::manager
