// UIStyleManager, the global interface 0xD001 of the UI-style module: styles control parts.
#pragma once

#include <cstdint>

namespace durvex::host {

class StylePart;

inline constexpr std::uint32_t kUIStyleManagerId = 0xD001;

class UIStyleManager {
 public:
  virtual int Register(StylePart* part, int kind, int parameter) = 0;
  virtual int Unregister(StylePart* part) = 0;

 protected:
  ~UIStyleManager() = default;
};

}  // namespace durvex::host
