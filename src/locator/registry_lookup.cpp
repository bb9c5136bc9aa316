#include "locator/registry_lookup.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/log_client.h"
#include "locator/game_config.h"
#include "locator/locator.h"
#include "platform/decision_input.h"
#include "support/text.h"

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

std::u16string_view InstalledPathOf(std::u16string_view record) {
  record = record.substr(0, std::min(record.find(u'\0'), record.size()));
  if (record.size() >= 2 && record.front() == u'"' && record.back() == u'"') {
    record = record.substr(1, record.size() - 2);
  }
  if (record.find_first_of(u"\"%") != std::u16string_view::npos) return {};
  return record;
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
  if (exePath == nullptr || exeCapacity < 1) return 0;
  const int index = static_cast<int>(config.ReadInt(kRootKeyIndexKey));
  char16_t topKey[kRegistryNameBuffer] = {};
  const int topKeyUnits = GetTopKey(config, topKey, kRegistryNameCapacity);
  char16_t exeKey[kRegistryNameBuffer] = {};
  const int exeKeyUnits = config.ReadString(kExeKeyKey, exeKey, kRegistryNameCapacity);
  // A name that fills its buffer may have been cut, and a cut name is another key's or
  // value's: it names none, and the game is not installed.
  if (!support::IsWholeRead(topKeyUnits, kRegistryNameCapacity) ||
      !support::IsWholeRead(exeKeyUnits, kRegistryNameCapacity)) {
    return 0;
  }
  // The record is read whole before it is judged; one unit more keeps it terminated.
  std::u16string record(static_cast<std::size_t>(exeCapacity) + 1, u'\0');
  {
    const platform::DecisionInput input(platform::kInstallRecordInput);
    if (!ReadRegistryString(RootKeyFromIndex(index), topKey, exeKey, record.data(), exeCapacity))
      return 0;
  }
  const std::u16string_view path =
      InstalledPathOf(std::u16string_view(record).substr(0, static_cast<std::size_t>(exeCapacity)));
  if (path.empty()) return 0;
  // As the registry would have written it: terminated when there is room.
  std::copy(path.begin(), path.end(), exePath);
  if (path.size() < static_cast<std::size_t>(exeCapacity)) exePath[path.size()] = 0;
  return 1;
}

}  // namespace durvex::locator
