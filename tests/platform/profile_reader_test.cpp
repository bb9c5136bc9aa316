// The INI reader over a file's bytes, where its calls go beyond what a file on disk can show
// (profile_rules_test.cpp holds the table of rules that both platforms answer alike).
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/profile_reader.h"

namespace durvex::platform::posix {
namespace {

constexpr char16_t kPoison = 0xAAAA;

TEST(ProfileStringTest, CapacityZeroOrNoBufferWritesNothing) {
  char16_t buffer[4] = {kPoison, kPoison, kPoison, kPoison};
  EXPECT_EQ(ProfileString("[Public]\nK=v", u"Public", u"K", u"", buffer, 0), 0u);
  EXPECT_EQ(buffer[0], kPoison);
  EXPECT_EQ(ProfileString("[Public]\nK=v", u"Public", u"K", u"", nullptr, 4), 0u);
}

// An odd last byte of a UTF-16 file is dropped. (Windows reads a unit there of which the second
// byte lies past the end of the file, so the table of both platforms has no row for it.)
TEST(ProfileStringTest, OddLastByteOfUtf16IsDropped) {
  const std::u16string text = u"[Public]\nK=ab";
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  char16_t buffer[8];
  EXPECT_EQ(ProfileString(bytes + "c", u"Public", u"K", u"", buffer, 8), 2u);
  EXPECT_EQ(std::u16string(buffer), u"ab");
}

}  // namespace
}  // namespace durvex::platform::posix
