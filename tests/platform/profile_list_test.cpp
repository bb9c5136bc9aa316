// The Windows snapshot answers each read from one list of the section, made at the section's
// first read, and hands every read that the list cannot settle for certain to the system's
// single read. Seen from outside by rewriting the file under an open snapshot: a read that the
// list answers gives the file as it was listed, a read handed back gives the file as it is.
#include <gtest/gtest.h>

#include <string>

#include "common/host_test.h"
#include "platform/platform.h"
#include "platform/win32/profile_list.h"

namespace durvex::platform {
namespace {

using namespace std::string_literals;

// Where a read's answer comes from: the file as its section was listed, at the section's
// first read in the snapshot, or the file as it is at the read.
enum class Answer { kAsListed, kAsItIs };

struct ListRow {
  const char* rule;
  std::string before, after;  // the file when the snapshot's first read lists Public, and later
  const char16_t* section;
  const char16_t* key;
  const char16_t* defaultValue;
  std::uint32_t capacity;  // kInteger for an integer read (default 5)
  Answer answer;
};

constexpr Answer kAsListed = Answer::kAsListed, kAsItIs = Answer::kAsItIs;
constexpr std::uint32_t kInteger = 0;

const ListRow kListRows[] = {
    // Answered from the list
    {"a value", "[Public]\r\nK=old", "[Public]\r\nK=newer", u"Public", u"K", u"", 260, kAsListed},
    {"a value cut", "[Public]\r\nK=abcdef", "[Public]\r\nK=uvwxyz1", u"Public", u"K", u"", 4,
     kAsListed},
    {"a missing key's default", "[Public]\r\nL=1", "[Public]\r\nK=new", u"Public", u"K", u"d", 260,
     kAsListed},
    {"a quoted value that fits", "[Public]\r\nK=\"ab\"", "[Public]\r\nK=\"cde\"", u"Public", u"K",
     u"", 5, kAsListed},
    {"a key without a value, no default", "[Public]\r\nK", "[Public]\r\nK=new", u"Public", u"K",
     u"", 260, kAsListed},
    {"another case of the section is its list", "[Public]\r\nK=old", "[Public]\r\nK=newer",
     u"PUBLIC", u"K", u"", 260, kAsListed},
    {"plain digits", "[Public]\r\nK=42", "[Public]\r\nK=431", u"Public", u"K", u"", kInteger,
     kAsListed},
    {"quoted digits", "[Public]\r\nK='42'", "[Public]\r\nK='431'", u"Public", u"K", u"", kInteger,
     kAsListed},
    {"an empty value's default", "[Public]\r\nK=", "[Public]\r\nK=9", u"Public", u"K", u"",
     kInteger, kAsListed},
    // Listed at the read, or handed back to the system
    {"a section listed first at its first read", "[Other]\r\nK=old", "[Other]\r\nK=newer", u"Other",
     u"K", u"", 260, kAsItIs},
    {"a name that is not ASCII in the section", "[Public]\r\n\xC4=1\r\nK=old",
     "[Public]\r\n\xC4=1\r\nK=newer", u"Public", u"K", u"", 260, kAsItIs},
    {"a key that begins with ;", "[Public]\r\n;K=old", "[Public]\r\n;K=newer", u"Public", u";K",
     u"", 260, kAsItIs},
    {"a key with blanks at its ends", "[Public]\r\nK=old", "[Public]\r\nK=newer", u"Public", u" K",
     u"", 260, kAsItIs},
    {"an entry with a blank at its end (a NUL)", "[Public]\r\nK= ab \0x"s,
     "[Public]\r\nK= cd \0xy"s, u"Public", u"K", u"", 260, kAsItIs},
    {"a section name with blanks at its ends", "[Public]\r\nK=old", "[Public]\r\nK=newer",
     u" Public", u"K", u"", 260, kAsItIs},
    {"a quoted value that does not fit", "[Public]\r\nK=\"abcd\"", "[Public]\r\nK=\"uvwxy\"",
     u"Public", u"K", u"", 5, kAsItIs},
    {"a quoted default that does not fit", "[Public]\r\nL=1", "[Public]\r\nK=new", u"Public", u"K",
     u"'abcd'", 5, kAsItIs},
    {"a key without a value and a default", "[Public]\r\nK", "[Public]\r\nK=new", u"Public", u"K",
     u"d", 260, kAsItIs},
    {"a sign", "[Public]\r\nK=-5", "[Public]\r\nK=-61", u"Public", u"K", u"", kInteger, kAsItIs},
    {"ten digits", "[Public]\r\nK=1234567890", "[Public]\r\nK=1234567891 ", u"Public", u"K", u"",
     kInteger, kAsItIs},
    {"a prefix", "[Public]\r\nK=0x10", "[Public]\r\nK=0x11 ", u"Public", u"K", u"", kInteger,
     kAsItIs},
    {"blanks inside quotes", "[Public]\r\nK=\" 7\"", "[Public]\r\nK=\" 81\"", u"Public", u"K", u"",
     kInteger, kAsItIs},
};

std::u16string ToText(std::uint32_t value) {
  const std::string digits = std::to_string(value);
  return u"#" + std::u16string(digits.begin(), digits.end());
}

// The row's read: the system's single read of the file at `path`, or a read from `snapshot`.
std::u16string Read(const ListRow& row, const std::u16string& path,
                    const ProfileSnapshot* snapshot = nullptr) {
  const Operations& native = backend::Native();
  if (row.capacity == kInteger) {
    return ToText(snapshot != nullptr
                      ? native.readSnapshotInt(snapshot, row.section, row.key, 5)
                      : native.readProfileInt(row.section, row.key, 5, path.c_str()));
  }
  char16_t out[260];
  const std::uint32_t stored =
      snapshot != nullptr ? native.readSnapshotString(snapshot, row.section, row.key,
                                                      row.defaultValue, out, row.capacity)
                          : native.readProfileString(row.section, row.key, row.defaultValue, out,
                                                     row.capacity, path.c_str());
  return std::u16string(out, stored);
}

class ProfileListTest : public testing::HostTest {
 protected:
  std::u16string Write(const std::string& content) {
    WriteFile("listed.ini", content);
    return (hostDir() / "listed.ini").u16string();
  }
};

TEST_F(ProfileListTest, ReadsAreListedOnceOrHandedBackToTheSystem) {
  const Operations& native = backend::Native();
  for (std::size_t i = 0; i < std::size(kListRows); ++i) {
    const ListRow& row = kListRows[i];
    SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.rule);
    const std::u16string path = Write(row.before);
    const std::u16string listed = Read(row, path);
    ProfileSnapshot* snapshot = native.openProfileSnapshot(path.c_str());
    ASSERT_NE(snapshot, nullptr);
    char16_t first[8];
    native.readSnapshotString(snapshot, u"Public", u"First", u"", first, 8);
    Write(row.after);
    const std::u16string now = Read(row, path);
    ASSERT_NE(listed, now) << "the row must tell the two files apart";
    EXPECT_EQ(Read(row, path, snapshot), row.answer == kAsListed ? listed : now);
    native.closeProfileSnapshot(snapshot);
    // Nothing outlives the snapshot: the next one lists the file as it is.
    snapshot = native.openProfileSnapshot(path.c_str());
    EXPECT_EQ(Read(row, path, snapshot), now);
    native.closeProfileSnapshot(snapshot);
  }
}

// A section whose list takes `units` units, its final NUL included: lines "Knnnnnn=vvv..." of
// `width` units each in the list (their NUL included), the last one longer to end there. The
// last line's name and value go to `name` and `value`.
std::string SectionOfListUnits(std::size_t units, std::size_t width, std::u16string& name,
                               std::u16string& value) {
  std::string text = "[Public]\r\n";
  std::size_t used = 1;
  for (int n = 0; used < units; ++n) {
    const std::string key = "K" + std::to_string(1000000 + n);
    const std::size_t line = units - used < 2 * width ? units - used : width;
    const std::string filler(line - key.size() - 2, static_cast<char>('a' + n % 26));
    text += key + "=" + filler + "\r\n";
    used += line;
    name.assign(key.begin(), key.end());
    value.assign(filler.begin(), filler.end());
  }
  return text;
}

// A list that fills the room is read again in more room, and then answers the reads: they
// give the file as it was listed, not as a single read of it would.
TEST_F(ProfileListTest, ALongListIsReadWholeAndAnswersTheReads) {
  const Operations& native = backend::Native();
  const std::size_t room = win32::SectionList::kFirstRoom;
  for (const std::size_t units : {room - 1, room, room + 1, 5 * room}) {
    SCOPED_TRACE(::testing::Message() << units << " units");
    std::u16string name, value;
    std::string text = SectionOfListUnits(units, 40, name, value);
    const std::u16string path = Write(text);
    ProfileSnapshot* snapshot = native.openProfileSnapshot(path.c_str());
    char16_t first[8];
    native.readSnapshotString(snapshot, u"Public", u"First", u"", first, 8);
    text.replace(text.size() - 3, 1, "!");
    Write(text);
    std::u16string out(value.size() + 8, u'\0');
    const std::uint32_t stored = native.readSnapshotString(
        snapshot, u"Public", name.c_str(), u"", out.data(), static_cast<std::uint32_t>(out.size()));
    EXPECT_EQ(out.substr(0, stored), value);
    native.closeProfileSnapshot(snapshot);
  }
}

}  // namespace
}  // namespace durvex::platform
