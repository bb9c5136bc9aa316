// The primary interface of CExternalGameManager, as the host calls it.
#pragma once

#include <cstdint>

#include "host/component.h"
#include "host/game_tree.h"
#include "platform/platform.h"

namespace durvex::manager {

class ExternalGameManager : public host::Component {
 public:
  // The window that owns the download-directory dialog.
  virtual void SetOwnerWindow(platform::WindowHandle window) = 0;
  // The logged-in user's number and password hash, handed on unchanged to the launcher.
  virtual void SetUserInfo(std::uint32_t userNumber, const unsigned char* hashData,
                           std::uint32_t hashLength) = 0;
  // Opens the web page of the game that `item` belongs to in the host's browser.
  virtual void NavigateURL(host::GameTreeItem* item) = 0;
  // Starts the game that `item` belongs to when it is installed, else downloads it when its
  // configuration allows.
  virtual void DoubleClickOn(host::GameTreeItem* item) = 0;
  virtual ~ExternalGameManager() = default;
  virtual int OnSetLogicFactory() = 0;
};

}  // namespace durvex::manager
