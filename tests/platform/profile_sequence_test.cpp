// Snapshots one after another: each answers for its own file only, whatever the one before it
// held or was asked, for files large enough for their keys to be indexed.
#include <gtest/gtest.h>

#include <string>

#include "common/host_test.h"
#include "platform/profile_file.h"
#include "support/utf.h"

namespace durvex::platform {
namespace {

// Enough lines of long values that a file is indexed, in a section of its own; few enough that
// a snapshot of it is small and its room is kept for the next one.
std::string Padding(const std::string& section) {
  std::string text = "[" + section + "]\r\n";
  for (int n = 0; n < 60; ++n)
    text += "Pad" + std::to_string(n) + "=" + std::string(100, 'p') + "\r\n";
  return text;
}

struct SequenceRow {
  const char* name;
  std::string first, second;  // the two files, read in this order
  const char16_t* section;    // read from both
  // What key K of the section gives, default "-"; where the second file has K, its L is 2.
  std::u16string fromFirst, fromSecond;
};

const SequenceRow kRows[] = {
    {"the section stands elsewhere in the second file",
     "[Public]\r\nK=first\r\n" + Padding("Other"),
     "[Other]\r\nK=other\r\n" + Padding("More") + "[Public]\r\nK=second\r\nL=2\r\n", u"Public",
     u"first", u"second"},
    {"the second file has no such section", "[Public]\r\nK=first\r\n" + Padding("Other"),
     "[Other]\r\nK=other\r\n" + Padding("Public2"), u"Public", u"first", u"-"},
    {"only the second file has the section", "[Other]\r\nK=other\r\n" + Padding("More"),
     "[Public]\r\nK=second\r\nL=2\r\n" + Padding("Other"), u"Public", u"-", u"second"},
    {"files of one size and layout, other names",
     "[Public]\r\nK=first\r\nL=1\r\n" + Padding("Other"),
     "[Other]\r\nK=other\r\nL=1\r\n" + Padding("Public"), u"Public", u"first", u"-"},
};

class ProfileSequenceTest : public testing::HostTest {
 protected:
  std::u16string Write(const std::string& name, const std::string& content) const {
    WriteFile(name, content);
    return HostDir() + u"/" + support::FromUtf8(name);
  }
  static std::u16string Value(const ProfileFile& file, const char16_t* section) {
    char16_t buffer[32];
    file.ReadString(section, u"K", u"-", buffer, 32);
    return buffer;
  }
};

TEST_F(ProfileSequenceTest, EachSnapshotAnswersForItsOwnFile) {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const SequenceRow& row = kRows[i];
    SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.name);
    const std::u16string first = Write("first.ini", row.first);
    const std::u16string second = Write("second.ini", row.second);
    // One after the other, each given back before the next is made, as operations do.
    {
      const ProfileFile file(first.c_str());
      EXPECT_EQ(Value(file, row.section), row.fromFirst);
    }
    {
      const ProfileFile file(second.c_str());
      EXPECT_EQ(Value(file, row.section), row.fromSecond);
      EXPECT_EQ(file.ReadInt(row.section, u"L", 7), row.fromSecond == u"-" ? 7u : 2u);
    }
    // And the first again after the second.
    const ProfileFile again(first.c_str());
    EXPECT_EQ(Value(again, row.section), row.fromFirst);
  }
}

// One snapshot asked for sections whose names begin alike, or differ only in case: each read
// finds its own section, whichever was asked before it.
TEST_F(ProfileSequenceTest, SectionsAskedInTurnAreEachFoundByTheirWholeName) {
  const std::u16string path = Write(
      "names.ini", "[Public]\r\nK=public\r\n[Pub]\r\nK=pub\r\n[Publicity]\r\nK=publicity\r\n" +
                       Padding("Other"));
  const ProfileFile file(path.c_str());
  const struct {
    const char16_t* section;
    const char16_t* value;
  } kTurns[] = {{u"Public", u"public"},       {u"Pub", u"pub"}, {u"Public", u"public"},
                {u"Publicity", u"publicity"}, {u"PUB", u"pub"}, {u"Publ", u"-"},
                {u"public", u"public"}};
  for (const auto& turn : kTurns)
    EXPECT_EQ(Value(file, turn.section), turn.value) << support::ToUtf8(turn.section);
}

// Section names of every length around the one a snapshot remembers, and far past it, asked in
// turn from one snapshot.
TEST_F(ProfileSequenceTest, SectionsOfAnyLengthAreFoundInTurn) {
  const std::size_t kLengths[] = {1, 30, 31, 32, 33, 64, 300};
  std::string content;
  for (const std::size_t length : kLengths)
    content.append("[")
        .append(length, 'S')
        .append("]\r\nK=")
        .append(std::to_string(length))
        .append("\r\n");
  const std::u16string path = Write("long.ini", content + Padding("Other"));
  const ProfileFile file(path.c_str());
  for (int turn = 0; turn < 2; ++turn) {
    for (const std::size_t length : kLengths) {
      const std::u16string section(length, u's');
      EXPECT_EQ(Value(file, section.c_str()), support::FromUtf8(std::to_string(length)))
          << length << " units";
    }
  }
}

}  // namespace
}  // namespace durvex::platform
