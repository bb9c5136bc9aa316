// The host's own browser (global interface kNavigatorService).
#pragma once

#include <cstdint>

namespace durvex::host {

inline constexpr std::uint32_t kNavigatorService = 16386;

class Navigator {
 public:
  // Opens `url`, a block of the HostAllocator that the navigator takes over and frees; `text`
  // is a localized text shown with it. The module passes 1, 0, url, 1, text.
  virtual int Navigate(int a, int b, char16_t* url, int c, const char16_t* text) = 0;

 protected:
  ~Navigator() = default;
};

}  // namespace durvex::host
