#include "locator/registry_lookup.h"

#include <cstdint>
#include <string>
#include <vector>

#include "host/log_client.h"
#include "locator/game_config.h"
#include "locator/locator.h"
#include "platform/decision_input.h"

namespace durvex::locator {
namespace {

// What the registry store found wrong in its file, as the platform hands it up, to the host
// log: on the channel "ExternalGame" with the class name "RegistryStore", at the error level
// (the host log has no level between error and trace, and a warning must reach a host that
// admits only errors), when the level the host sets on the client admits it. A failure to
// log them leaves the read's answer as it is.
void LogRegistryProblems() noexcept {
  try {
    const std::vector<std::u16string> lines = platform::TakeRegistryProblems();
    if (lines.empty()) return;
    static host::LogClient client;
    client.Open(host::kLogChannel, u"RegistryStore");
    for (const std::u16string& line : lines)
      client.Error(u"%s", line.c_str());
  } catch (...) {
  }
}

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
  const bool read =
      platform::ReadRegistryValue(root, subKey != nullptr ? subKey : u"",
                                  valueName != nullptr ? valueName : u"", out, &byteSize);
  LogRegistryProblems();
  return read ? 1 : 0;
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
