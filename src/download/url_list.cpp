// The download URL list: a game's DownURL keys, read once per TopKey into the URL table.
#include "locator/game_config.h"
#include "manager/manager.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/smart_format.h"

namespace durvex::manager {
namespace {

inline constexpr int kTopKeyCapacity = 1024;
inline constexpr int kFirstUrlCapacity = 2048;
inline constexpr int kNumberedUrlCapacity = 2047;
inline constexpr int kKeyNameCapacity = 512;
inline constexpr int kLastUrlNumber = 511;

}  // namespace

void CExternalGameManager::LoadDownloadUrls(const char16_t* configPath) {
  char16_t topKey[kTopKeyCapacity] = {};
  locator_.GetTopKey(configPath, topKey, kTopKeyCapacity);
  // Read once: later changes to the file do not reach the table while the manager lives.
  if (topKey[0] == 0 || downloadUrls_.contains(topKey)) return;

  download::UrlSet urls;
  char16_t absolute[support::kPathCapacity] = {};
  support::MakeAbsolutePath(configPath, absolute, support::kPathCapacity);

  char16_t first[kFirstUrlCapacity] = {};
  platform::ReadProfileString(locator::kConfigSection, locator::kDownUrlKey, u"", first,
                              kFirstUrlCapacity, absolute);
  if (first[0] != 0) urls.insert(first);

  // The numbered keys run without gaps: the first empty one ends the list.
  for (int n = 1; n <= kLastUrlNumber; ++n) {
    char16_t keyName[kKeyNameCapacity] = {};
    if (!support::SmartStringFormat(logClient, keyName, kKeyNameCapacity, 0, u"DownURL%d", n)) {
      continue;
    }
    char16_t url[kNumberedUrlCapacity] = {};
    platform::ReadProfileString(locator::kConfigSection, keyName, u"", url, kNumberedUrlCapacity,
                                absolute);
    if (url[0] == 0) break;
    urls.insert(url);
  }
  downloadUrls_.emplace(topKey, std::move(urls));
}

}  // namespace durvex::manager
