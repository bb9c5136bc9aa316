// The lookup of a host module's export: only in a module that the process has loaded already.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/posix/backend.h"

namespace durvex::platform::posix {
namespace {

constexpr char kProbe[] = "libDurvexProbe.so";

bool ProbeLoaded() {
  void* module = dlopen(kProbe, RTLD_NOW | RTLD_NOLOAD);
  if (module != nullptr) dlclose(module);
  return module != nullptr;
}

// The probe lies where the loader finds it by name (the tests' run path); the lookup neither
// loads it nor keeps it loaded.
TEST(LoadedExport, IsFoundOnlyInAModuleThatIsLoadedAlready) {
  ASSERT_FALSE(ProbeLoaded());
  EXPECT_EQ(FindLoadedExport(u"DurvexProbe.dll", "DurvexProbeExport"), nullptr);
  EXPECT_FALSE(ProbeLoaded()) << "the lookup loaded the module";

  // By its full path: under AddressSanitizer dlopen runs from the sanitizer's runtime, which
  // does not search the test's run path.
  void* loaded = dlopen(DURVEX_PROBE_PATH, RTLD_NOW);
  ASSERT_NE(loaded, nullptr) << dlerror();
  EXPECT_EQ(FindLoadedExport(u"DurvexProbe.dll", "DurvexProbeExport"),
            dlsym(loaded, "DurvexProbeExport"));
  dlclose(loaded);
  EXPECT_FALSE(ProbeLoaded()) << "the lookup kept the module loaded";
}

}  // namespace
}  // namespace durvex::platform::posix
