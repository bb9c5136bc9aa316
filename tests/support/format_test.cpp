/*
 * Checks the formatter through both of its entries: FormatToString for the exact text of each
 * conversion, and Format for what reaches a fixed buffer, where the capacity includes the
 * terminator and the returned length is that of the whole text, cut or not.
 */
#include <gmock/gmock.h>

#include <string>

#include "support/format.h"

namespace durvex::support {
namespace {

TEST(FormatTest, ConversionsAsTheModuleWritesThem) {
  const char16_t hash[] = u"ab";
  EXPECT_EQ(FormatToString(u"/START ZORUIN:%u PWDHASH:%s TIME:%d", 4000000000u, hash, -5),
            u"/START ZORUIN:4000000000 PWDHASH:ab TIME:-5");
  EXPECT_EQ(FormatToString(u"%02x%02x|%x", 0x0Au, 0xFFu, 0x1234u), u"0aff|1234");
  EXPECT_EQ(FormatToString(u"%d %d", -2147483647 - 1, 0), u"-2147483648 0");
  // A width pads before the sign with spaces, after it with zeros.
  EXPECT_EQ(FormatToString(u"[%5d|%05d|%3u|%4s]", -5, -5, 7u, u"ab"), u"[   -5|-0005|  7|  ab]");
  EXPECT_EQ(FormatToString(u"100%% %s", std::u16string(u"游戏")), u"100% 游戏");
  EXPECT_EQ(FormatToString(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[]");
}

TEST(FormatTest, WritesAtMostCapacityUnitsAndTellsWhetherTheTextFitted) {
  struct Row {
    std::size_t capacity;
    std::u16string written;
    bool fitted;
  };
  // Seven units need a capacity of 8 with the terminator: at 7 the text is cut to six units, and
  // at 1 only the terminator is written.
  for (const Row& row : {Row{8, u"1234567", true}, Row{7, u"123456", false}, Row{1, u"", false}}) {
    char16_t buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const FormatResult result = Format(buffer, row.capacity, u"%s", u"1234567");
    EXPECT_EQ(std::u16string(buffer), row.written) << row.capacity;
    EXPECT_EQ(result.fitted, row.fitted) << row.capacity;
    EXPECT_EQ(result.length, 7u);
    EXPECT_EQ(buffer[row.capacity], u'#') << "written past the capacity " << row.capacity;
  }
  // Capacity 0 has no room even for a terminator, so nothing may be written.
  char16_t untouched = u'#';
  EXPECT_FALSE(Format(&untouched, 0, u"x").fitted);
  EXPECT_EQ(untouched, u'#');
}

}  // namespace
}  // namespace durvex::support
