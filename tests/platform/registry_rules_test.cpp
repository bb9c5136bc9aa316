// The rules of the .reg format as the Windows registry editor imports a file: for each, files
// and the value they give, read in UTF-8 and in UTF-16LE with a byte-order mark, and the lines
// reported as not understood.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/registry_format.h"
#include "platform/posix/registry_store.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::size_t>;

// A file's first lines up to its first value, which stands on line 4, in key K.
#define REG5_K u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
#define REG4_K u"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"

// UTF-16 units as the registry holds them, little-endian, with a terminator.
Bytes Units(std::u16string_view text) {
  // Nothing is appended here, so a caller can spell out the zeros itself, as the hex(7) row does.
  // Each unit gives two bytes, the low one first: U+20AC becomes AC 20.
  Bytes bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}
Bytes StringBytes(std::u16string_view text) {
  return Units(std::u16string(text) + u'\0');
}

struct Row {
  const char* what;
  std::u16string_view file;
  std::u16string_view value;          // looked up in HKEY_CURRENT_USER\K
  std::optional<std::uint32_t> type;  // nullopt: not found
  Bytes data;                         // what a found value holds
  Lines problems;                     // the lines reported
  // Last and with a default, so a row that looks in K ends at its problems; a row that gives
  // another key replaces the one named beside value.
  const char16_t* key = u"HKEY_CURRENT_USER\\K";
};

// Runs each row in both encodings and asks the same answers of both. The value and the problems
// come from separate calls on the same bytes, so a row can expect a found value and a reported
// line together.
void Check(const Row* rows, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    std::string utf16 = "\xFF\xFE";
    for (const char16_t unit : row.file) {
      utf16 += static_cast<char>(unit & 0xFF);
      utf16 += static_cast<char>(unit >> 8);
    }
    for (const std::string& file : {support::ToUtf8(row.file), utf16}) {
      SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.what
                                        << (file == utf16 ? " (UTF-16)" : " (UTF-8)"));
      const auto found = FindRegistryValue(file, row.key, row.value);
      EXPECT_EQ(found.has_value(), row.type.has_value());
      // A mismatch above does not end the test, so both sides are checked before either is
      // dereferenced.
      if (found && row.type) {
        EXPECT_EQ(found->type, *row.type);
        EXPECT_EQ(found->data, row.data);
      }
      Lines reported;
      const RegistryContent content(file);
      for (const RegistryProblem& problem : content.problems())
        reported.push_back(problem.line);
      EXPECT_EQ(reported, row.problems);
    }
  }
}

TEST(RegistryRulesTest, ACommentMayFollowTheData) {
  const Row kRows[] = {
      {"after a string",
       REG5_K u"\"V\"=\"C:\\\\x\" ;installed by setup\r\n",
       u"V",
       1,
       StringBytes(u"C:\\x"),
       {}},
      {"after a string, no space", REG5_K u"\"V\"=\"x\";c\r\n", u"V", 1, StringBytes(u"x"), {}},
      {"after a hex list", REG5_K u"\"V\"=hex:41,42 ; c\r\n", u"V", 3, Bytes{0x41, 0x42}, {}},
      {"after a hex list, no space",
       REG5_K u"\"V\"=hex:41,42;c\r\n",
       u"V",
       3,
       Bytes{0x41, 0x42},
       {}},
      {"after a removal", REG5_K u"\"V\"=\"x\"\r\n\"V\"=- ;gone\r\n", u"V", std::nullopt, {}, {}},
      {"anything else after a string", REG5_K u"\"V\"=\"x\" junk\r\n", u"V", std::nullopt, {}, {4}},
  };
  Check(kRows, std::size(kRows));
}

TEST(RegistryRulesTest, AContinuedHexListSkipsBlankAndCommentLines) {
  const Row kRows[] = {
      {"a blank line, counted as a line",
       REG5_K u"\"V\"=hex:41,\\\r\n\r\n  42\r\n\"X\"\r\n",
       u"V",
       3,
       Bytes{0x41, 0x42},
       {7}},
      {"a line of spaces",
       REG5_K u"\"V\"=hex:41,\\\r\n   \r\n  42\r\n",
       u"V",
       3,
       Bytes{0x41, 0x42},
       {}},
      {"a comment line",
       REG5_K u"\"V\"=hex:41,\\\r\n  ; note\r\n  42\r\n",
       u"V",
       3,
       Bytes{0x41, 0x42},
       {}},
      {"a comment after the backslash",
       REG5_K u"\"V\"=hex:41,\\ ; more\r\n  42\r\n",
       u"V",
       3,
       Bytes{0x41, 0x42},
       {}},
      {"a comment after a trailing comma",
       REG5_K u"\"V\"=hex:41, ;end\r\n",
       u"V",
       3,
       Bytes{0x41},
       {}},
  };
  Check(kRows, std::size(kRows));
}

TEST(RegistryRulesTest, AListContinuesOnlyAfterAComma) {
  const Row kRows[] = {
      {"a backslash after a byte costs only its value",
       REG5_K u"\"V\"=hex:41,65\\\r\n\"W\"=\"w\"\r\n",
       u"W",
       1,
       StringBytes(u"w"),
       {4}},
      {"the value with a backslash after a byte",
       REG5_K u"\"V\"=hex:41,65\\\r\n42\r\n",
       u"V",
       std::nullopt,
       {},
       {4, 5}},
      {"a list that begins with a comma", REG5_K u"\"V\"=hex:,41\r\n", u"V", std::nullopt, {}, {4}},
      {"cut by the end of the file", REG5_K u"\"V\"=hex:41,\\", u"V", std::nullopt, {}, {4}},
      {"cut after blank and comment lines",
       REG5_K u"\"V\"=hex:41,\\\r\n\r\n;x\r\n",
       u"V",
       std::nullopt,
       {},
       {4}},
      {"the fault on a continued line is named there",
       REG5_K u"\"V\"=hex:41,\\\r\n  42,4g\r\n\"W\"=dword:1\r\n",
       u"W",
       4,
       Bytes{1, 0, 0, 0},
       {5}},
  };
  Check(kRows, std::size(kRows));
}

TEST(RegistryRulesTest, TheFirstLineDecidesTheFormat) {
  const Row kRows[] = {
      {"no first line", u"[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n", u"V", std::nullopt, {}, {1}},
      {"a space after it",
       u"Windows Registry Editor Version 5.00 \r\n[HKEY_CURRENT_USER\\K]\r\n"
       u"\"V\"=\"x\"\r\n",
       u"V",
       std::nullopt,
       {},
       {1}},
      {"another version",
       u"Windows Registry Editor Version 5.01\r\n[HKEY_CURRENT_USER\\K]\r\n"
       u"\"V\"=\"x\"\r\n",
       u"V",
       std::nullopt,
       {},
       {1}},
      {"lower case",
       u"regedit4\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n",
       u"V",
       std::nullopt,
       {},
       {1}},
      {"a blank line first", u"\r\n" REG5_K u"\"V\"=\"x\"\r\n\"W\r\n", u"V", std::nullopt, {}, {1}},
  };
  Check(kRows, std::size(kRows));
}

TEST(RegistryRulesTest, BlanksAndTabsTheEditorAccepts) {
  const Row kRows[] = {
      {"before the first line",
       u" \t Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {}},
      {"before REGEDIT4",
       u"\tREGEDIT4\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=hex(2):41,00\r\n",
       u"V",
       2,
       StringBytes(u"A"),
       {}},
      {"before a key header",
       u"Windows Registry Editor Version 5.00\r\n \t [HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {}},
      {"before a value line", REG5_K u"\t  \"V\"=\"x\"\r\n", u"V", 1, StringBytes(u"x"), {}},
      {"around the =", REG5_K u"\"V\" \t= \t\"x\"\r\n", u"V", 1, StringBytes(u"x"), {}},
      {"around the = of the default value",
       REG5_K u"@\t =\t dword:00000007\r\n",
       u"",
       4,
       Bytes{7, 0, 0, 0},
       {}},
      {"at the start of a continuation line",
       REG5_K u"\"V\"=hex:41,\\\r\n \t 42,\\\r\n\t43\r\n",
       u"V",
       3,
       Bytes{0x41, 0x42, 0x43},
       {}},
      {"all of them in a REGEDIT4 file",
       u"  REGEDIT4\r\n\t[HKEY_CURRENT_USER\\K]\r\n \"V\" = hex(7):61,\\\r\n\t 00,00\r\n",
       u"V",
       7,
       Units(std::u16string(u"a\0\0", 3)),
       {}},
      {"but not after the first line",
       u"REGEDIT4\t\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"x\"\r\n",
       u"V",
       std::nullopt,
       {},
       {1}},
  };
  Check(kRows, std::size(kRows));
}

TEST(RegistryRulesTest, AKeyPathMayEndWithABackslash) {
  const Row kRows[] = {
      {"in the header",
       u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K\\]\r\n\"V\"=\"x\"\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {}},
      {"in the lookup",
       REG5_K u"\"V\"=\"x\"\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {},
       u"HKEY_CURRENT_USER\\K\\"},
      {"a removed key",
       REG5_K u"\"V\"=\"x\"\r\n[-HKEY_CURRENT_USER\\K\\]\r\n",
       u"V",
       std::nullopt,
       {},
       {}},
      {"a removed key takes its subkeys",
       u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K\\Sub]\r\n\"V\"=\"x\"\r\n[-HKEY_CURRENT_USER\\k]\r\n",
       u"V",
       std::nullopt,
       {},
       {},
       u"HKEY_CURRENT_USER\\K\\Sub"},
      {"a removed key leaves a key whose name begins with its own",
       u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K0]\r\n\"V\"=\"x\"\r\n[HKEY_CURRENT_USER\\K\\Sub]\r\n"
       u"\"V\"=\"y\"\r\n[-HKEY_CURRENT_USER\\K]\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {},
       u"HKEY_CURRENT_USER\\K0"},
      {"and takes its subkeys all the same",
       u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K0]\r\n\"V\"=\"x\"\r\n[HKEY_CURRENT_USER\\K\\Sub]\r\n"
       u"\"V\"=\"y\"\r\n[-HKEY_CURRENT_USER\\K]\r\n",
       u"V",
       std::nullopt,
       {},
       {},
       u"HKEY_CURRENT_USER\\K\\Sub"},
      {"two in the header",
       u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K\\\\]\r\n\"V\"=\"x\"\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {}},
      {"two in the header, looked up with two",
       u"REGEDIT4\r\n[HKEY_CURRENT_USER\\K\\\\]\r\n\"V\"=\"x\"\r\n",
       u"V",
       1,
       StringBytes(u"x"),
       {},
       u"HKEY_CURRENT_USER\\K\\\\"},
      {"a key removed with two",
       REG5_K u"\"V\"=\"x\"\r\n[-HKEY_CURRENT_USER\\K\\\\]\r\n",
       u"V",
       std::nullopt,
       {},
       {}},
  };
  Check(kRows, std::size(kRows));
}

TEST(RegistryRulesTest, StringTypesInHex) {
  const Row kRows[] = {
      {"REGEDIT4 hex(2) widened",
       REG4_K u"\"V\"=hex(2):25,53,79,73,00\r\n",
       u"V",
       2,
       StringBytes(u"%Sys"),
       {}},
      {"REGEDIT4 hex(2) in Windows-1252",
       REG4_K u"\"V\"=hex(2):43,3a,5c,e9,80,9f,81,00\r\n",
       u"V",
       2,
       StringBytes(u"C:\\\u00e9\u20ac\u0178\u0081"),
       {}},
      {"REGEDIT4 hex(7) widened",
       REG4_K u"\"V\"=hex(7):61,00,62,00,00\r\n",
       u"V",
       7,
       Units(std::u16string(u"a\0b\0\0", 5)),
       {}},
      {"REGEDIT4 hex(2) gets a terminator",
       REG4_K u"\"V\"=hex(2):41,42\r\n",
       u"V",
       2,
       StringBytes(u"AB"),
       {}},
      {"hex(2) gets a terminator",
       REG5_K u"\"V\"=hex(2):41,00,42,00\r\n",
       u"V",
       2,
       StringBytes(u"AB"),
       {}},
      {"hex(1) gets a terminator",
       REG5_K u"\"V\"=hex(1):41,00\r\n",
       u"V",
       1,
       StringBytes(u"A"),
       {}},
      {"a string that holds \\0", REG5_K u"\"V\"=\"a\\0b\"\r\n", u"V", std::nullopt, {}, {4}},
      {"hex(1) with no bytes: no terminator", REG5_K u"\"V\"=hex(1):\r\n", u"V", 1, {}, {}},
      {"hex(2) with no bytes", REG5_K u"\"V\"=hex(2):\r\n", u"V", 2, {}, {}},
      {"hex(7) with no bytes, a comment after", REG5_K u"\"V\"=hex(7): ;c\r\n", u"V", 7, {}, {}},
      {"REGEDIT4 hex(2) with no bytes", REG4_K u"\"V\"=hex(2):\r\n", u"V", 2, {}, {}},
  };
  Check(kRows, std::size(kRows));
}

}  // namespace
}  // namespace durvex::platform::posix
