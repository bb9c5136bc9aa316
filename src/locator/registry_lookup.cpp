#include "locator/registry_lookup.h"

#include <cstdint>

#include "locator/game_config.h"
#include "locator/locator.h"
#include "platform/decision_input.h"

namespace durvex::locator {

int ReadRegistryString(platform::RegistryRoot root, const char16_t* subKey,
                       const char16_t* valueName, char16_t* out, int capacity) {
  // Without a buffer the registry would only report the size; a negative room would be huge.
  if (out == nullptr || capacity < 1) return 0;
  std::uint32_t byteSize = static_cast<std::uint32_t>(capacity) * 2u;
  return platform::ReadRegistryValue(root, subKey != nullptr ? subKey : u"",
                                     valueName != nullptr ? valueName : u"", out, &byteSize)
             ? 1
             : 0;
}

int CExternalGameLocator::GetInstalledExePath(const char16_t* configPath, char16_t* exePath,
                                              int exeCapacity) {
  try {
    const GameConfigFile config(configPath);
    return GetInstalledExePath(config, exePath, exeCapacity);
  } catch (...) {
    return 0;
  }
}

int CExternalGameLocator::GetInstalledExePath(const GameConfigFile& config, char16_t* exePath,
                                              int exeCapacity) {
  const int index = static_cast<int>(config.ReadInt(kRootKeyIndexKey));
  char16_t topKey[kRegistryNameBuffer] = {};
  GetTopKey(config, topKey, kRegistryNameCapacity);
  char16_t exeKey[kRegistryNameBuffer] = {};
  config.ReadString(kExeKeyKey, exeKey, kRegistryNameCapacity);
  const platform::DecisionInput input(platform::kInstallRecordInput);
  return ReadRegistryString(RootKeyFromIndex(index), topKey, exeKey, exePath, exeCapacity);
}

}  // namespace durvex::locator
