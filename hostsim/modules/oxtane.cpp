// The host's object-factory module.
#include "hostsim/core/host.h"

extern "C" __attribute__((visibility("default"))) void* GetFactory(int which) {
  return hostsim::GetFactoryExport(which);
}
