#include "host/log_client.h"

#include <gmock/gmock.h>

#include "common/host_test.h"
#include "host/smart_format.h"

namespace durvex::host {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LogClientTest : public testing::HostTest {
 protected:
  // A client registered on the channel as a component opens it, told `level` by the host.
  LogClient& Opened(std::optional<int> level) {
    host.log().levelOnRegister = level;
    client_.Open(u"ExternalGame", u"CExternalGameManager");
    return client_;
  }

  LogClient client_;
};

TEST_F(LogClientTest, OpensTheChannelAndRegisters) {
  LogClient& client = Opened(512);
  EXPECT_EQ(client.channel(), 1u);
  EXPECT_EQ(client.registered(), 1);
  EXPECT_EQ(client.level(), 512);
  EXPECT_EQ(client.switchName(), u"ExternalGame");
  EXPECT_EQ(client.className(), u"CExternalGameManager");
  client.Trace(u"Launch()");
  ASSERT_EQ(host.log().lines().size(), 1u);
  const hostsim::LogLine& line = host.log().lines()[0];
  EXPECT_EQ(line.channel, "ExternalGame");
  EXPECT_EQ(line.className, "CExternalGameManager");
  EXPECT_EQ(line.text, "Launch()");
  EXPECT_EQ(line.level, 512);
}

TEST_F(LogClientTest, TheLevelGatesEachKindOfLine) {
  struct Row {
    std::optional<int> level;
    std::vector<std::string> written;
  };
  const Row rows[] = {
      {std::nullopt, {}}, {127, {}}, {128, {"error"}}, {511, {"error"}}, {512, {"trace", "error"}},
  };
  for (const Row& row : rows) {
    host.log().Clear();
    LogClient client;
    host.log().levelOnRegister = row.level;
    client.Open(u"ExternalGame", u"C");
    client.Trace(u"trace");
    client.Error(u"error");
    EXPECT_EQ(host.log().Texts(), row.written) << row.level.value_or(0);
  }
}

TEST_F(LogClientTest, ALongLineIsCutTo1023Units) {
  LogClient& client = Opened(512);
  const std::u16string long1500(1500, u'x');
  client.Trace(u"%s", long1500);
  ASSERT_EQ(host.log().lines().size(), 1u);
  EXPECT_EQ(host.log().lines()[0].text, std::string(1023, 'x'));
}

TEST_F(LogClientTest, SmartStringFormatAtItsCapacity) {
  LogClient& client = Opened(128);
  char16_t dst[9] = {};

  EXPECT_EQ(SmartStringFormat(client, dst, 8, 0, u"%s", u"1234567"), 1);
  EXPECT_EQ(std::u16string(dst), u"1234567");
  EXPECT_THAT(host.log().lines(), IsEmpty());

  EXPECT_EQ(SmartStringFormat(client, dst, 8, 1, u"%s", u"12345678"), 1);
  EXPECT_EQ(std::u16string(dst), u"1234567");
  EXPECT_THAT(host.log().lines(), IsEmpty());

  EXPECT_EQ(SmartStringFormat(client, dst, 8, 0, u"%s", u"abcdefgh"), 0);
  EXPECT_EQ(std::u16string(dst), u"abcdefg");
  EXPECT_EQ(dst[8], 0);
  EXPECT_THAT(host.log().Texts(), ElementsAre("SmartStringFormat Overflow! Result:abcdefg"));
  EXPECT_EQ(host.log().lines()[0].level, 128);
}

TEST_F(LogClientTest, SmartStringFormatRefusesWhatItCannotWrite) {
  LogClient& client = Opened(512);
  char16_t dst[4] = {u'a', u'b', u'c', 0};
  EXPECT_EQ(SmartStringFormat(client, nullptr, 8, 0, u"x"), 0);
  EXPECT_EQ(SmartStringFormat(client, dst, 0, 0, u"x"), 0);
  EXPECT_EQ(std::u16string(dst), u"abc");
  EXPECT_EQ(SmartStringFormat(client, dst, 1, 1, u"x"), 1);
  EXPECT_EQ(dst[0], 0);
}

}  // namespace
}  // namespace durvex::host
