// UIStyleManager, the UI-style module's global interface 0xD001: records the style parts
// registered and unregistered, and what was wrong with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/style_manager.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

struct StyleRegistration {
  std::string part;  // "Button@1.kind2"
  int kind;
  int parameter;
};

struct UIStyleState {
  std::vector<StyleRegistration> registrations;  // every Register, in order
  std::vector<std::string> unregistrations;      // every Unregister, in order
  // Problems: a part registered twice, an unregistration of a part not registered, of a part
  // whose control is gone or of something that is no part.
  std::vector<std::string> problems;
  // Registered now: each part by its serial, with its name.
  std::vector<std::pair<std::uint64_t, std::string>> registered;
};

class SimUIStyleManager final : public HostObjectOf<durvex::host::UIStyleManager> {
 public:
  explicit SimUIStyleManager(Host& host) : host_(host) {}

  int Register(durvex::host::StylePart* part, int kind, int parameter) override;
  int Unregister(durvex::host::StylePart* part) override;

 private:
  Host& host_;
};

}  // namespace hostsim
