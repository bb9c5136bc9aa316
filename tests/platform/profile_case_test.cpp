// Section and key names match without regard to ASCII letter case at both ends of the alphabet,
// and the characters just outside it ('@' '[' '`' '{') keep their identity: through the single
// reads and through snapshots, of a small file and of one large enough for its keys to be
// looked up by a hash of their folded names.
#include <gtest/gtest.h>

#include <string>

#include "common/host_test.h"
#include "platform/profile_file.h"
#include "support/utf.h"

namespace durvex::platform {
namespace {

struct NameRow {
  const char* inFile;        // the name as the file writes it
  const char16_t* lookedUp;  // the name as it is looked up
  bool same;                 // the two are one name
};

// Names with the letters and their neighbours at the first and last place, and at the ends of
// the eight-unit groups that names are hashed in.
const NameRow kNames[] = {
    /* 0 */ {"A", u"a", true},
    /* 1 */ {"z", u"Z", true},
    /* 2 */ {"AZaz", u"azAZ", true},
    /* 3 */ {"Zulu", u"zULU", true},
    /* 4 */ {"alphA", u"ALPHa", true},
    /* 5 */ {"abcdefgZ", u"ABCDEFGz", true},
    /* 6 */ {"abcdefghA", u"ABCDEFGHa", true},
    /* 7 */ {"TopKeyOfZone", u"topkeyofzONE", true},
    /* 8 */ {"@k", u"`k", false},
    /* 9 */ {"`k", u"@k", false},
    /* 10 */ {"k[", u"k{", false},
    /* 11 */ {"k{", u"k[", false},
    /* 12 */ {"abcdefg@", u"abcdefg`", false},
    /* 13 */ {"abcdefgh[", u"abcdefgh{", false},
    /* 14 */ {"[k", u"{k", false},
};

class ProfileCaseTest : public testing::HostTest {
 protected:
  // A file whose section `section` holds `key`=found after `padding` other keys with long
  // values; its path.
  std::u16string File(const std::string& section, const std::string& key, int padding) {
    std::string content = "[Before]\r\n" + key + "=other section\r\n[" + section + "]\r\n";
    for (int n = 0; n < padding; ++n)
      content += "Pad" + std::to_string(n) + "=" + std::string(120, 'p') + "\r\n";
    content += key + "=found\r\n[After]\r\n" + key + "=later section\r\n";
    WriteFile("case.ini", content);
    return HostDir() + u"/case.ini";
  }

  // What the single read and a snapshot read of `section`/`key` give, each with default "-".
  struct Answers {
    std::u16string single, snapshot;
  };
  static Answers Read(const char16_t* section, const char16_t* key, const std::u16string& path) {
    Answers answers;
    char16_t buffer[32];
    ReadProfileString(section, key, u"-", buffer, 32, path.c_str());
    answers.single = buffer;
    const ProfileFile file(path.c_str());
    file.ReadString(section, key, u"-", buffer, 32);
    answers.snapshot = buffer;
    return answers;
  }
};

TEST_F(ProfileCaseTest, KeyNamesFoldOnlyAsciiLetters) {
  for (const int padding : {0, 400}) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      const NameRow& row = kNames[i];
      SCOPED_TRACE(::testing::Message() << "row " << i << ", " << padding << " keys before");
      const std::u16string path = File("Public", row.inFile, padding);
      const Answers answers = Read(u"Public", row.lookedUp, path);
      const std::u16string expected = row.same ? u"found" : u"-";
      EXPECT_EQ(answers.single, expected);
      EXPECT_EQ(answers.snapshot, expected);
    }
  }
}

TEST_F(ProfileCaseTest, SectionNamesFoldOnlyAsciiLetters) {
  for (const int padding : {0, 400}) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
      const NameRow& row = kNames[i];
      // A header line runs to its last ']', so a name that holds one is no header of it.
      if (std::string(row.inFile).find(']') != std::string::npos) continue;
      SCOPED_TRACE(::testing::Message() << "row " << i << ", " << padding << " keys before");
      const std::u16string path = File(row.inFile, "Key", padding);
      const Answers answers = Read(row.lookedUp, u"Key", path);
      const std::u16string expected = row.same ? u"found" : u"-";
      EXPECT_EQ(answers.single, expected);
      EXPECT_EQ(answers.snapshot, expected);
    }
  }
}

// Names beyond ASCII: their ASCII letters fold, every other unit must match as it stands, in a
// file of UTF-8 and in one of UTF-16.
TEST_F(ProfileCaseTest, NamesBeyondAsciiFoldOnlyTheirAsciiLetters) {
  const struct {
    const char16_t* lookedUp;
    bool same;
  } kLookups[] = {
      /* 0 */ {u"Schlüssel", true},
      /* 1 */ {u"SCHLüSSEL", true},
      /* 2 */ {u"SCHLÜSSEL", false},
      /* 3 */ {u"schlussel", false},
      /* 4 */ {u"Zäh中z", true},
      /* 5 */ {u"zÄh中Z", false},
  };
  for (const bool utf16 : {false, true}) {
    for (const int padding : {0, 400}) {
      std::u16string text = u"[Más]\r\n";
      for (int n = 0; n < padding; ++n)
        text += u"Pad" + support::FromUtf8(std::to_string(n)) + u"=" + std::u16string(120, u'p') +
                u"\r\n";
      text += u"Schlüssel=found\r\nZäh中z=found\r\n";
      std::string bytes = "\xFF\xFE";
      for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
      }
      WriteFile("case.ini", utf16 ? bytes : support::ToUtf8(text));
      const std::u16string path = HostDir() + u"/case.ini";
      for (std::size_t i = 0; i < std::size(kLookups); ++i) {
        SCOPED_TRACE(::testing::Message() << "row " << i << (utf16 ? ", UTF-16" : ", UTF-8") << ", "
                                          << padding << " keys before");
        const Answers answers = Read(u"MÁS", kLookups[i].lookedUp, path);
        const Answers inSection = Read(u"más", kLookups[i].lookedUp, path);
        const std::u16string expected = kLookups[i].same ? u"found" : u"-";
        // "MÁS" is another section: only the ASCII letters fold.
        EXPECT_EQ(answers.single, u"-");
        EXPECT_EQ(answers.snapshot, u"-");
        EXPECT_EQ(inSection.single, expected);
        EXPECT_EQ(inSection.snapshot, expected);
      }
    }
  }
}

}  // namespace
}  // namespace durvex::platform
