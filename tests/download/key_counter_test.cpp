// The module-wide key counter, seen from a freshly loaded module: this suite runs alone in its
// own process, so nothing has taken a key before it.
#include <gmock/gmock.h>

#include "manager/manager_fixture.h"

namespace durvex::testing {
namespace {

TEST_F(ManagerTest, KeysStartAtOneForTheModuleAndWrapAfterTenThousand) {
  EXPECT_EQ(manager->GetDownloadKey(u"Pine"), 1u);
  // A second manager shares the counter: it does not start at 1 again.
  Manager other = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
  EXPECT_EQ(other->GetDownloadKey(u"Pine"), 2u);
  EXPECT_EQ(manager->GetDownloadKey(u"Fir"), 3u);
  for (std::uint32_t n = 4; n <= 10000; ++n)
    ASSERT_EQ(download::NextDownloadKey(), n);
  // The 10001st distinct name gets 0, the next 1 again: two games then share a key.
  EXPECT_EQ(manager->GetDownloadKey(u"Last"), 0u);
  EXPECT_EQ(manager->GetDownloadKey(u"Wrapped"), 1u);
  EXPECT_EQ(manager->GetDownloadKey(u"PINE"), 1u);
}

}  // namespace
}  // namespace durvex::testing
