// Opening a game's web page: the key URL of its game configuration file, handed to the host's
// browser as a host-allocated copy that the browser takes over.
#include <algorithm>
#include <cstring>

#include "host/host_block.h"
#include "host/host_modules.h"
#include "host/host_paths.h"
#include "host/navigator.h"
#include "host/resources.h"
#include "locator/game_config.h"
#include "manager/manager.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::manager {
namespace {

inline constexpr int kTextCapacity = 260;

}  // namespace

host::GameTreeItem* CExternalGameManager::GetGameItem(host::GameTreeItem* item) {
  const std::uint16_t type = item->GetType();
  if (type == host::kGameItem) return item;
  if (!host::IsGameEntry(type)) return nullptr;
  auto* tree = static_cast<host::GameTree*>(GlobalInterface(host::kGameTreeService));
  if (tree == nullptr) return nullptr;
  host::GameTreeItem* game = nullptr;
  if (!tree->FindItem(item->GetId(), host::kGameItem, &game) || game == nullptr) return nullptr;
  return game->GetType() == host::kGameItem ? game : nullptr;
}

void CExternalGameManager::GetGameURL(host::GameTreeItem* game, char16_t* url, int capacity) {
  if (game == nullptr || url == nullptr || capacity < 1) return;
  url[0] = 0;
  char16_t configPath[support::kPathCapacity] = {};
  const std::uint32_t id = game->GetId();
  auto cached = configPaths_.find(id);
  if (cached != configPaths_.end()) {
    support::SafeCopy(configPath, support::kPathCapacity, cached->second.c_str());
  } else {
    // The file is written the first time only; later calls read it as it stands on disk.
    if (!SaveGameConfigOf(game, configPath, support::kPathCapacity)) return;
    configPaths_.emplace(id, configPath);
  }
  locator::ReadGameConfigString(configPath, locator::kUrlKey, url, capacity);
}

void CExternalGameManager::NavigateURL(host::GameTreeItem* item) {
  try {
    if (item == nullptr) return;
    host::GameTreeItem* game = GetGameItem(item);
    if (game == nullptr) return;
    char16_t url[locator::kUrlCapacity] = {};
    // An empty URL goes to the browser like any other.
    GetGameURL(game, url, locator::kUrlCapacity);
    auto* navigator = static_cast<host::Navigator*>(GlobalInterface(host::kNavigatorService));

    const std::size_t units = support::TextLength(url) + 1;
    host::HostBlock block =
        host::HostBlock::Allocate(Self(), static_cast<std::uint32_t>(units * sizeof(char16_t)));
    if (!block) return;
    std::memset(block.get(), 0, units * sizeof(char16_t));
    auto* copy = reinterpret_cast<char16_t*>(block.get());
    std::copy_n(url, units, copy);

    char16_t text[kTextCapacity] = {};
    if (logicFactory != nullptr) {
      if (host::ResourceManager* resources = logicFactory->GetResourceManager()) {
        const int length = resources->GetString(Self(), u"C_ID_S_6", u"Other", text, kTextCapacity);
        text[std::clamp(length, 0, kTextCapacity - 1)] = 0;
      }
    }

    // Without a browser the block goes back to the allocator.
    if (navigator == nullptr) return;
    logClient.Trace(u"NavigateURL %s", static_cast<const char16_t*>(copy));
    // The browser takes the copy over.
    navigator->Navigate(1, 0, reinterpret_cast<char16_t*>(block.release()), 1, text);
  } catch (...) {
    // Nothing leaves an operation that the host calls.
  }
}

}  // namespace durvex::manager
