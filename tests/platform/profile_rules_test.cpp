// One table of profile-read cases for both platforms: the POSIX backend's INI reader and, on
// Windows, the system's profile functions answer every row alike, through a file on disk. The
// one deliberate difference is the encoding of a file without a byte-order mark. The Windows
// suite runs under Wine, whose profile functions depart from the rules the reader follows in a
// few rows (the quote dropped after the cut, integer prefixes, a 29-unit integer text, control
// units skipped before digits); those rows carry Wine's answer beside the rule's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "common/host_test.h"
#include "platform/platform.h"
#include "support/utf.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/posix/profile_snapshot.h"
#endif

namespace durvex::platform {
namespace {

using namespace std::string_literals;

// Buffers are filled with this unit before a read, so a unit that still holds it afterwards was
// not written. No row of the tables expects it as part of an answer.
constexpr char16_t kPoison = 0xAAAA;

// The bytes of `text` as UTF-16 with a byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
  // The mark is U+FEFF in the byte order of the text that follows, which is how a reader tells the
  // two orders apart.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Units are written one by one, so a surrogate pair keeps its order and only the bytes inside
  // each unit swap: U+4E2D becomes 4E 2D in big-endian order and 2D 4E in little-endian order.
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// A row's content becomes a file, and the read of its section and key must store `expected` and
// return its length. The last two fields have initializers, so rows where the platforms agree
// leave them out; a row that needs only `wine` passes "" for `ansiValue` to reach it.
struct StringRow {
  const char* rule;
  // A std::string rather than a pointer, because some rows hold NUL bytes. Those rows need the `s`
  // suffix on the literal: without it the content would end at the first NUL and the row would
  // test a shorter file.
  std::string content;
  const char16_t* section;
  const char16_t* key;
  // May be null, which has to act as an empty default.
  const char16_t* defaultValue;
  // Counted in UTF-16 units with the terminator. It has to be at least 1 here, since the test
  // looks for a terminator and Expected() subtracts 1; a capacity of 0 has a test of its own.
  std::uint32_t capacity;
  // The text after unquoting and cutting, without its terminator. Its length is also the return
  // value the test demands, so a cut value returns the units stored and not the length of the full
  // value: "abcd" at capacity 4 gives "abc" and 3.
  std::u16string expected;
  // Set for a file without a byte-order mark that holds more than ASCII, the one place where
  // the platforms differ: such a file is UTF-8 on POSIX and in the ANSI code page on Windows.
  // These are the value's bytes, whose ANSI reading (cut to capacity - 1) Windows answers.
  std::string ansiValue = {};
  // Wine's answer, where it departs from the rule.
  const char16_t* wine = nullptr;
};

// Rows do not depend on each other, as each writes its file anew. Two adjacent literals such as
// "a\xFF" "b" must stay apart, because a hex escape takes in as many hex digits as follow it, and
// b is one. The cut counts units and not characters: "a😀" is the three units 0061 D83D DE00, so
// capacity 3 keeps the first two and leaves half a pair.
const StringRow kStringRows[] = {
    // Encodings
    {"utf-8 mark", "\xEF\xBB\xBF[Public]\nK=\xE4\xB8\xAD", u"Public", u"K", u"", 260, u"中"},
    {"utf-8 without mark", "[Public]\nK=\xE4\xB8\xAD\xF0\x9F\x98\x80", u"Public", u"K", u"", 260,
     u"中😀", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
    {"utf-16le mark", Utf16(u"[Public]\r\nK=v中", false), u"Public", u"K", u"", 260, u"v中"},
    {"utf-16be mark", Utf16(u"[Public]\r\nK=v中", true), u"Public", u"K", u"", 260, u"v中"},
    {"bad utf-8 byte",
     "[Public]\nK=a\xFF"
     "b",
     u"Public", u"K", u"", 260, u"a\uFFFDb",
     "a\xFF"
     "b"},
    {"cut utf-8 sequence, one mark per byte", "[Public]\nK=a\xE4\xB8", u"Public", u"K", u"", 260,
     u"a\uFFFD\uFFFD", "a\xE4\xB8"},
    // Line ends
    {"lone CR ends lines", "[Public]\rA=1\rK=v\rB=2", u"Public", u"K", u"", 260, u"v"},
    {"runs of CR and LF", "\r\n\n[Public]\n\r\r\nK=v\n\r\n", u"Public", u"K", u"", 260, u"v"},
    {"no final line end", "[Public]\nK=last", u"Public", u"K", u"", 260, u"last"},
    // Whitespace
    {"trimmed with the whole set", "\t[Public]\x1A\n \v K \f= \t v w \x1A\x0B\r\n", u"Public", u"K",
     u"", 260, u"v w"},
    {"U+00A0 is not whitespace", "[Public]\nK=\xC2\xA0v\xC2\xA0", u"Public", u"K", u"", 260,
     u"\u00A0v\u00A0", "\xC2\xA0v\xC2\xA0"},
    {"looked-up names are trimmed", "[Public]\nK=v", u" Public\t", u"\x1AK ", u"", 260, u"v"},
    {"section name trimmed", "[ \tPublic  ]\nK=v", u"Public", u"K", u"", 260, u"v"},
    // NUL
    {"NUL ends a value, not the line", "[Public]\nK=ab\0cd\nL=x"s, u"Public", u"K", u"", 260,
     u"ab"},
    {"line after a NUL is read", "[Public]\nK=ab\0cd\nL=x"s, u"Public", u"L", u"", 260, u"x"},
    {"NUL ends a name", "[Public]\nke\0y=v"s, u"Public", u"ke", u"", 260, u"v"},
    {"a NUL ends the trimmed value", "[Public]\nK= ab \0cd"s, u"Public", u"K", u"", 260, u"ab "},
    {"a NUL ends the trimmed name", "[Public]\nk \0y=v"s, u"Public", u"k", u"d", 260, u"d"},
    {"a NUL ends the trimmed section name", "[Pu \0b]\nK=v"s, u"Pu", u"K", u"d", 260, u"d"},
    // Section headers
    {"rest of a header line ignored", "[Public] x=y\nK=v", u"Public", u"K", u"", 260, u"v"},
    {"header name runs to the last ]", "[Pub]lic]\nK=v", u"Pub]lic", u"K", u"", 260, u"v"},
    {"[ without ] is a key line", "[Public\nK=v", u"Public", u"K", u"d", 260, u"d"},
    {"[ without ] keeps the section", "[Public]\n[x=y\nK=v", u"Public", u"[x", u"", 260, u"y"},
    {"keys before any header", "K=x\n[Public]\nL=1", u"Public", u"K", u"d", 260, u"d"},
    {"other sections skipped", "[Other]\nK=x\n[Public]\nK=v\n[More]\nK=y", u"Public", u"K", u"",
     260, u"v"},
    {"second section of a name invisible", "[Public]\nA=1\n[Other]\n[public]\nK=v", u"Public", u"K",
     u"d", 260, u"d"},
    // Keys and values
    {"split at the first =", "[Public]\nK = a=b", u"Public", u"K", u"", 260, u"a=b"},
    {"key without = gives the default", "[Public]\nK\n", u"Public", u"K", u"d", 260, u"d"},
    {"key without = hides a later line", "[Public]\nK\nK=v", u"Public", u"K", u"d", 260, u"d"},
    {"first matching key wins", "[Public]\nK=1\nK=2", u"Public", u"K", u"", 260, u"1"},
    {"empty value is not the default", "[Public]\nK=", u"Public", u"K", u"d", 260, u""},
    {"no comments: ; starts a key", "[Public]\n;K=v", u"Public", u";K", u"", 260, u"v"},
    {"no comments: ; hides nothing", "[Public]\n;K=v\n#K=w", u"Public", u"K", u"d", 260, u"d"},
    {"no comments: in a value", "[Public]\nK=v ;c #d", u"Public", u"K", u"", 260, u"v ;c #d"},
    // Case
    {"ASCII case ignored", "[PUBLIC]\nkEy=v", u"public", u"KeY", u"", 260, u"v"},
    {"other letters keep their case", "[Public]\n\xC3\x84=v", u"Public", u"ä", u"d", 260, u"d"},
    // Quotes
    {"double quotes dropped", "[Public]\nK=\" a \"", u"Public", u"K", u"", 260, u" a "},
    {"single quotes dropped", "[Public]\nK='v'", u"Public", u"K", u"", 260, u"v"},
    {"only one pair dropped", "[Public]\nK=\"\"v\"\"", u"Public", u"K", u"", 260, u"\"v\""},
    {"unlike quotes kept", "[Public]\nK=\"v'", u"Public", u"K", u"", 260, u"\"v'"},
    {"one quote alone kept", "[Public]\nK=\"", u"Public", u"K", u"", 260, u"\""},
    {"two quotes give empty", "[Public]\nK=''", u"Public", u"K", u"d", 260, u""},
    {"default loses its quotes too", "", u"Public", u"K", u"\"d\"", 260, u"d"},
    {"quoted value of capacity - 1 units", "[Public]\nK=\"abcd\"", u"Public", u"K", u"", 6,
     u"abcd"},
    // The quotes go before the cut: an inside that just fits is whole.
    {"quoted value that just fits", "[Public]\nK=\"abcd\"", u"Public", u"K", u"", 5, u"abcd", "",
     u"abc"},
    {"quoted default that just fits", "", u"Public", u"K", u"'abcd'", 5, u"abcd", "", u"abc"},
    {"two quotes in one unit", "[Public]\nK=\"\"", u"Public", u"K", u"d", 1, u""},
    // Defaults and capacity
    {"missing file content", "", u"Public", u"K", u"dflt", 260, u"dflt"},
    {"null default is empty", "", u"Public", u"K", nullptr, 260, u""},
    {"default loses trailing spaces", "", u"Public", u"K", u" d  ", 260, u" d"},
    {"default of spaces keeps one", "", u"Public", u"K", u"   ", 260, u" "},
    {"default keeps a trailing tab", "", u"Public", u"K", u"d\t", 260, u"d\t"},
    {"cut to capacity - 1", "[Public]\nTopKey=Software", u"Public", u"TopKey", u"", 4, u"Sof"},
    {"exactly fits", "[Public]\nK=abcd", u"Public", u"K", u"", 5, u"abcd"},
    {"one unit too long", "[Public]\nK=abcd", u"Public", u"K", u"", 4, u"abc"},
    {"capacity 1 stores the terminator", "[Public]\nK=abcd", u"Public", u"K", u"", 1, u""},
    {"cut after the quotes went", "[Public]\nK=\"abcd\"", u"Public", u"K", u"", 3, u"ab"},
    {"cut splits a surrogate pair", "[Public]\nK=a😀", u"Public", u"K", u"", 3, u"a\xD83D",
     "a\xF0\x9F\x98\x80"},
    {"default cut too", "", u"Public", u"K", u"dflt", 3, u"df"},
};

struct IntRow {
  const char* rule;
  std::string line;  // the key's line in section Public; "" for none
  // Signed going in and unsigned coming back, so a negative default returns as its value modulo
  // 2^32: -3 gives 0xFFFFFFFD.
  int defaultValue;
  std::uint32_t expected;
  // Wine's answer, where it departs from the rule.
  std::optional<std::uint32_t> wine = std::nullopt;
};

// Two fallbacks must not be confused: a missing key or an empty value gives the default, here 5,
// while a value that is present but does not begin with a number gives 0. Overflow wraps instead
// of stopping at a limit: 4294967297 is 2^32 + 1 and gives 1. In the last two rows 27 zeros and
// "12" make 29 units, 28 zeros make 30, and the rule reads both as 12.
const IntRow kIntRows[] = {
    {"decimal", "K=42", 5, 42},
    {"missing key", "", 5, 5},
    {"negative default", "", -3, 0xFFFFFFFDu},
    {"empty value gives the default", "K=", 5, 5},
    {"key without = gives the default", "K", 5, 5},
    {"empty quotes give the default", "K=\"\"", 5, 5},
    {"quotes removed", "K='17'", 5, 17},
    {"whitespace inside quotes skipped", "K=\" \t12\"", 5, 12},
    {"plus sign", "K=+7", 5, 7},
    {"minus wraps", "K=-1", 5, 0xFFFFFFFFu},
    {"digits up to the first other", "K=12ab3", 5, 12},
    {"space ends the digits", "K=1 2", 5, 1},
    {"no digits gives 0", "K=abc", 5, 0},
    {"sign alone gives 0", "K=-", 5, 0},
    {"two signs give 0", "K=--1", 5, 0},
    {"0x is no prefix", "K=0x1A", 5, 0, 26},
    {"0o is no prefix", "K=0o17", 5, 0, 15},
    {"0b is no prefix, after a sign", "K=-0b11", 5, 0, 0xFFFFFFFDu},
    {"a letter ends the digits", "K=0b12", 5, 0, 1},
    {"a prefix without digits gives 0", "K=0x", 5, 0},
    {"0X is no prefix", "K=0X1A", 5, 0},
    {"a control unit is not whitespace",
     "K=\x01"
     "5",
     5, 0, 5},
    {"no space after the sign", "K=- 12", 5, 0},
    {"wraps modulo 2^32", "K=4294967297", 5, 1},
    {"long digit runs keep wrapping", "K=99999999999999999999", 5, 1661992959u},
    {"29 units of digits", "K=" + std::string(27, '0') + "12", 5, 12},
    {"every digit is read", "K=" + std::string(28, '0') + "12", 5, 12, 1},
};

// What this platform answers for a row: on Windows a file without a mark is read in the ANSI
// code page.
std::u16string Expected(const StringRow& row) {
#if defined(_WIN32)
  // Checked before the ANSI reading and returned as it stands, so a row has to give Wine's answer
  // already cut to its capacity.
  if (row.wine != nullptr) return row.wine;
  if (!row.ansiValue.empty()) {
    // The first call has no output buffer and only returns the number of units needed. With the
    // byte count passed explicitly, no terminator is counted or written, so `wide` ends up exactly
    // as long as the text.
    const int n = MultiByteToWideChar(CP_ACP, 0, row.ansiValue.data(),
                                      static_cast<int>(row.ansiValue.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, row.ansiValue.data(), static_cast<int>(row.ansiValue.size()),
                        wide.data(), n);
    // wchar_t is 16 bits wide on Windows, so copying element by element keeps the UTF-16 units.
    // The cut comes after decoding because capacity counts units, not bytes: in a single-byte code
    // page "a\xF0\x9F\x98\x80" is five units, of which capacity 3 keeps two.
    return std::u16string(wide.begin(), wide.end()).substr(0, row.capacity - 1);
  }
#endif
  // Reached on Windows too, for rows that name neither a Wine answer nor ANSI bytes.
  return row.expected;
}

// The two ways to read a profile, each through the native backend's table: a single read, and
// a read from a snapshot opened for it.
struct ProfileReads {
  // Becomes the last part of the test's name, so it must be unique among the ways to read and made
  // of letters and digits, as GoogleTest requires.
  const char* name;
  // Plain function pointers, which the lambdas below convert to because they capture nothing. Both
  // take the path at each call, so no state passes from one read to the next.
  std::uint32_t (*string)(const char16_t* section, const char16_t* key,
                          const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                          const char16_t* path);
  std::uint32_t (*integer)(const char16_t* section, const char16_t* key, int defaultValue,
                           const char16_t* path);
};

// Passes its arguments straight through to the backend's table, so a row's result is the backend's
// own.
const ProfileReads kSingleReads = {
    "SingleRead",
    [](const char16_t* section, const char16_t* key, const char16_t* defaultValue, char16_t* out,
       std::uint32_t capacity, const char16_t* path) {
      return backend::Native().readProfileString(section, key, defaultValue, out, capacity, path);
    },
    [](const char16_t* section, const char16_t* key, int defaultValue, const char16_t* path) {
      return backend::Native().readProfileInt(section, key, defaultValue, path);
    },
};

// Opens and closes a snapshot around each read. The tests write the next row to the same path, and
// a snapshot kept from an earlier row could answer from the earlier content.
const ProfileReads kSnapshotReads = {
    "Snapshot",
    [](const char16_t* section, const char16_t* key, const char16_t* defaultValue, char16_t* out,
       std::uint32_t capacity, const char16_t* path) {
      const Operations& native = backend::Native();
      ProfileSnapshot* snapshot = native.openProfileSnapshot(path);
      // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to return
      // one. After a failure the read goes on with null, which has to answer as a missing file
      // does.
      EXPECT_NE(snapshot, nullptr);
      const std::uint32_t stored =
          native.readSnapshotString(snapshot, section, key, defaultValue, out, capacity);
      // The result is already in the caller's buffer and in `stored`, so nothing is needed from
      // the snapshot once it is closed.
      native.closeProfileSnapshot(snapshot);
      return stored;
    },
    [](const char16_t* section, const char16_t* key, int defaultValue, const char16_t* path) {
      const Operations& native = backend::Native();
      ProfileSnapshot* snapshot = native.openProfileSnapshot(path);
      EXPECT_NE(snapshot, nullptr);
      // Taken into a local so that the snapshot can be closed before returning.
      const std::uint32_t value = native.readSnapshotInt(snapshot, section, key, defaultValue);
      native.closeProfileSnapshot(snapshot);
      return value;
    },
};

#if !defined(_WIN32)
// The POSIX snapshot's index, made even for the table's small files, which a snapshot reads
// without one.
posix::ProfileIndex IndexOf(const char16_t* path, posix::FileBytes& file) {
  // The path is built from UTF-16 text, which std::filesystem converts to the system's narrow
  // form. Binary mode keeps CR and LF as the row wrote them.
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  // The bytes go into an object the caller owns, so that they stay in place while the returned
  // index is queried.
  file.Assign(std::string(std::istreambuf_iterator<char>(in), {}));
  posix::ProfileIndex index;
  index.Build(posix::ResolveText(file));
  // Guards the purpose of this reader: without an index made, the rows would pass or fail without
  // having tested it.
  EXPECT_TRUE(index.indexed());
  return index;
}

const ProfileReads kIndexReads = {
    "Index",
    [](const char16_t* section, const char16_t* key, const char16_t* defaultValue, char16_t* out,
       std::uint32_t capacity, const char16_t* path) {
      // Declared ahead of the index, which is a temporary of the next statement and is gone before
      // `file` is destroyed.
      posix::FileBytes file;
      return IndexOf(path, file).String(section, key, defaultValue, out, capacity);
    },
    [](const char16_t* section, const char16_t* key, int defaultValue, const char16_t* path) {
      posix::FileBytes file;
      return IndexOf(path, file).Int(section, key, defaultValue);
    },
};
#endif

// Each TEST_P below runs once for each entry of kAllReads, with GetParam() pointing at the way to
// read. The tests go through ReadString and ReadInt, so a rule is written once and holds for
// single reads, snapshots and the index alike.
class ProfileRulesTest : public testing::HostTest,
                         public ::testing::WithParamInterface<const ProfileReads*> {
 protected:
  // A file of exactly these bytes in the host directory; its path.
  std::u16string File(const std::string& content) {
    // The name is the same at each call, so a path returned earlier now leads to the new content.
    // A test has to finish its reads of one file before it writes the next.
    WriteFile("profile.ini", content);
    return (hostDir() / "profile.ini").u16string();
  }
  std::uint32_t ReadString(const char16_t* section, const char16_t* key,
                           const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                           const std::u16string& path) {
    // The default, the buffer and the capacity go on unchanged, so a null default or a capacity of
    // 0 reaches the reader under test.
    return GetParam()->string(section, key, defaultValue, out, capacity, path.c_str());
  }
  std::uint32_t ReadInt(const char16_t* section, const char16_t* key, int defaultValue,
                        const std::u16string& path) {
    return GetParam()->integer(section, key, defaultValue, path.c_str());
  }
};

using ProfileSnapshotRulesTest = testing::HostTest;

// Two ways on Windows and three on POSIX, where the index can also be reached directly. A new way
// to read is covered by the whole rule table once it is added here.
const ProfileReads* const kAllReads[] = {&kSingleReads, &kSnapshotReads,
#if !defined(_WIN32)
                                         &kIndexReads
#endif
};

// The generator replaces the numeric suffix with the reader's name, giving for example
// Reads/ProfileRulesTest.CapacityZeroWritesNothing/Snapshot, so a failure shows which way to read
// broke.
INSTANTIATE_TEST_SUITE_P(Reads, ProfileRulesTest, ::testing::ValuesIn(kAllReads),
                         [](const auto& test) { return std::string(test.param->name); });

// Checks four things for each row: the returned length, the text, the terminator right after it,
// and that the units past the capacity are untouched.
TEST_P(ProfileRulesTest, StringsFollowTheProfileRules) {
  for (std::size_t i = 0; i < std::size(kStringRows); ++i) {
    const StringRow& row = kStringRows[i];
    // The rows share one loop and one set of expectations, so without this trace a failure would
    // not tell which row it came from.
    SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.rule);
    const std::u16string path = File(row.content);
    const std::u16string expected = Expected(row);
    // Four units more than the reader is told of, so that a write past the end lands in poison
    // instead of foreign memory. With capacity 5 the units 5 to 8 must still be poison afterwards.
    std::u16string buffer(row.capacity + 4, kPoison);
    const std::uint32_t stored =
        ReadString(row.section, row.key, row.defaultValue, buffer.data(), row.capacity, path);
    // The count leaves out the terminator, so a value cut at capacity 4 returns 3.
    EXPECT_EQ(stored, expected.size());
    EXPECT_EQ(buffer.substr(0, expected.size()), expected);
    // This index lies within the capacity, because an expected text is at most capacity - 1 units
    // long. For an empty answer it is the first unit.
    EXPECT_EQ(buffer[expected.size()], u'\0');
    // Nothing past the capacity is touched. (Within it, Windows may write past the terminator:
    // the unquoting ends the text with a second NUL.)
    EXPECT_EQ(buffer.find_first_not_of(kPoison, row.capacity), std::u16string::npos);
  }
}

TEST_P(ProfileRulesTest, IntegersAreTheNumberTheValueBeginsWith) {
  for (std::size_t i = 0; i < std::size(kIntRows); ++i) {
    const IntRow& row = kIntRows[i];
    SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.rule);
    // The section is there even for a row whose line is "", so that row tests a missing key and
    // not a missing section. The value 9 of the other key is no row's answer, so reading the wrong
    // line shows.
    const std::u16string path = File("[Public]\r\nOther=9\r\n" + row.line + "\r\n");
#if defined(_WIN32)
    // An optional and not a special number marks the rows without a Wine answer, because each
    // 32-bit value, 0 included, can be a real answer.
    const std::uint32_t expected = row.wine.value_or(row.expected);
#else
    const std::uint32_t expected = row.expected;
#endif
    EXPECT_EQ(ReadInt(u"Public", u"K", row.defaultValue, path), expected);
  }
}

// The same lookup rules as for strings, seen through the integer read: the first match decides
// even when it has no value, and a later section of the same name is not searched.
TEST_P(ProfileRulesTest, IntegersOfKeysWithoutValueAndOfSecondSections) {
  const std::u16string keyWithoutValue = File("[Public]\nK\nK=3");
  // The bare K line matches first and hides K=3, so the default 8 comes back; 3 would mean the
  // search went on. The lower-case names also check that case is ignored.
  EXPECT_EQ(ReadInt(u"public", u"k", 8, keyWithoutValue), 8u);
  const std::u16string twoSections = File("[Public]\nIfDown=1\n[Public]\nIfDown=2");
  EXPECT_EQ(ReadInt(u"Public", u"IfDown", 0, twoSections), 1u);
}

// With no room for even a terminator the reader must leave the buffer alone and return 0, although
// the key exists and has a value.
TEST_P(ProfileRulesTest, CapacityZeroWritesNothing) {
  const std::u16string path = File("[Public]\nK=v");
  char16_t buffer[4] = {kPoison, kPoison, kPoison, kPoison};
  EXPECT_EQ(ReadString(u"Public", u"K", u"", buffer, 0, path), 0u);
  EXPECT_EQ(buffer[0], kPoison);
}

// A file of many sections and keys with the traps of the rules mixed in: sections of the same
// name again (in another case), keys again, keys without '=', quotes, whitespace, empty values,
// numbers and long values. The names it holds are added to `names`.
std::u16string GeneratedProfile(std::uint32_t seed, std::set<std::u16string>& names) {
  // The sequence is fixed by the seed, so a failure comes back when the same build runs again.
  std::mt19937 random(seed);
  // Three of the six are spellings of one name that differ in ASCII case, so among 40 headers the
  // name comes up again and again and lookups have to stay with its first section.
  const std::u16string sections[] = {u"Public", u"Other", u"public", u"Más", u"Sec 1", u"PUBLIC"};
  // The last value is longer than the larger buffer of the test, 260 units, so it is cut there
  // too, to 259.
  const std::u16string values[] = {u"http://mirror.example/games/pine/setup-1.0.exe",
                                   u"\"quoted value\"",
                                   u"  12  ",
                                   u"-7x",
                                   u"'x'",
                                   u"",
                                   u"中文值",
                                   std::u16string(300, u'v')};
  std::u16string text;
  // 40 sections of 40 lines give 1600 key lines. The size matters: the test expects the snapshot
  // of this file to have an index, which small files do not get.
  for (int s = 0; s < 40; ++s) {
    text += u"[" + sections[random() % std::size(sections)] + u"]\r\n";
    for (int k = 0; k < 40; ++k) {
      std::u16string name =
          (random() % 2 ? u"DownURL" : u"key") + support::FromUtf8(std::to_string(random() % 60));
      // Bit 0x20 separates upper from lower case in ASCII letters: D (0x44) becomes d (0x64) and k
      // (0x6B) becomes K (0x4B). Both stems begin with such a letter, so the result is still the
      // same key to a reader that ignores case.
      if (random() % 7 == 0) name[0] = static_cast<char16_t>(name[0] ^ 0x20);  // other case
      // Added after the change of case, so lookups use both spellings wherever the file holds
      // both.
      names.insert(name);
      // About one line in eleven has no '=' and stands between a tab and a space, so it tests
      // trimming and also hides a later line of the same key in its section.
      text += random() % 11 == 0 ? u"\t" + name + u" \r\n"
                                 : name + u" = " + values[random() % std::size(values)] + u"\r\n";
    }
  }
  return text;
}

// Uses single reads as the reference: the snapshot must agree with them on each name in the file,
// for four sections, two capacities and three encodings, including where the answer is the
// default.
TEST_F(ProfileSnapshotRulesTest, SnapshotAnswersAsSingleReadsOverALargeGeneratedFile) {
  // Starts with a key the file does not hold and with an empty key, two lookups that the generated
  // names would not cover.
  std::set<std::u16string> names = {u"absent", u""};
  const std::u16string text = GeneratedProfile(14, names);
  const std::string encodings[] = {support::ToUtf8(text), Utf16(text, false), Utf16(text, true)};
  for (std::size_t e = 0; e < std::size(encodings); ++e) {
    SCOPED_TRACE(::testing::Message() << "encoding " << e);
    WriteFile("generated.ini", encodings[e]);
    const std::u16string path = (hostDir() / "generated.ini").u16string();
    const Operations& native = backend::Native();
    // Opened once and used for the whole comparison, while each single read gets the path again.
    // This is how callers gain from a snapshot, and it shows that one read leaves nothing behind
    // that changes the next.
    ProfileSnapshot* snapshot = native.openProfileSnapshot(path.c_str());
    ASSERT_NE(snapshot, nullptr);
#if !defined(_WIN32)
    // Without an index the comparison would still pass but would no longer test the indexed
    // lookup. If the limit for small files is raised, the generated file has to grow with it.
    EXPECT_TRUE(snapshot->index.indexed());
#endif
    // An exact name, a missing one, one that differs in ASCII case, and one that differs from
    // "Más" in a letter beyond ASCII, which the rules do not treat as equal.
    for (const char16_t* section : {u"Public", u"absent", u"other", u"MÁS"}) {
      for (const std::u16string& key : names) {
        SCOPED_TRACE(::testing::Message() << "key " << support::ToUtf8(key));
        for (std::uint32_t capacity : {260u, 8u}) {
          // Both are as large as the larger capacity and are not initialized, so comparing them as
          // strings relies on each read having stored its terminator.
          char16_t single[260], fromSnapshot[260];
          EXPECT_EQ(
              native.readSnapshotString(snapshot, section, key.c_str(), u"d", fromSnapshot,
                                        capacity),
              native.readProfileString(section, key.c_str(), u"d", single, capacity, path.c_str()));
          EXPECT_EQ(std::u16string(fromSnapshot), std::u16string(single));
        }
        EXPECT_EQ(native.readSnapshotInt(snapshot, section, key.c_str(), 5),
                  native.readProfileInt(section, key.c_str(), 5, path.c_str()));
      }
    }
    // Closed before the next round writes another encoding to the same path.
    native.closeProfileSnapshot(snapshot);
  }
}

// A caller may go on with the null of a failed open: reads then give the default, here 4 units for
// "dflt" and the number 9, and closing null has to be accepted.
TEST_F(ProfileSnapshotRulesTest, ANullSnapshotAnswersAsAMissingFile) {
  const Operations& native = backend::Native();
  char16_t buffer[8] = {};
  EXPECT_EQ(native.readSnapshotString(nullptr, u"Public", u"K", u"dflt", buffer, 8), 4u);
  EXPECT_EQ(std::u16string(buffer), u"dflt");
  EXPECT_EQ(native.readSnapshotInt(nullptr, u"Public", u"K", 9), 9u);
  native.closeProfileSnapshot(nullptr);
}

}  // namespace
}  // namespace durvex::platform
