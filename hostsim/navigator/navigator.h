// The host's browser (global interface 16386): records every page it is asked to open and
// takes over the URL block the module hands it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/navigator.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

struct Navigation {
  int a, b, c;           // the three numbers, in their order
  std::u16string url;    // the URL block's text
  std::size_t urlBytes;  // the URL block's size as allocated
  std::u16string text;   // the localized text shown with it
};

struct NavigatorState {
  std::vector<Navigation> navigations;  // in the order they were asked for
};

class SimNavigator final : public HostObjectOf<durvex::host::Navigator> {
 public:
  explicit SimNavigator(Host& host) : host_(host) {}
  int Navigate(int a, int b, char16_t* url, int c, const char16_t* text) override;

 private:
  Host& host_;
};

}  // namespace hostsim
