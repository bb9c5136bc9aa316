// The primary interface of CExternalGameLauncher, as the host calls it.
#pragma once

#include <cstdint>

#include "host/component.h"

namespace durvex::launcher {

class ExternalGameLauncher : public host::Component {
 public:
  // Keeps `userNumber` and an own copy of the `hashLength` bytes of `hashData` (read only),
  // replacing what an earlier call kept.
  virtual void SetUserInfo(std::uint32_t userNumber, const unsigned char* hashData,
                           std::uint32_t hashLength) = 0;
  // Writes `configSize` bytes of `configData` as "newgames.cfg" beside the executable
  // `exePath` (absolute, or relative to the host directory) and starts it with the enciphered
  // launch parameters. Always 1.
  virtual int Launch(const char16_t* exePath, const unsigned char* configData,
                     std::uint16_t configSize) = 0;
  virtual ~ExternalGameLauncher() = default;
  // Fetches the file store, the text encoder and the cipher; 1 when all three were fetched.
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::launcher
