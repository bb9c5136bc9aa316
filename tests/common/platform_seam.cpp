#include "common/platform_seam.h"

namespace durvex {

namespace testing {

platform::Operations& SeamTable() {
  static platform::Operations table = platform::backend::Native();
  return table;
}

}  // namespace testing

const platform::Operations& platform::Ops() {
  return testing::SeamTable();
}

}  // namespace durvex
