// The host's main window (global interface 12289): answers a scripted handle.
#pragma once

#include "host/main_window.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

struct MainWindowState {
  durvex::platform::WindowHandle handle = 0x10020;  // what GetWindowHandle writes
};

class SimMainWindow final : public HostObjectOf<durvex::host::MainWindow> {
 public:
  explicit SimMainWindow(Host& host) : host_(host) {}
  int GetWindowHandle(durvex::platform::WindowHandle* handle) override;

 private:
  Host& host_;
};

}  // namespace hostsim
