// The host's resource manager (from the LogicFactory's GetResourceManager): images made as GDI
// objects on the stand-in desktop, and the localized strings of LocalizationState.
#pragma once

#include <set>
#include <string>

#include "host/resources.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

struct ResourceState {
  // Relative paths of images that cannot be loaded; every other image loads.
  std::set<std::u16string> absentImages;
};

class SimResourceManager final : public HostObjectOf<durvex::host::ResourceManager> {
 public:
  explicit SimResourceManager(Host& host) : host_(host) {}

  durvex::platform::GdiHandle LoadImageResource(void* owner, const char16_t* relativePath,
                                                int kind) override;
  int GetString(void* owner, const char16_t* stringId, const char16_t* section, char16_t* buffer,
                int capacity) override;

 private:
  Host& host_;
};

}  // namespace hostsim
