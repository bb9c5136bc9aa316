// The registry store's problems reach the host log through the locator, which takes them from
// the platform after each registry read: a client of the host log on the channel
// "ExternalGame" as "RegistryStore", at the error level, when the host's level admits it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/host_test.h"
#include "host/log_client.h"
#include "locator/registry_lookup.h"

namespace durvex::testing {
namespace {

using platform::RegistryRoot;

class RegistryProblemsTest : public HostTest {
 protected:
  // The first unit of HKEY_CURRENT_USER\K\W read as the locator reads it; 0 when not read.
  char16_t Read() {
    char16_t out[8] = {};
    return locator::ReadRegistryString(RegistryRoot::kCurrentUser, u"K", u"W", out, 7) ? out[0] : 0;
  }
  std::vector<std::string> Logged() {
    std::vector<std::string> texts;
    for (const hostsim::LogLine& line : host.log().lines()) {
      EXPECT_EQ(line.channel, "ExternalGame");
      EXPECT_EQ(line.className, "RegistryStore");
      EXPECT_EQ(line.level, host::kErrorLevel);
      texts.push_back(line.text);
    }
    return texts;
  }
  // A store whose value W is `w`, after a line that is not understood, and `junk` more.
  void Store(char w, int junk = 0) {
    std::string text =
        "REGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=hex:41\\\n\"W\"=\"" + std::string(1, w) + "\"\n";
    for (int i = 0; i < junk; ++i)
      text += "x\n";
    WriteFile("registry.reg", text);
  }
  std::string File() const { return (hostDir() / "registry.reg").string(); }
  std::string Backslash() const {
    return File() +
           ":3: value \"V\" dropped: a backslash straight after a byte; a list goes on only "
           "after a comma";
  }
};

TEST_F(RegistryProblemsTest, EachContentsProblemsAreLoggedOnce) {
  Store('a');
  EXPECT_EQ(Read(), u'a');
  EXPECT_EQ(Read(), u'a');
  EXPECT_EQ(Logged(), std::vector<std::string>{Backslash()});
  Store('b', 11);
  EXPECT_EQ(Read(), u'b');
  const std::vector<std::string> logged = Logged();
  ASSERT_EQ(logged.size(), 1u + 10u + 1u) << "the first ten, then the count";
  EXPECT_EQ(logged[1], Backslash());
  EXPECT_EQ(logged.back(),
            File() + ": 2 more lines skipped or values dropped; only the first 10 are named");
}

TEST_F(RegistryProblemsTest, AHostThatAdmitsNoErrorsGetsNone) {
  host.log().levelOnRegister = host::kErrorLevel - 1;
  Store('a');
  EXPECT_EQ(Read(), u'a');
  EXPECT_TRUE(Logged().empty());
  host.log().levelOnRegister = host::kErrorLevel;
  Store('b');
  EXPECT_EQ(Read(), u'b');
  EXPECT_EQ(Logged(), std::vector<std::string>{Backslash()});
}

}  // namespace
}  // namespace durvex::testing
