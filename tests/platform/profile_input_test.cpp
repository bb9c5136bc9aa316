// Configuration data comes from the host's servers: bad or huge input gives defaults or what
// the profile functions would give, never a crash, an overrun or a hang. And the file is read
// afresh on every call.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/host_test.h"
#include "platform/posix/profile_reader.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

using namespace std::string_literals;

std::string Garbage(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

struct BadRow {
  const char* input;
  std::string content;
  std::u16string expectedK;  // TopKey-like text key "K", default u"d"
  std::uint32_t expectedN;   // integer key "N", default 7
};

const BadRow kBadRows[] = {
    {"empty file", "", u"d", 7},
    {"binary garbage", Garbage(64 * 1024, 1), u"d", 7},
    {"garbage before the section", Garbage(64 * 1024, 2) + "\n[Public]\nK=v\nN=3", u"v", 3},
    {"only NUL bytes", std::string(4096, '\0'), u"d", 7},
    {"NUL bytes inside lines",
     "[Pub\0lic]\n[Public]\0\nK=\0v\nN=4\0"
     "5"s,
     u"", 4},
    {"a megabyte line before the key", "[Public]\nX=" + std::string(1 << 20, 'x') + "\nK=v\nN=1",
     u"v", 1},
    {"a megabyte value cut", "[Public]\nK=" + std::string(1 << 20, 'y'), std::u16string(259, u'y'),
     7},
    // Every digit counts: 10^k is a multiple of 2^32 from k = 32 on.
    {"a megabyte of digits", "[Public]\nN=" + std::string(1 << 20, '9'), u"d", 4294967295u},
    {"no final line end", "[Public]\nK=v\nN=12", u"v", 12},
    {"CR-only line ends", "[Public]\rK=v\rN=2\r", u"v", 2},
    {"[ without ]", "[Public\nK=v\nN=1", u"d", 7},
    {"[ without ] inside the section", "[Public]\n[Other\nK=v\nN=1", u"v", 1},
    {"key lines without =", "[Public]\nK\nN\nK=v\nN=1", u"d", 7},
    {"a megabyte of [", "[Public]\n" + std::string(1 << 20, '[') + "\nK=v", u"v", 7},
    {"a megabyte of line ends", std::string(1 << 20, '\r') + "[Public]\nK=v", u"v", 7},
    // Each byte that starts no well-formed sequence is U+FFFD on its own: a surrogate's three
    // bytes, an overlong form, a code point past U+10FFFF, a stray continuation byte, a cut.
    {"utf-8 that is not well formed",
     "[Public]\nK=a\xED\xA0\x80"
     "b\xC0\xAF"
     "c\xF4\x90\x80\x80"
     "d\x80"
     "e\xE4\xB8\nN=1",
     u"a\uFFFD\uFFFD\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD\uFFFD\uFFFDd\uFFFDe\uFFFD\uFFFD", 1},
    {"utf-8 of two, three and four bytes",
     "\xEF\xBB\xBF[Public]\nK=\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xAE", u"\u00E9\u4E2D\U0001F3AE", 7},
    {"utf-16 mark alone", "\xFF\xFE", u"d", 7},
    {"utf-16 garbage", "\xFE\xFF" + Garbage(64 * 1024, 3), u"d", 7},
};

TEST(ProfileBadInputTest, GivesDefaultsOrTheProfileAnswer) {
  for (std::size_t i = 0; i < std::size(kBadRows); ++i) {
    const BadRow& row = kBadRows[i];
    SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.input);
    char16_t buffer[261];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const std::uint32_t stored = ProfileString(row.content, u"Public", u"K", u"d", buffer, 260);
    EXPECT_EQ(stored, row.expectedK.size());
    EXPECT_EQ(std::u16string(buffer), row.expectedK);
    EXPECT_EQ(buffer[260], u'#');
    EXPECT_EQ(ProfileInt(row.content, u"Public", u"N", 7), row.expectedN);
  }
}

class ProfileFileTest : public testing::HostTest {
 protected:
  std::u16string PathOf(const std::string& relative) const {
    return HostDir() + support::FromUtf8("/" + relative);
  }
};

// A key that stands after ten megabytes of other sections is found whole. How fast is for the
// benchmarks in bench/ to say, never for a test.
TEST_F(ProfileFileTest, ReadsAKeyAfterTenMegabytesOfOtherSections) {
  std::string content = "[Other]\r\n";
  while (content.size() < 10u * 1024 * 1024)
    content += "Key" + std::to_string(content.size()) + "=v\r\n";
  content += "[Public]\r\nTopKey=Software\\Pine\r\nIfDown=1\r\n";
  WriteFile("big.cfg", content);
  const std::u16string path = PathOf("big.cfg");

  char16_t topKey[260] = {};
  EXPECT_EQ(ReadProfileString(u"Public", u"TopKey", u"", topKey, 260, path.c_str()), 13u);
  EXPECT_EQ(ReadProfileInt(u"Public", u"IfDown", 0, path.c_str()), 1u);
  EXPECT_EQ(std::u16string(topKey), u"Software\\Pine");
}

TEST_F(ProfileFileTest, MissingFileOrDirectoryGivesTheDefault) {
  std::filesystem::create_directories(hostDir() / "Temp");
  for (const std::u16string& path : {PathOf("absent.cfg"), PathOf("Temp")}) {
    char16_t buffer[8] = {};
    EXPECT_EQ(ReadProfileString(u"Public", u"K", u"dflt", buffer, 8, path.c_str()), 4u);
    EXPECT_EQ(std::u16string(buffer), u"dflt");
    EXPECT_EQ(ReadProfileInt(u"Public", u"K", 9, path.c_str()), 9u);
  }
  char16_t buffer[8] = {};
  EXPECT_EQ(ReadProfileString(u"Public", u"K", u"dflt", buffer, 8, nullptr), 4u);
}

TEST_F(ProfileFileTest, BackslashesAreDirectorySeparators) {
  WriteFile("Temp/Pine.cfg", "[Public]\nIfDown=1\n");
  const std::u16string path = HostDir() + u"\\Temp\\Pine.cfg";
  EXPECT_EQ(ReadProfileInt(u"Public", u"IfDown", 0, path.c_str()), 1u);
}

TEST_F(ProfileFileTest, RereadsARewriteOfTheSameSizeAndTime) {
  WriteFile("Pine.cfg", "[Public]\nK=old\n");
  const std::filesystem::path file = hostDir() / "Pine.cfg";
  const auto written = std::filesystem::last_write_time(file);
  const std::u16string path = PathOf("Pine.cfg");
  char16_t buffer[16] = {};
  ASSERT_EQ(ReadProfileString(u"Public", u"K", u"", buffer, 16, path.c_str()), 3u);
  EXPECT_EQ(std::u16string(buffer), u"old");

  WriteFile("Pine.cfg", "[Public]\nK=new\n");
  std::filesystem::last_write_time(file, written);
  ASSERT_EQ(ReadProfileString(u"Public", u"K", u"", buffer, 16, path.c_str()), 3u);
  EXPECT_EQ(std::u16string(buffer), u"new");
}

}  // namespace
}  // namespace durvex::platform::posix
