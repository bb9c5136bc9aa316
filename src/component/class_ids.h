// The class ids that CreateObject makes components for.
#pragma once

#include <cstdint>

namespace durvex::component {

inline constexpr std::uint32_t kManagerClassId = 20491;
inline constexpr std::uint32_t kLauncherClassId = 20493;
inline constexpr std::uint32_t kLocatorClassId = 20494;
inline constexpr std::uint32_t kDirectoryDialogClassId = 20495;

}  // namespace durvex::component
