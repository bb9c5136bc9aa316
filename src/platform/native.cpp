// The shipped module calls the native backend directly.
#include "platform/platform.h"

namespace durvex::platform {

const Operations& Ops() {
  return backend::Native();
}

}  // namespace durvex::platform
