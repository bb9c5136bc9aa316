// The primary interface of CExternalGameLocator, as the host calls it.
#pragma once

#include <cstdint>

#include "host/component.h"

namespace durvex::locator {

class ExternalGameLocator : public host::Component {
 public:
  // Stores `configData` (`configSize` bytes) as the game configuration file of the game `name`
  // and writes the file's path into `path` (`pathCapacity` units). 1 on success; 0 when nothing
  // was stored, though the path is still written when the file store could not open the file.
  virtual int SaveGameConfig(const char16_t* name, const void* configData, std::uint32_t configSize,
                             char16_t* path, int pathCapacity) = 0;
  // Reads the installed executable's path from the registry place that the configuration file
  // at `configPath` names, into `exePath` (`exeCapacity` units). 1 when the value was read.
  virtual int GetInstalledExePath(const char16_t* configPath, char16_t* exePath,
                                  int exeCapacity) = 0;
  // The configuration file's TopKey into `topKey`, cut to capacity - 1; the units stored.
  virtual int GetTopKey(const char16_t* configPath, char16_t* topKey, int capacity) = 0;
  // 1 when the configuration file says IfDown=1, else 0.
  virtual int IsDownloadable(const char16_t* configPath) = 0;
  virtual ~ExternalGameLocator() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::locator
