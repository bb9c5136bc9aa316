// The lobby's record of saved downloads: whatever the file held before, after RecordSavedPath
// the module's own profile read of [public] KEY answers the saved path, every other entry reads
// as it read before, and the file is UTF-16LE with a mark. A key or a path that the module
// would read back otherwise is refused, the file left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "mosk_ini.h"
#include "platform/platform.h"

namespace lobby {
namespace {

struct RecordRow {
  const char* name;
  std::string before;                // the file's bytes; empty: no file
  std::u16string key;                // recorded now
  std::vector<std::u16string> kept;  // other keys, which read as before
};

// [public] and f=F in UTF-16BE with its mark.
const char kUtf16Be[] = "\xFE\xFF\0[\0p\0u\0b\0l\0i\0c\0]\0\n\0f\0=\0F";

const std::u16string kSaved = u"C:\\Downloads\\pine-setup.exe";

const RecordRow kRecordRows[] = {
    /* 0 */ {"no_file", "", u"pine-setup.exe", {}},
    /* 1 */
    {"replaced_any_case",
     "[public]\r\nPINE-SETUP.EXE=old\r\nfir.exe=F\r\n",
     u"pine-setup.exe",
     {u"fir.exe"}},
    /* 2 */
    {"added_to_the_first_section",
     "[Public]\r\nfir.exe=F\r\n\r\n[other]\r\nx=1\r\n"
     "[public]\r\npine-setup.exe=hidden\r\n",
     u"pine-setup.exe",
     {u"fir.exe"}},
    /* 3 */
    {"a_key_without_value_hides",
     "[public]\r\npine-setup.exe\r\npine-setup.exe=later\r\n",
     u"pine-setup.exe",
     {}},
    /* 4 */
    {"an_unclosed_bracket_is_a_key",
     "[public]\r\n[fir=F\r\nlast.exe=L",
     u"pine-setup.exe",
     {u"[fir", u"last.exe"}},
    /* 5 */
    {"blanks_around_the_section",
     "  [ public ]  \r\n  fir.exe =  F \r\n",
     u"pine-setup.exe",
     {u"fir.exe"}},
    /* 6 */ {"no_public_section", "[other]\r\nfir.exe=F\r\n", u"pine-setup.exe", {}},
    /* 7 */
    {"utf8_with_mark",
     "\xEF\xBB\xBF[public]\r\nf\xC3\xAFr.exe=\xE6\x9D\xBE\r\n",
     u"pine-setup.exe",
     {u"f\u00EFr.exe"}},
    /* 8 */
    {"utf16be_with_mark", std::string(kUtf16Be, sizeof kUtf16Be - 1), u"pine-setup.exe", {u"f"}},
    /* 9 */
    {"lone_cr_line_ends",
     "[public]\rfir.exe=F\rpine-setup.exe=old",
     u"pine-setup.exe",
     {u"fir.exe"}},
    /* 10 */
    {"a_key_with_blanks_around", "[public]\r\nfir.exe=F\r\n", u" pine-setup.exe\t", {u"fir.exe"}},
};

// A row shows by its name in the test's output.
void PrintTo(const RecordRow& row, std::ostream* out) {
  *out << row.name;
}

class MoskIniTest : public durvex::testing::HostTest,
                    public ::testing::WithParamInterface<RecordRow> {
 protected:
  void Write(const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::string Bytes() const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // What the module's read of [public] KEY answers.
  std::u16string Read(const std::u16string& key) const {
    char16_t out[260] = {};
    durvex::platform::ReadProfileString(u"public", key.c_str(), u"(none)", out, 260,
                                        file.u16string().c_str());
    return out;
  }

  const std::filesystem::path file = hostDir() / "config" / "Dynamic" / "mosk.ini";
};

TEST_P(MoskIniTest, TheModuleReadsTheEntryAndEveryOtherAsBefore) {
  const RecordRow& row = GetParam();
  if (!row.before.empty()) Write(row.before);
  std::vector<std::u16string> before;
  for (const std::u16string& key : row.kept)
    before.push_back(Read(key));
  EXPECT_EQ(RecordSavedPath(file, row.key, kSaved), "");
  EXPECT_EQ(Read(row.key), kSaved);
  for (std::size_t i = 0; i < row.kept.size(); ++i)
    EXPECT_EQ(Read(row.kept[i]), before[i]) << i;
  EXPECT_TRUE(Bytes().starts_with("\xFF\xFE"));
  // Recorded again: the same entry, not a second one.
  EXPECT_EQ(RecordSavedPath(file, row.key, u"D:\\again.exe"), "");
  EXPECT_EQ(Read(row.key), u"D:\\again.exe");
}

INSTANTIATE_TEST_SUITE_P(Records, MoskIniTest, ::testing::ValuesIn(kRecordRows),
                         [](const auto& test) { return std::string(test.param.name); });

struct RefusedRow {
  const char* name;
  std::u16string key;
  std::u16string saved;
};

// Each would read back as another entry, or hide the ones after it.
const RefusedRow kRefusedRows[] = {
    /* 0 */ {"equals_in_the_key", u"a=b.exe", kSaved},
    /* 1 */ {"a_header_as_key", u"[x]", kSaved},
    /* 2 */ {"a_line_end_in_the_path", u"pine-setup.exe", u"C:\\a\r\n[public]\r\nfir.exe=x"},
    /* 3 */ {"blanks_at_the_ends", u"pine-setup.exe", u" C:\\a.exe "},
    /* 4 */ {"quoted_path", u"pine-setup.exe", u"\"C:\\a.exe\""},
    /* 5 */ {"empty_path", u"pine-setup.exe", u""},
    /* 6 */ {"empty_key", u"  ", kSaved},
};

class MoskIniRefusalTest : public MoskIniTest {};

TEST_F(MoskIniRefusalTest, WhatTheModuleWouldReadOtherwiseIsRefusedAndTheFileKept) {
  const std::string old = "[public]\r\nfir.exe=F\r\n";
  for (const RefusedRow& row : kRefusedRows) {
    Write(old);
    EXPECT_NE(RecordSavedPath(file, row.key, row.saved), "") << row.name;
    EXPECT_EQ(Bytes(), old) << row.name;
  }
}

TEST_F(MoskIniRefusalTest, AFileThatCannotBeReplacedIsKeptAndTheReasonGiven) {
  const std::string old = "[public]\r\nfir.exe=F\r\n";
  Write(old);
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  const std::string why = RecordSavedPath(file, u"pine-setup.exe", kSaved);
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  EXPECT_NE(why.find("read-only"), std::string::npos) << why;
  EXPECT_EQ(Bytes(), old);
}

}  // namespace
}  // namespace lobby
