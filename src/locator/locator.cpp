#include "locator/locator.h"

#include "host/host_paths.h"
#include "locator/game_config.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::locator {
namespace {

// A name that would put the file outside Temp, or name a drive or stream.
bool IsPlainName(std::u16string_view name) {
  return name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

}  // namespace

CExternalGameLocator::~CExternalGameLocator() {
  GiveBackFileStore(logicFactory);
}

void CExternalGameLocator::GiveBackFileStore(host::LogicFactory* factory) {
  fileStore.GiveBackTo([factory] { return host::StorageFactoryOf(factory); });
  fileStoreSource = nullptr;
}

int CExternalGameLocator::OnSetLogicFactory() {
  // A second hand-over would otherwise leave the first file store behind.
  GiveBackFileStore(fileStoreSource);
  // The earlier store is already given back here, so a null factory leaves the locator without
  // one.
  if (logicFactory == nullptr) return 0;
  host::ObjectFactory* storage = logicFactory->GetStorageFactory();
  if (storage == nullptr) return 0;
  fileStore = host::HostObject<host::FileStore>::Make(storage, this, host::kStorageModule,
                                                      host::kFileStoreId);
  // Recorded only when a store was made, so a null fileStoreSource goes with an empty fileStore
  // and the next hand-over knows which factory to return the store to.
  if (fileStore) fileStoreSource = logicFactory;
  return fileStore ? 1 : 0;
}

int CExternalGameLocator::SaveGameConfig(const char16_t* name, const void* configData,
                                         std::uint32_t configSize, char16_t* path,
                                         int pathCapacity) {
  bool written = false;
  return SaveGameConfig(name, configData, configSize, path, pathCapacity, written);
}

int CExternalGameLocator::SaveGameConfig(const char16_t* name, const void* configData,
                                         std::uint32_t configSize, char16_t* path, int pathCapacity,
                                         bool& written) {
  written = false;
  try {
    if (name == nullptr || configData == nullptr || path == nullptr || pathCapacity < 1 ||
        fileStore == nullptr || !IsPlainName(support::View(name))) {
      return 0;
    }
    if (!host::EnsureDirectory(u"Temp")) return 0;
    // A path that does not fit names no file: nothing is written, and no path handed back.
    if (!FormatGameConfigPath(name, path, pathCapacity)) return 0;
    // The path is handed back even so: readers keep working on an earlier file.
    if (!fileStore->Open(path, host::kOpenForWriting)) return 1;
    const int result = fileStore->Write(configData, configSize);
    fileStore->Close();
    written = result != 0;
    return result;
  } catch (...) {
    return 0;
  }
}

int CExternalGameLocator::GetTopKey(const char16_t* configPath, char16_t* topKey, int capacity) {
  try {
    if (configPath == nullptr || topKey == nullptr || capacity < 1) return 0;
    return ReadGameConfigString(configPath, kTopKeyKey, topKey, capacity);
  } catch (...) {
    return 0;
  }
}

int CExternalGameLocator::IsDownloadable(const char16_t* configPath) {
  try {
    // Only the exact value 1 counts: a missing key reads as 0, and IfDown=2 also answers 0.
    return ReadGameConfigInt(configPath, kIfDownKey) == 1 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CExternalGameLocator::GetTopKey(const GameConfigFile& config, char16_t* topKey, int capacity) {
  if (config.path() == nullptr || topKey == nullptr || capacity < 1) return 0;
  return config.ReadTopKey(topKey, capacity);
}

int CExternalGameLocator::IsDownloadable(const GameConfigFile& config) {
  return config.ReadInt(kIfDownKey) == 1 ? 1 : 0;
}

}  // namespace durvex::locator
