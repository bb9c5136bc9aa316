#include "hostsim/core/os_calls.h"

#include <string>

#include "hostsim/core/exact_text.h"
#include "hostsim/core/host.h"

namespace hostsim {
namespace {

// Exact, so that a lone surrogate in an argument or a result reaches the transcript as it was.
std::string Utf8(const char16_t* text) {
  return text != nullptr ? ExactUtf8(text) : std::string();
}

}  // namespace

OsCalls::OsCalls(Host& host) : host_(host), observer_{this, &Before, &After} {}

// Called from the module through a C interface: nothing may escape.
int OsCalls::Before(void* context, const DurvexPlatformCall* call) noexcept {
  try {
    auto& self = *static_cast<OsCalls*>(context);
    if ((call->flags & DURVEX_PLATFORM_FAILABLE) != 0 &&
        self.host_.faults().Countdown("OS." + Utf8(call->operation))) {
      return DURVEX_PLATFORM_FAIL;
    }
    if (self.pretendChanges && (call->flags & DURVEX_PLATFORM_PRETENDABLE) != 0 &&
        !self.carryOut.contains(Utf8(call->operation))) {
      return DURVEX_PLATFORM_PRETEND;
    }
  } catch (...) {
  }
  return DURVEX_PLATFORM_RUN;
}

void OsCalls::After(void* context, const DurvexPlatformCall* call, int answer,
                    const char16_t* result) noexcept {
  try {
    auto& self = *static_cast<OsCalls*>(context);
    std::string line = "OS " + Utf8(call->operation) + "(" + Utf8(call->arguments) + ")";
    const std::string shown = Utf8(result);
    if (!shown.empty()) line += " -> " + shown;
    if (answer == DURVEX_PLATFORM_FAIL) line += " (failed)";
    if (answer == DURVEX_PLATFORM_PRETEND) line += " (pretended)";
    self.host_.recorder().Record(std::move(line));
  } catch (...) {
  }
}

}  // namespace hostsim
