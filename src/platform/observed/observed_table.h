// The observed table: every operation of a backend, announced to an observer that may let it
// run, fail it or pretend it (see platform/observer.h). The observed module's table; the
// shipped module never contains it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/observer.h"
#include "platform/platform.h"

namespace durvex::platform::observed {

// A table whose operations ask `observer` before calling `inner`'s and tell it the result
// after. Both are kept by reference: an observer changed later is asked from then on. With
// neither callback set, each operation is `inner`'s, plus one test.
Operations ObservedTable(const Operations& inner, const DurvexPlatformObserver& observer);

// The operations that ObservedTable wraps, by name, with their flags (DURVEX_PLATFORM_FAILABLE,
// DURVEX_PLATFORM_PRETENDABLE): as many as Operations holds when none was forgotten.
std::vector<std::pair<std::u16string, unsigned>> ObservedOperationFlags();

}  // namespace durvex::platform::observed
