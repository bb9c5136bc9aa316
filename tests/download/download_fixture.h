// A connected manager with the host's message boxes, download service and main window, and
// helpers for the download-location file and the saved files it names.
#pragma once

#include <gtest/gtest.h>

#include "hostsim/gantrel/message_box.h"
#include "hostsim/mainwindow/main_window.h"
#include "manager/manager_fixture.h"

namespace durvex::testing {

class DownloadTest : public ManagerTest {
 protected:
  DownloadTest() {
    Connect();
    host.state<hostsim::MainWindowState>().handle = 0x4242;
  }

  std::vector<hostsim::ShownMessage>& shown() {
    return host.state<hostsim::MessageBoxState>().shown;
  }
  std::deque<int>& choices() { return host.state<hostsim::MessageBoxState>().choices; }
  std::vector<hostsim::DownloadStart>& starts() { return downloads().starts; }

  // The host's download-location file, section public.
  void WriteLocations(std::string_view lines) const {
    WriteFile("config/Dynamic/mosk.ini", "[public]\r\n" + std::string(lines));
  }
};

}  // namespace durvex::testing
