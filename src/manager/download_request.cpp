// The download request: the game's name and its URL set, handed on to DownloadFileByURLs.
#include "manager/manager.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::manager {
namespace {

// The file name of `configPath` (after its last '\', else its last '/') up to its first '.'.
// Empty when the file name does not fit `name` (`capacity` units).
void GameNameOf(const char16_t* configPath, char16_t* name, int capacity) {
  const std::u16string_view path = support::View(configPath);
  const std::size_t separator = support::LastBackslashElseSlash(path);
  const std::size_t start = separator == std::u16string_view::npos ? 0 : separator + 1;
  support::SafeCopy(name, capacity, configPath + start);
  for (int i = 0; i < capacity && name[i] != 0; ++i) {
    if (name[i] == u'.') {
      name[i] = 0;
      break;
    }
  }
}

}  // namespace

void CExternalGameManager::DownloadExternalGame(const char16_t* configPath) {
  const locator::GameConfigFile config(configPath);
  DownloadExternalGame(config);
}

void CExternalGameManager::DownloadExternalGame(const locator::GameConfigFile& config) {
  logClient.Trace(u"DownloadExternalGame()");
  const char16_t* configPath = config.path();
  // Only the first units are cleared: what fills the buffers terminates what it writes.
  char16_t gameName[support::kPathCapacity];
  gameName[0] = 0;
  if (configPath != nullptr) GameNameOf(configPath, gameName, support::kPathCapacity);

  char16_t topKey[locator::kTopKeyCapacity];
  topKey[0] = 0;
  locator_.GetTopKey(config, topKey, locator::kTopKeyCapacity);
  auto found = downloadUrls_.find(support::View(topKey));
  if (found == downloadUrls_.end()) return;
  DownloadFileByURLs(config, gameName, found->second);
}

}  // namespace durvex::manager
