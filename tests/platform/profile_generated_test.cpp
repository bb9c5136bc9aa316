// Generated files full of the profile rules' traps, each read through a snapshot and by single
// reads, which must answer alike: on Windows the single reads are the system's own, so every
// read that the snapshot answers from a section's list, or hands back, is checked against them.
// The seeds are fixed and the files few and small: under Wine each single read costs the
// system's round trips.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "platform/platform.h"
#include "support/utf.h"

namespace durvex::platform {
namespace {

using namespace std::string_literals;

const std::u16string kSections[] = {u"Public", u"PUBLIC", u"Other", u"Más", u" Public"};
const std::u16string kNames[] = {u"K1", u"k1", u"K2", u"DownURL", u"DownURL1", u";K1",
                                 u"[x", u"K3", u"Kx", u"absent",  u" K2"};
const std::u16string kValues[] = {
    u"v",   u"\"quoted\"", u"'q'",        u"\"abcdefgh\"", u"  12  ", u"42",  u"-7",   u"0x1F",
    u"007", u"",           u"1234567890", u"\"\"",         u"中文",   u"a=b", u"' 9'", u"\"abcd\""};

// One line of a generated file.
std::u16string Line(std::mt19937& random) {
  const std::u16string& name = kNames[random() % std::size(kNames)];
  const std::u16string& value = kValues[random() % std::size(kValues)];
  switch (random() % 8) {
    case 0:
      return u"[" + kSections[random() % std::size(kSections)] + u"]";
    case 1:
      return u" \t" + name + u" = " + value + u"\x1A";
    case 2:
      return name;  // no '='
    case 3:
      return name + u"=" + value + u" \0tail"s;  // a NUL after a blank
    case 4:
      return name + u" \0x="s + value;
    default:
      return name + u"=" + value;
  }
}

// The bytes of a generated file: UTF-8 (the ANSI code page on Windows), UTF-8 with a mark, or
// UTF-16LE with a mark, by the seed.
std::string GeneratedFile(std::uint32_t seed) {
  std::mt19937 random(seed);
  std::u16string text = u"[Public]\r\n";
  for (int n = 0; n < 40; ++n)
    text += Line(random) + (random() % 5 == 0 ? u"\n" : u"\r\n");
  // A name that is not ASCII hands back every read of its section: in one file only.
  if (seed == 4) text += u"Ä=1\r\n";
  if (seed % 3 == 2) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  }
  return (seed % 3 == 1 ? "\xEF\xBB\xBF" : "") + support::ToUtf8(text);
}

struct StringRead {
  std::uint32_t capacity;
  const char16_t* defaultValue;
};
constexpr StringRead kStringReads[] = {{260, u""}, {5, u"d"}, {1, u"'dflt'"}, {8, u"\"q\"  "}};

using ProfileGeneratedTest = testing::HostTest;

TEST_F(ProfileGeneratedTest, SnapshotsAnswerGeneratedFilesAsSingleReads) {
  const Operations& native = backend::Native();
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    WriteFile("generated.ini", GeneratedFile(seed));
    const std::u16string path = (hostDir() / "generated.ini").u16string();
    ProfileSnapshot* snapshot = native.openProfileSnapshot(path.c_str());
    ASSERT_NE(snapshot, nullptr);
    for (const std::u16string& section : kSections) {
      for (const std::u16string& key : kNames) {
        SCOPED_TRACE(::testing::Message()
                     << "[" << support::ToUtf8(section) << "] " << support::ToUtf8(key));
        for (const StringRead& read : kStringReads) {
          char16_t single[260], fromSnapshot[260];
          const std::uint32_t stored = native.readProfileString(
              section.c_str(), key.c_str(), read.defaultValue, single, read.capacity, path.c_str());
          ASSERT_EQ(native.readSnapshotString(snapshot, section.c_str(), key.c_str(),
                                              read.defaultValue, fromSnapshot, read.capacity),
                    stored);
          EXPECT_EQ(std::u16string(fromSnapshot, stored + 1), std::u16string(single, stored + 1));
        }
        EXPECT_EQ(native.readSnapshotInt(snapshot, section.c_str(), key.c_str(), 5),
                  native.readProfileInt(section.c_str(), key.c_str(), 5, path.c_str()));
      }
    }
    native.closeProfileSnapshot(snapshot);
  }
}

}  // namespace
}  // namespace durvex::platform
