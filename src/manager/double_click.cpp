// The double-click on an external game's item: start the installed game, or download it when
// it is not installed and its configuration allows that.
#include "host/host_paths.h"
#include "manager/manager.h"
#include "platform/decision_input.h"
#include "platform/platform.h"
#include "support/paths.h"

namespace durvex::manager {

using host::IsGameEntry;

namespace {

// The test that decides whether the game is installed.
bool InstallPathExists(const char16_t* resolved) {
  const platform::DecisionInput input(platform::kInstallPathInput);
  return platform::PathExists(resolved);
}

}  // namespace

void CExternalGameManager::DoubleClickOn(host::GameTreeItem* item) {
  try {
    logClient.Trace(u"DoubleClickOn()");
    if (item == nullptr) return;
    auto* tree = static_cast<host::GameTree*>(GlobalInterface(host::kGameTreeService));
    if (tree == nullptr) return;

    const std::uint16_t type = item->GetType();
    host::GameTreeItem* game = nullptr;
    if (type == host::kGameItem) {
      // The game item itself counts only when the tree also holds its marker item.
      host::GameTreeItem* marker = nullptr;
      if (!tree->FindItem(item->GetId(), host::kGameMarkerItem, &marker)) return;
      game = item;
    } else if (IsGameEntry(type)) {
      if (!tree->FindItem(item->GetId(), host::kGameItem, &game) || game == nullptr) return;
    } else {
      return;
    }

    // The configuration file is written anew from the game's current data at every click.
    char16_t configPath[support::kPathCapacity] = {};
    char16_t installPath[support::kPathCapacity] = {};
    SaveGameConfigOf(game, configPath, support::kPathCapacity - 1);
    // Every key that this operation reads comes from this one read of the file.
    const locator::GameConfigFile config(configPath);
    locator_.GetInstalledExePath(config, installPath, support::kPathCapacity - 1);

    if (installPath[0] != 0) {
      // A path that names no file here (a drive-relative or stream form, or one that does not
      // resolve whole) is no installed game.
      char16_t resolved[support::kPathCapacity] = {};
      if (host::ResolveWholePath(installPath, resolved, support::kPathCapacity) != 0 &&
          InstallPathExists(resolved)) {
        // Installed. The game item itself starts nothing; an entry starts the game with the
        // entry's own data. The launcher resolves the path against the host directory again.
        if (IsGameEntry(type)) {
          const unsigned char* data = item->GetConfigData();
          const std::uint32_t size = item->GetConfigSize();
          launcher_.Launch(installPath, data, static_cast<std::uint16_t>(size));
        }
        return;
      }
    }

    if (!locator_.IsDownloadable(config)) return;
    LoadDownloadUrls(config);
    DownloadExternalGame(config);
  } catch (...) {
    // Nothing leaves an operation that the host calls.
  }
}

}  // namespace durvex::manager
