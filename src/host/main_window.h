// The host's main window (global interface kMainWindowService): the owner of the download
// messages.
#pragma once

#include <cstdint>

#include "platform/handles.h"

namespace durvex::host {

inline constexpr std::uint32_t kMainWindowService = 12289;

class MainWindow {
 public:
  // Writes the main window's handle into `*handle`.
  virtual int GetWindowHandle(platform::WindowHandle* handle) = 0;

 protected:
  ~MainWindow() = default;
};

}  // namespace durvex::host
