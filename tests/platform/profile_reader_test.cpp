// The INI reader over a file's bytes, where its calls go beyond what a file on disk can show
// (profile_rules_test.cpp holds the table of rules that both platforms answer alike).
#include <gtest/gtest.h>

#include <string>

#include "common/host_test.h"
#include "platform/posix/profile_reader.h"
#include "platform/profile_file.h"
#include "support/utf.h"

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

// The bytes of `text` in an encoding: 0 UTF-8 without a mark, 1 UTF-16LE, 2 UTF-16BE.
std::string Encoded(const std::u16string& text, int encoding) {
  if (encoding == 0) return support::ToUtf8(text);
  std::string bytes = encoding == 1 ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const auto low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += encoding == 1 ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

class PieceReadTest : public testing::HostTest {
 protected:
  std::u16string Write(const std::string& bytes) const {
    WriteFile("pieces.ini", bytes);
    return (hostDir() / "pieces.ini").u16string();
  }
};

// A single read reads a large file in pieces and stops once the answer is settled: wherever a
// piece ends (in a line, between CR and LF, in a character, in a header), it answers as the
// read of the whole text does.
TEST_F(PieceReadTest, AnswersAsTheWholeTextWhereverAPieceEnds) {
  // Lines that stand where a piece ends: the key, the key without '=', another section's
  // header, a value of characters beyond ASCII.
  const std::u16string kStraddling[] = {u"Key=v\u00e4lue\r\n", u"Key\r\n", u"[Other]\r\n",
                                        u"Key=\"\u4e2d\u6587\U0001F600\"\r\n"};
  const char16_t* const kKeys[] = {u"Key", u"Later", u"Second", u"Absent"};
  // The first piece is 64 KiB, the next 128 KiB.
  const std::size_t kPieceEnds[] = {64 * 1024, 192 * 1024};
  for (int encoding = 0; encoding < 3; ++encoding) {
    const std::size_t unitBytes = encoding == 0 ? 1 : 2, mark = encoding == 0 ? 0 : 2;
    for (const std::size_t end : kPieceEnds) {
      for (const std::u16string& straddling : kStraddling) {
        for (int shift = -4; shift <= 5; ++shift) {
          // Filler lines up to where the straddling line begins, `shift` units before the end.
          const std::size_t at = (end - mark) / unitBytes - static_cast<std::size_t>(4 - shift);
          std::u16string text = u"[Public]\r\n";
          while (text.size() + 40 < at)
            text += u"Filler" + support::FromUtf8(std::to_string(text.size())) + u"=x\r\n";
          text += std::u16string(at - text.size() - 2, u'f') + u"\r\n" + straddling;
          text += u"Later=after\r\n[Public]\r\nSecond=hidden\r\n";
          const std::string bytes = Encoded(text, encoding);
          const std::u16string path = Write(bytes);
          for (const char16_t* key : kKeys) {
            SCOPED_TRACE(::testing::Message()
                         << "encoding " << encoding << ", piece end " << end << ", line "
                         << support::ToUtf8(straddling) << ", shift " << shift << ", key "
                         << support::ToUtf8(key));
            char16_t whole[16], single[16];
            EXPECT_EQ(ReadProfileString(u"Public", key, u"-", single, 16, path.c_str()),
                      ProfileString(bytes, u"Public", key, u"-", whole, 16));
            EXPECT_EQ(std::u16string(single), std::u16string(whole));
          }
        }
      }
    }
  }
}

// The first key of a large file costs its first piece: the room the read took is that piece's,
// which waits for the next read; a read that needs the whole file gives its room back. (A
// snapshot is held open meanwhile, so that none is kept beside the reads' room.)
TEST_F(PieceReadTest, ReadsStopEarlyAndKeepOnlyASmallRoom) {
  const ProfileFile held(Write("[Public]\r\n").c_str());
  std::string content = "[Public]\r\nFirst=1\r\n";
  while (content.size() < (1u << 20))
    content += "Other" + std::to_string(content.size()) + "=" + std::string(60, 'v') + "\r\n";
  content += "Last=2\r\n";
  WriteFile("large.ini", content);
  const std::u16string path = (hostDir() / "large.ini").u16string();
  EXPECT_EQ(ReadProfileInt(u"Public", u"First", 0, path.c_str()), 1u);
  EXPECT_GT(KeptReadBytes(), 0u);
  EXPECT_LE(KeptReadBytes(), kKeptProfileBytes);
  EXPECT_EQ(ReadProfileInt(u"Public", u"Last", 0, path.c_str()), 2u);
  EXPECT_EQ(KeptReadBytes(), 0u);
}

}  // namespace
}  // namespace durvex::platform::posix
