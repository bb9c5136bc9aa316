// The module keeps what the host modules' exports return for the process's life once it is
// non-null, and asks again while it is null. This suite runs in a process of its own, because
// that cache outlives every test.
#include <gmock/gmock.h>

#include "host/host_modules.h"
#include "hostsim/core/host.h"

namespace durvex {
namespace {

TEST(HostModulesTest, NullIsFetchedAgainAndAResultIsKept) {
  ASSERT_EQ(hostsim::Host::Current(), nullptr);
  const int before = hostsim::GetFactoryCalls();
  EXPECT_EQ(host::GetObjectFactory(), nullptr);
  EXPECT_EQ(host::GetHostAllocator(), nullptr);
  EXPECT_EQ(host::GetHostLog(), nullptr);
  EXPECT_EQ(hostsim::GetFactoryCalls(), before + 2);

  {
    hostsim::Host host;
    host::ObjectFactory* factory = host::GetObjectFactory();
    host::HostAllocator* allocator = host::GetHostAllocator();
    EXPECT_NE(factory, nullptr);
    EXPECT_NE(allocator, nullptr);
    EXPECT_NE(host::GetHostLog(), nullptr);
    EXPECT_EQ(hostsim::GetFactoryCalls(), before + 4);

    EXPECT_EQ(host::GetObjectFactory(), factory);
    EXPECT_EQ(host::GetHostAllocator(), allocator);
    EXPECT_EQ(hostsim::GetFactoryCalls(), before + 4);
  }
  // Kept even when no host answers any more.
  EXPECT_NE(host::GetObjectFactory(), nullptr);
  EXPECT_EQ(hostsim::GetFactoryCalls(), before + 4);
}

}  // namespace
}  // namespace durvex
