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

#if defined(_WIN32)
#include <windows.h>
namespace {
// A Windows program imports only the DLLs whose functions it calls: the host has its modules
// loaded before it loads the module, so the test program loads them itself.
const bool hostModulesLoaded = [] {
  return LoadLibraryW(L"Oxtane.dll") != nullptr && LoadLibraryW(L"Plavir.dll") != nullptr;
}();
}  // namespace
#endif
