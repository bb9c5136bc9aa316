// What the module does before it has fetched anything from the host modules. The module keeps
// their exports' results for the process's life, so each test needs a process of its own:
// CTest runs each in one.
#include <gmock/gmock.h>

#include "host/host_modules.h"
#include "host/log_client.h"
#include "hostsim/core/host.h"

namespace durvex {
namespace {

TEST(FreshProcessTest, NullIsFetchedAgainAndAResultIsKept) {
  ASSERT_EQ(hostsim::Host::Current(), nullptr);
  const int before = hostsim::GetFactoryCalls();
  const int logBefore = hostsim::GetLogCalls();
  EXPECT_EQ(host::GetObjectFactory(), nullptr);
  EXPECT_EQ(host::GetHostAllocator(), nullptr);
  EXPECT_EQ(host::GetHostLog(), nullptr);
  EXPECT_EQ(hostsim::GetFactoryCalls(), before + 2);
  EXPECT_EQ(hostsim::GetLogCalls(), logBefore + 1);

  {
    hostsim::Host host;
    host::ObjectFactory* factory = host::GetObjectFactory();
    host::HostAllocator* allocator = host::GetHostAllocator();
    host::HostLog* log = host::GetHostLog();
    EXPECT_NE(factory, nullptr);
    EXPECT_NE(allocator, nullptr);
    EXPECT_NE(log, nullptr);
    EXPECT_EQ(hostsim::GetFactoryCalls(), before + 4);
    EXPECT_EQ(hostsim::GetLogCalls(), logBefore + 2);

    EXPECT_EQ(host::GetObjectFactory(), factory);
    EXPECT_EQ(host::GetHostAllocator(), allocator);
    EXPECT_EQ(host::GetHostLog(), log);
    EXPECT_EQ(hostsim::GetFactoryCalls(), before + 4);
    EXPECT_EQ(hostsim::GetLogCalls(), logBefore + 2);
  }
  // Kept even when no host answers any more.
  EXPECT_NE(host::GetObjectFactory(), nullptr);
  EXPECT_NE(host::GetHostLog(), nullptr);
  EXPECT_EQ(hostsim::GetFactoryCalls(), before + 4);
  EXPECT_EQ(hostsim::GetLogCalls(), logBefore + 2);
}

TEST(FreshProcessTest, AClientOpenedWithoutAHostLogStaysSilentForLife) {
  hostsim::Host host;
  host.faults().Remove(hostsim::service::kHostLog);
  host::LogClient client;
  client.Open(u"ExternalGame", u"CExternalGameManager");
  EXPECT_EQ(client.channel(), 0u);
  EXPECT_EQ(client.registered(), 0);
  EXPECT_EQ(client.level(), 0);
  EXPECT_EQ(client.switchName(), u"DefaultSwitch");
  EXPECT_EQ(client.className(), u"CExternalGameManager");

  // The log appears later: the client was never told a level, so it writes nothing.
  host.faults().Restore(hostsim::service::kHostLog);
  client.Error(u"failure");
  client.Trace(u"Launch()");
  EXPECT_TRUE(host.log().lines().empty());
}

}  // namespace
}  // namespace durvex
