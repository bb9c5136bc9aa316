// The observed module's table: the native backend, each operation announced to the observer
// that the embedding process set with DurvexObservePlatform. Built into DurvexObserved only.
#include "platform/export.h"
#include "platform/observed/observed_table.h"
#include "platform/observer.h"

namespace durvex::platform {
namespace {

// None until the embedding process sets one: every operation runs unobserved.
DurvexPlatformObserver current{};

}  // namespace

const Operations& Ops() {
  static const Operations table = observed::ObservedTable(backend::Native(), current);
  return table;
}

}  // namespace durvex::platform

DURVEX_EXPORT void DURVEX_CDECL DurvexObservePlatform(const DurvexPlatformObserver* observer) {
  durvex::platform::current = observer != nullptr ? *observer : DurvexPlatformObserver{};
}
