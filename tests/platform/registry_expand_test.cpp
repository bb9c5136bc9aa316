// Expandable strings (hex(2):) as the registry read answers them: each %NAME% replaced by the
// environment variable's value, names matched without regard to case, what names no variable
// kept as it stands, and the result held to the room of the read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "common/host_test.h"
#include "platform/posix/registry_expand.h"
#include "platform/posix/registry_store.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

TEST(ExpandVariablesTest, ReplacesWhatNamesAVariableAndKeepsTheRest) {
  const std::map<std::u16string, std::u16string> variables = {
      {u"A", u"C:\\Games"}, {u"B", u"%A%"}, {u"E", u""}};
  const VariableLookup lookup = [&](std::u16string_view name) -> std::optional<std::u16string> {
    const auto found = variables.find(std::u16string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
  struct Row {
    const char16_t* text;
    const char16_t* expanded;
  };
  const Row rows[] = {
      {u"%A%\\Pine\\pine.exe", u"C:\\Games\\Pine\\pine.exe"},
      {u"x%A%%A%y", u"xC:\\GamesC:\\Gamesy"},
      {u"%E%pine.exe", u"pine.exe"},
      {u"%NONE%\\pine.exe", u"%NONE%\\pine.exe"},
      {u"%NONE%A%", u"%NONE%A%"},  // the pair that names nothing is passed whole
      {u"%B%", u"%A%"},            // a value is not expanded again
      {u"100%", u"100%"},
      {u"%%", u"%%"},
      {u"%A", u"%A"},
      {u"", u""},
  };
  for (const Row& row : rows) {
    const auto expanded = ExpandVariables(row.text, lookup, 1000);
    ASSERT_TRUE(expanded) << support::ToUtf8(row.text);
    EXPECT_EQ(*expanded, row.expanded) << support::ToUtf8(row.text);
  }
  // The room counts units; what does not fit is no text at all.
  EXPECT_EQ(ExpandVariables(u"%A%x", lookup, 9), std::u16string(u"C:\\Gamesx"));
  EXPECT_FALSE(ExpandVariables(u"%A%x", lookup, 8));
  EXPECT_FALSE(ExpandVariables(u"%NONE%", lookup, 5));
}

class ExpandableValueTest : public testing::HostTest {
 protected:
  ExpandableValueTest() {
    setenv("DURVEX_TEST_GAMES", "/opt/games", 1);
    setenv("durvex_test_case", "lower", 1);
    setenv("DURVEX_TEST_CASE", "exact", 1);
  }
  ~ExpandableValueTest() override {
    for (const char* name : {"DURVEX_TEST_GAMES", "durvex_test_case", "DURVEX_TEST_CASE"})
      unsetenv(name);
  }

  // The value Exe of HKEY_CURRENT_USER\Pine after a file that sets it so, read into a buffer
  // of `units` units; nullopt when not read.
  std::optional<std::u16string> Read(const std::string& data, std::uint32_t units = 260) {
    WriteFile("registry.reg",
              "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Pine]\r\n"
              "\"Exe\"=" +
                  data + "\r\n");
    std::u16string buffer(units, u'#');
    std::uint32_t size = units * 2;
    if (!posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"Pine", u"Exe", buffer.data(),
                                  &size)) {
      EXPECT_EQ(buffer, std::u16string(units, u'#')) << "a failed read writes nothing";
      return std::nullopt;
    }
    EXPECT_EQ(size % 2, 0u);
    std::uint32_t asked = 0;
    EXPECT_TRUE(
        posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"Pine", u"Exe", nullptr, &asked));
    EXPECT_EQ(asked, size) << "a size query answers the expanded size";
    return buffer.substr(0, size / 2);
  }
};

// hex(2): of "%NAME%\..." in UTF-16LE, with its terminator.
std::string Hex2(std::u16string_view text, bool terminated = true) {
  std::string list = "hex(2):";
  const auto byte = [&](unsigned value) {
    static const char kDigits[] = "0123456789abcdef";
    if (list.back() != ':') list += ',';
    list += kDigits[value >> 4];
    list += kDigits[value & 15];
  };
  for (const char16_t unit : text) {
    byte(unit & 0xFF);
    byte(unit >> 8);
  }
  if (terminated) {
    byte(0);
    byte(0);
  }
  return list;
}

TEST_F(ExpandableValueTest, AnExpandableStringIsReadExpanded) {
  using namespace std::string_literals;
  EXPECT_EQ(Read(Hex2(u"%DURVEX_TEST_GAMES%\\Pine\\pine")), u"/opt/games\\Pine\\pine\0"s);
  EXPECT_EQ(Read(Hex2(u"%durvex_test_games%\\pine")), u"/opt/games\\pine\0"s)
      << "names match without regard to case";
  EXPECT_EQ(Read(Hex2(u"%DURVEX_TEST_CASE%")), u"exact\0"s) << "the exact name first";
  EXPECT_EQ(Read(Hex2(u"%DURVEX_TEST_NONE%\\pine")), u"%DURVEX_TEST_NONE%\\pine\0"s)
      << "what names no variable stays, for the caller to refuse";
  EXPECT_EQ(Read(Hex2(u"%DURVEX_TEST_GAMES%", false)), u"/opt/games\0"s)
      << "the terminator that the store adds";
  EXPECT_EQ(Read("hex(2):"), u""s) << "no bytes, no terminator";
  EXPECT_EQ(Read("\"%DURVEX_TEST_GAMES%\""), u"%DURVEX_TEST_GAMES%\0"s) << "a string is not";
  EXPECT_EQ(Read(Hex2(u"%DURVEX_TEST_GAMES%\0tail"s)), u"/opt/games\0"s)
      << "the text ends at its first NUL";
}

// The expanded text must fit the room of the read, as any registry string must.
TEST_F(ExpandableValueTest, TheExpandedTextMustFitTheRoom) {
  // "/opt/games" is 10 units: with 248 more and a terminator, 259 units.
  const std::u16string fits = u"%DURVEX_TEST_GAMES%" + std::u16string(248, u'x');
  EXPECT_TRUE(Read(Hex2(fits), 259));
  EXPECT_FALSE(Read(Hex2(fits + u"x"), 259));
  // Raw, the value would fit; expanded, it does not.
  setenv("DURVEX_TEST_GAMES", std::string(300, 'g').c_str(), 1);
  EXPECT_FALSE(Read(Hex2(u"%DURVEX_TEST_GAMES%"), 259));
  EXPECT_TRUE(Read(Hex2(u"%DURVEX_TEST_GAMES%"), 301));
  // Past the limit of an expansion, not even a size query answers.
  setenv("DURVEX_TEST_GAMES", std::string(16 * 1024, 'g').c_str(), 1);
  EXPECT_FALSE(Read(Hex2(u"%DURVEX_TEST_GAMES%%DURVEX_TEST_GAMES%"), 64 * 1024));
  EXPECT_TRUE(Read(Hex2(u"%DURVEX_TEST_GAMES%"), 32 * 1024));
}

}  // namespace
}  // namespace durvex::platform::posix
