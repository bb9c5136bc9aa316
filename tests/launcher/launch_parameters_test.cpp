#include "launcher/launch_parameters.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "hostsim/plavir/text_encoder.h"
#include "launcher_fixture.h"

namespace durvex {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::IsLowerHex;
using testing::LauncherTest;

// Through Launch: the fields of the plain text and the length the cipher is told.
TEST_F(LauncherTest, PlainTextCarriesNumberHashTextAndSignedTickCount) {
  struct Row {
    std::uint32_t user;
    std::string hash;
    std::uint32_t tick;
    const char* plainText;
  };
  const Row rows[] = {
      /* 0 */ {0, "", 0, "/START ZORUIN:0 PWDHASH: TIME:0"},
      /* 1 */
      {4294967295u, "\x0a\xff", 3000000000u,
       "/START ZORUIN:4294967295 PWDHASH:0aff TIME:-1294967296"},
      /* 2 */
      {42, std::string("\x00\x10", 2), 2147483647u,
       "/START ZORUIN:42 PWDHASH:0010 TIME:2147483647"},
      /* 3 */ {7, "\x01", 2147483648u, "/START ZORUIN:7 PWDHASH:01 TIME:-2147483648"},
      /* 4 */ {1, "", 4294967295u, "/START ZORUIN:1 PWDHASH: TIME:-1"},
  };
  Connect();
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    launcher->SetUserInfo(row.user, Bytes(row.hash), static_cast<std::uint32_t>(row.hash.size()));
    tick = row.tick;
    host.recorder().Clear();
    launcher->Launch(u"/games/pine.exe", nullptr, 0);
    EXPECT_EQ(PlainText(), row.plainText) << i;
    const std::string length = std::to_string(std::string(row.plainText).size());
    EXPECT_THAT(host.recorder().Lines("CipherService.GetOutputSize"),
                ElementsAre(::testing::StartsWith("CipherService.GetOutputSize(" + length + ")")))
        << i;
    EXPECT_THAT(host.recorder().Lines("CipherService.Encrypt")[0],
                ::testing::StartsWith("CipherService.Encrypt(" + length + ", "))
        << i;
  }
  EXPECT_EQ(host.state<hostsim::CipherState>().lastKey, DURVEX_LAUNCH_KEY);
}

TEST_F(LauncherTest, BlockIsTheCiphersWholeOutputInLowercaseHex) {
  Connect();
  const std::string hash(16, '\xab');
  launcher->SetUserInfo(4294967295u, Bytes(hash), 16);
  tick = 3000000000u;
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  ASSERT_EQ(starts.size(), 1u);
  // The IV, then the padded UTF-8 text: the longest plain text of a 16-byte hash still fits.
  const std::size_t textLength = PlainText().size();
  const std::size_t size = 16 + (textLength / 16 + 1) * 16;
  EXPECT_EQ(starts[0].parameters.size(), 2 * size);
  EXPECT_LE(starts[0].parameters.size(), 224u);
  EXPECT_TRUE(IsLowerHex(starts[0].parameters));
  EXPECT_THAT(host.recorder().Lines("CipherService.Encrypt")[0],
              ::testing::EndsWith("-> 1, size " + std::to_string(size)));
}

TEST_F(LauncherTest, BlockOf130BytesFillsTheParametersAnd131LeavesThemEmpty) {
  Connect();
  auto& cipher = host.state<hostsim::CipherState>();
  cipher.outputSize = 200;

  cipher.producedBytes = 130;
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  std::u16string expected;
  for (int i = 0; i < 130; ++i) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    expected += kDigits[i >> 4];
    expected += kDigits[i & 15];
  }
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].parameters, expected);
  EXPECT_THAT(host.desktop().debugLines(), IsEmpty());

  cipher.producedBytes = 131;
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[1].parameters, u"");
  EXPECT_THAT(host.desktop().debugLines(),
              ElementsAre(u"DataToHexString ERROR: lpszHex lenght isn't enough!\n"));
  EXPECT_EQ(host.accounting().LiveBlocks(), 0u) << "the enciphered block is freed";
}

TEST_F(LauncherTest, NoOutputSizeMeansNoEncryptAndNoAllocation) {
  Connect();
  for (int size : {0, -1}) {
    host.state<hostsim::CipherState>().outputSize = size;
    host.recorder().Clear();
    starts.clear();
    launcher->Launch(u"/games/pine.exe", nullptr, 0);
    EXPECT_THAT(host.recorder().Lines("Allocator."), IsEmpty()) << size;
    EXPECT_THAT(host.recorder().Lines("CipherService.Encrypt"), IsEmpty()) << size;
    ASSERT_EQ(starts.size(), 1u) << size;
    EXPECT_EQ(starts[0].parameters, u"") << size;
  }
}

TEST_F(LauncherTest, NoBlockFromTheAllocatorMeansNoEncrypt) {
  Connect();
  host.faults().FailAllocate(1);
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  EXPECT_THAT(host.recorder().Lines("CipherService.Encrypt"), IsEmpty());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].parameters, u"");
}

TEST_F(LauncherTest, FailedEncodeLeavesTheCipherUncalled) {
  Connect();
  host.state<hostsim::TextEncoderState>().encodeFails = true;
  launcher->Launch(u"/games/pine.exe", nullptr, 0);
  EXPECT_THAT(host.recorder().Lines("CipherService."), IsEmpty());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].parameters, u"");
}

// The hash text's buffer has 256 units and the encoder is told its 512 bytes: 127 hash bytes
// (254 digits and the terminator) fit, 128 do not.
TEST_F(LauncherTest, EncoderIsToldTheHashBuffersBytes) {
  Connect();
  for (const auto& [length, result] : {std::pair{127u, "1"}, std::pair{128u, "0"}}) {
    const std::string hash(length, '\x11');
    launcher->SetUserInfo(1, Bytes(hash), length);
    host.recorder().Clear();
    launcher->Launch(u"/games/pine.exe", nullptr, 0);
    EXPECT_THAT(host.recorder().Lines("TextEncoder."),
                ElementsAre(::testing::AllOf(
                    ::testing::StartsWith("TextEncoder.Encode(block@"),
                    ::testing::EndsWith(", " + std::to_string(length) + ", 512) -> " + result))));
  }
  // The 127-byte hash reached the cipher whole; the 128-byte one never did.
  EXPECT_EQ(PlainText(), "/START ZORUIN:1 PWDHASH:" + std::string(254, '1') + " TIME:1000");
}

// Directly: the arguments and services that BuildLaunchParameters and EncryptToHex refuse, and
// the length they hand the cipher.
class LaunchParametersTest : public testing::HostTest {
 protected:
  LaunchParametersTest() {
    services.owner = &owner;
    services.textEncoder = static_cast<host::TextEncoder*>(
        host.objectFactory().Create(&owner, u"Plavir.dll", host::kTextEncoderId));
    services.cipher = static_cast<host::CipherService*>(
        host.objectFactory().Create(&owner, u"Plavir.dll", host::kCipherServiceId));
    host.recorder().SetName(&owner, "owner");
    std::fill(std::begin(out), std::end(out), kMarker);
  }
  ~LaunchParametersTest() override = default;
  void TearDown() override {
    host.objectFactory().Destroy(services.textEncoder, 0);
    host.objectFactory().Destroy(services.cipher, 0);
    HostTest::TearDown();
  }

  // The hex digits before the first marker unit, and whether every unit from there on still
  // holds the marker: the digits are all that was written, no terminator and nothing past.
  std::u16string_view Digits() const {
    const auto* end = std::find(std::begin(out), std::end(out), kMarker);
    return {out, static_cast<std::size_t>(end - std::begin(out))};
  }
  bool RestUntouched() const {
    return std::all_of(std::begin(out) + Digits().size(), std::end(out),
                       [](char16_t unit) { return unit == kMarker; });
  }

  static constexpr char16_t kMarker = u'\xA5A5';
  int owner = 0;
  launcher::ParameterServices services{};
  // Filled with the marker: the module writes no terminator, so zeros would hide where it
  // stopped.
  char16_t out[launcher::kParameterBufferUnits];
};

TEST_F(LaunchParametersTest, RefusesMissingOutputAndMissingServices) {
  const unsigned char hash[2] = {1, 2};
  EXPECT_EQ(launcher::BuildLaunchParameters(services, 1, hash, 2, nullptr, 260), 0);
  EXPECT_EQ(launcher::BuildLaunchParameters(services, 1, hash, 2, out, 0), 0);
  EXPECT_EQ(host.state<hostsim::TextEncoderState>().encodeCalls, 0);

  launcher::ParameterServices noEncoder = services;
  noEncoder.textEncoder = nullptr;
  EXPECT_EQ(launcher::BuildLaunchParameters(noEncoder, 1, hash, 2, out, 260), 0);
  EXPECT_EQ(host.state<hostsim::CipherState>().getOutputSizeCalls, 0);

  launcher::ParameterServices noCipher = services;
  noCipher.cipher = nullptr;
  EXPECT_EQ(launcher::BuildLaunchParameters(noCipher, 1, hash, 2, out, 260), 0);
  EXPECT_EQ(launcher::EncryptToHex(noCipher, u"text", out, 260), 0);
  EXPECT_EQ(Digits(), u"");
  EXPECT_TRUE(RestUntouched());

  EXPECT_EQ(launcher::BuildLaunchParameters(services, 1, hash, 2, out, 260), 1);
  EXPECT_TRUE(IsLowerHex(Digits()));
  EXPECT_TRUE(RestUntouched());
  // The IV and at least one block of 16 bytes, in whole blocks.
  EXPECT_GE(Digits().size(), 64u);
  EXPECT_EQ(Digits().size() % 32, 0u);
}

TEST_F(LaunchParametersTest, CipherIsToldTheTextLengthInUtf16Units) {
  // 60 units: 58 characters of the Basic Multilingual Plane and one surrogate pair; 120 bytes
  // as UTF-16, 113 as UTF-8 (which the stand-in enciphers: an IV and 128 bytes).
  std::u16string text = u"/START ";
  while (text.size() < 58)
    text += u'\u00fc';
  text += u"\U0001F600";
  ASSERT_EQ(text.size(), 60u);
  // Room for the 144 bytes: what is checked here is the length, not the capacity.
  EXPECT_EQ(launcher::EncryptToHex(services, text.c_str(), out, 288), 1);
  EXPECT_EQ(Digits().size(), 288u);
  EXPECT_TRUE(RestUntouched());
  EXPECT_THAT(host.recorder().Lines("CipherService."),
              ElementsAre("CipherService.GetOutputSize(60) -> 208",
                          "CipherService.Encrypt(60, block@1, 208) -> 1, size 144"));
  EXPECT_EQ(host.state<hostsim::CipherState>().lastText, text);
}

// A cipher that reports more bytes than the block it was given: only the block is read, as
// much of it as the cipher was told it may fill.
TEST_F(LaunchParametersTest, AReportedSizePastTheBlockReadsTheBlockOnly) {
  auto& cipher = host.state<hostsim::CipherState>();
  cipher.outputSize = 100;
  cipher.producedBytes = 100;
  std::u16string expected;
  for (int i = 0; i < 100; ++i) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    expected += kDigits[i >> 4];
    expected += kDigits[i & 15];
  }
  for (std::uint32_t reported : {101u, 4096u, 0x80000000u, 0xFFFFFFFFu}) {
    std::fill(std::begin(out), std::end(out), kMarker);
    cipher.reportedBytes = reported;
    EXPECT_EQ(launcher::EncryptToHex(services, u"text", out, 260), 1) << reported;
    EXPECT_EQ(Digits(), expected) << reported;
    EXPECT_TRUE(RestUntouched()) << reported;
  }
  EXPECT_THAT(host.desktop().debugLines(), IsEmpty());
}

}  // namespace
}  // namespace durvex
