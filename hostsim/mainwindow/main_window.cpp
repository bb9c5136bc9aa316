/*
 * Answers with the handle from the host's MainWindowState, so a script can change it between
 * calls.
 */
#include "hostsim/mainwindow/main_window.h"

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"

namespace hostsim {

int SimMainWindow::GetWindowHandle(durvex::platform::WindowHandle* handle) {
  const durvex::platform::WindowHandle answer = host_.state<MainWindowState>().handle;
  // A null pointer gets no handle and the answer 0, but the transcript still shows the handle.
  if (handle != nullptr) *handle = answer;
  host_.recorder().Record("MainWindow.GetWindowHandle() -> " + std::to_string(answer));
  return handle != nullptr ? 1 : 0;
}

static Registration registration([] {
  RegisterGlobalService(durvex::host::kMainWindowService, "MainWindow",
                        [](Host& host) { return std::make_unique<SimMainWindow>(host); });
});

}  // namespace hostsim
