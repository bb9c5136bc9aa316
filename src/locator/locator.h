// CExternalGameLocator: stores a game's configuration data as its game configuration file and
// answers from it and from the registry where the game is installed, its TopKey and whether it
// may be downloaded.
#pragma once

#include "component/class_ids.h"
#include "component/component_base.h"
#include "host/file_store.h"
#include "host/host_object.h"
#include "locator/game_config.h"
#include "locator/locator_interface.h"

namespace durvex::locator {

// Opens no log channel: it writes no lines.
class CExternalGameLocator final : public component::ComponentBase<ExternalGameLocator> {
 public:
  CExternalGameLocator() = default;
  ~CExternalGameLocator() override;
  CExternalGameLocator(const CExternalGameLocator&) = delete;
  CExternalGameLocator& operator=(const CExternalGameLocator&) = delete;

  int GetClassId() override { return component::kLocatorClassId; }
  int SaveGameConfig(const char16_t* name, const void* configData, std::uint32_t configSize,
                     char16_t* path, int pathCapacity) override;
  int GetInstalledExePath(const char16_t* configPath, char16_t* exePath, int exeCapacity) override;
  int GetTopKey(const char16_t* configPath, char16_t* topKey, int capacity) override;
  int IsDownloadable(const char16_t* configPath) override;
  int OnSetLogicFactory() override;

  // SaveGameConfig's work, telling also whether the file now holds the data: SaveGameConfig
  // answers 1 with the path when the file store cannot open the file, and a caller that keeps
  // the path only for a written file learns so that nothing was written.
  int SaveGameConfig(const char16_t* name, const void* configData, std::uint32_t configSize,
                     char16_t* path, int pathCapacity, bool& written);

  // The same three answers from a game configuration file that an operation has read already.
  int GetInstalledExePath(const GameConfigFile& config, char16_t* exePath, int exeCapacity);
  int GetTopKey(const GameConfigFile& config, char16_t* topKey, int capacity);
  int IsDownloadable(const GameConfigFile& config);

 private:
  // Gives `fileStore` back to the storage factory of `factory`, the LogicFactory it came from.
  void GiveBackFileStore(host::LogicFactory* factory);

  host::HostObject<host::FileStore> fileStore;  // none when absent
  // The LogicFactory whose storage factory made `fileStore`.
  host::LogicFactory* fileStoreSource = nullptr;
};

}  // namespace durvex::locator
