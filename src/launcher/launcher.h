// CExternalGameLauncher: keeps the user's number and password hash and starts a game.
#pragma once

#include <cstdint>
#include <string_view>

#include "component/class_ids.h"
#include "component/component_base.h"
#include "host/cipher.h"
#include "host/file_store.h"
#include "host/host_block.h"
#include "host/host_object.h"
#include "host/text_encoder.h"
#include "launcher/launch_parameters.h"
#include "launcher/launcher_interface.h"

namespace durvex::launcher {

class CExternalGameLauncher final : public component::ComponentBase<ExternalGameLauncher> {
 public:
  CExternalGameLauncher();
  ~CExternalGameLauncher() override;

  int GetClassId() override { return component::kLauncherClassId; }
  // Gives back the services fetched through an earlier factory before taking the new one.
  int SetLogicFactory(host::LogicFactory* factory) override;
  void SetUserInfo(std::uint32_t userNumber, const unsigned char* hashData,
                   std::uint32_t hashLength) override;
  int Launch(const char16_t* exePath, const unsigned char* configData,
             std::uint16_t configSize) override;
  int OnSetLogicFactory() override;

 private:
  // Gives each service back to the factory it came from; all three become null.
  void ReleaseServices();
  // Stores `configData` as "newgames.cfg" in `directory` through the file store.
  void WriteConfigCopy(std::u16string_view directory, const unsigned char* configData,
                       std::uint16_t configSize);
  ParameterServices parameterServices() { return {this, textEncoder_.get(), cipher_.get()}; }

  std::uint32_t userNumber_ = 0;                     // the logged-in user; 0 until SetUserInfo
  host::HostBlock hashData_;                         // own copy of the password hash, or none
  std::uint32_t hashLength_ = 0;                     // bytes in hashData_; 0 without a copy
  host::HostObject<host::TextEncoder> textEncoder_;  // from GetFactory(5), or none
  host::HostObject<host::CipherService> cipher_;     // from GetFactory(5), or none
  host::HostObject<host::FileStore> fileStore_;      // from the storage factory, or none
};

}  // namespace durvex::launcher
