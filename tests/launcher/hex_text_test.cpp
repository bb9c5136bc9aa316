/*
 * Pins down how DataToHexString writes bytes as hex into a caller's buffer, what it returns, and
 * when it leaves the buffer alone and writes a debug line instead.
 */
#include "launcher/hex_text.h"

#include <gmock/gmock.h>

#include "common/host_test.h"

namespace durvex::launcher {
namespace {

class HexTest : public testing::HostTest {};

TEST_F(HexTest, TwoLowercaseDigitsPerByteWithoutATerminator) {
  const unsigned char bytes[] = {0x0A, 0xFF};
  // The two bytes fill units 0 to 3; the mark at unit 4 must survive, which a written terminator
  // would overwrite.
  char16_t hex[8] = {0, 0, 0, 0, u'#', 0, 0, 0};
  EXPECT_EQ(DataToHexString(bytes, 2, hex, 4), 1);
  EXPECT_EQ(std::u16string(hex), u"0aff#");
  EXPECT_THAT(host.desktop().debugLines(), ::testing::IsEmpty());
}

TEST_F(HexTest, TooSmallACapacityLeavesTheBufferAndTellsTheDebugger) {
  const unsigned char bytes[] = {0x0A, 0xFF};
  char16_t hex[8] = {u'x', 0};
  EXPECT_EQ(DataToHexString(bytes, 2, hex, 3), 0);
  EXPECT_EQ(std::u16string(hex), u"x");
  EXPECT_THAT(host.desktop().debugLines(),
              ::testing::ElementsAre(u"DataToHexString ERROR: lpszHex lenght isn't enough!\n"));
}

TEST_F(HexTest, NullArgumentsAndEmptyData) {
  const unsigned char bytes[] = {1};
  char16_t hex[4] = {u'x', 0};
  EXPECT_EQ(DataToHexString(nullptr, 1, hex, 4), 0);
  EXPECT_EQ(DataToHexString(bytes, 1, nullptr, 4), 0);
  // No bytes need no room, so a capacity of 0 succeeds.
  EXPECT_EQ(DataToHexString(bytes, 0, hex, 0), 1);
  EXPECT_EQ(std::u16string(hex), u"x");
}

}  // namespace
}  // namespace durvex::launcher
