// Line ends wherever they stand: lines of every length up to past two groups of sixteen bytes
// (the group in which line ends are looked for at once), ended by LF, CR, CR LF or runs of
// them, each read back whole, through the single reads and through snapshots.
#include <gtest/gtest.h>

#include <string>

#include "common/host_test.h"
#include "platform/profile_file.h"
#include "support/utf.h"

namespace durvex::platform {
namespace {

class ProfileLinesTest : public testing::HostTest {};

// The value of the key of line `n`, n units long: its line "K<n>=<value>" takes n + 3 or
// n + 4 bytes.
std::string ValueOf(int n) {
  std::string value = std::to_string(n) + ":";
  while (value.size() < static_cast<std::size_t>(n))
    value += static_cast<char>('a' + value.size() % 26);
  return value.substr(0, static_cast<std::size_t>(n));
}

TEST_F(ProfileLinesTest, EveryLineEndsAtItsOwnLineEnd) {
  for (const char* end : {"\n", "\r", "\r\n", "\n\n\r"}) {
    for (const int padding : {0, 300}) {
      std::string content = std::string("[Public]") + end;
      for (int n = 1; n <= 40; ++n)
        content.append("K").append(std::to_string(n)).append("=").append(ValueOf(n)).append(end);
      content.append("[Other]").append(end);
      for (int n = 0; n < padding; ++n)
        content.append("P").append(std::to_string(n)).append("=").append(100, 'p').append(end);
      WriteFile("lines.ini", content);
      const std::u16string path = HostDir() + u"/lines.ini";
      const ProfileFile file(path.c_str());
      for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message()
                     << "line " << n << ", end " << ::testing::PrintToString(std::string(end))
                     << ", " << padding << " lines after");
        const std::u16string key =
            std::u16string(u"K").append(support::FromUtf8(std::to_string(n)));
        const std::u16string expected = support::FromUtf8(ValueOf(n));
        char16_t single[64], fromSnapshot[64];
        ReadProfileString(u"Public", key.c_str(), u"-", single, 64, path.c_str());
        file.ReadString(u"Public", key.c_str(), u"-", fromSnapshot, 64);
        EXPECT_EQ(std::u16string(single), expected);
        EXPECT_EQ(std::u16string(fromSnapshot), expected);
      }
      // The section after the lines is found too.
      EXPECT_EQ(file.ReadInt(u"Other", u"P0", 7), padding > 0 ? 0u : 7u);
    }
  }
}

// Lines of whitespace alone, and whitespace that begins a line, are passed over however many
// line ends they hold: the header after them opens its section once, where the file starts or
// after another section.
TEST_F(ProfileLinesTest, WhitespaceBeforeAHeaderIsPassedOverOnce) {
  for (const char* before : {"", "[Other]\r\nA=1\r\n"}) {
    for (const char* blank : {" \r\n", "\t\n", " \r\n\t \r\n", "\x1a\r\n", "  "}) {
      const std::string content =
          std::string(before) + blank + "[Public]\r\n" + blank + "Key=v\r\n[Public]\r\nLater=x\r\n";
      WriteFile("blank.ini", content);
      const std::u16string path = HostDir() + u"/blank.ini";
      const ProfileFile file(path.c_str());
      SCOPED_TRACE(::testing::PrintToString(content));
      char16_t single[8], fromSnapshot[8];
      ReadProfileString(u"Public", u"Key", u"-", single, 8, path.c_str());
      file.ReadString(u"Public", u"Key", u"-", fromSnapshot, 8);
      EXPECT_EQ(std::u16string(single), u"v");
      EXPECT_EQ(std::u16string(fromSnapshot), u"v");
      // Only the first section of the name is searched.
      ReadProfileString(u"Public", u"Later", u"-", single, 8, path.c_str());
      EXPECT_EQ(std::u16string(single), u"-");
    }
  }
}

}  // namespace
}  // namespace durvex::platform
