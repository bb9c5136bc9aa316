// The host's utility module: its log.
#include "hostsim/core/host.h"

extern "C" __attribute__((visibility("default"))) durvex::host::HostLog* GetLog() {
  return hostsim::GetLogExport();
}
