#include "locator/registry_lookup.h"

#include <cstdint>

#include "locator/game_config.h"
#include "locator/locator.h"
#include "platform/decision_input.h"

namespace durvex::locator {
namespace {

// TopKey and ExeKey are read into buffers of 260 units with the capacity 259.
constexpr int kKeyBuffer = 260;
constexpr int kKeyCapacity = 259;

}  // namespace

platform::RegistryRoot RootKeyFromIndex(int index) {
  switch (index) {
    case 1:
      return platform::RegistryRoot::kClassesRoot;
    case 2:
      return platform::RegistryRoot::kLocalMachine;
    case 3:
      return platform::RegistryRoot::kUsers;
    case 4:
      return platform::RegistryRoot::kCurrentConfig;
    default:
      return platform::RegistryRoot::kCurrentUser;
  }
}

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
  char16_t topKey[kKeyBuffer] = {};
  GetTopKey(config, topKey, kKeyCapacity);
  char16_t exeKey[kKeyBuffer] = {};
  config.ReadString(kExeKeyKey, exeKey, kKeyCapacity);
  const platform::DecisionInput input(platform::kInstallRecordInput);
  return ReadRegistryString(RootKeyFromIndex(index), topKey, exeKey, exePath, exeCapacity);
}

}  // namespace durvex::locator
