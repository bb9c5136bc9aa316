// The registry store: values of a .reg export file, read on every lookup.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "platform/posix/registry_store.h"
#include "platform/registry_file.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// What a string value holds: UTF-16LE units and a terminator.
Bytes StringBytes(std::u16string_view text) {
  // Units go in low byte first, whatever the byte order of the machine: u"A" gives 41 00 and then
  // the two zero bytes of the terminator, four bytes in all. An empty text still gives two bytes.
  Bytes bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Text as the bytes of a UTF-16LE file: the mark FF FE, then each unit low byte first, so U+677E
// becomes 7E 67. Unlike StringBytes it adds no terminator. ASCII units leave zero bytes inside the
// result, so it must be passed on with its length and not as a C string.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

// The first line of every .reg file that the editor imports.
#define REG5 "Windows Registry Editor Version 5.00\r\n"

// One file for all rows of kLookups. The Pine header stands in it twice: "Again" is set under the
// first and removed under the second, so a lookup that stopped at the first section would still
// find it. "Long" is wrapped twice, and "Twice" and "Gone" each have two lines that contradict
// each other.
const char kExport[] =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine]\r\n"
    "@=\"default text\"\r\n"
    "\"Exe\"=\"C:\\\\Games\\\\Pine\\\\pine.exe\"\r\n"
    "\"Quote\"=\"say \\\"hi\\\"\"\r\n"
    "\"Other\"=\"a\\nb\"\r\n"
    "\"Count\"=dword:0000001a\r\n"
    "\"Bin\"=hex:41,00,42,00\r\n"
    "\"Expand\"=hex(2):25,00,00,00\r\n"
    "\"Long\"=hex(7):61,00,62,00,\\\r\n"
    "  63,00,00,00,\\\r\n"
    "  00,00\r\n"
    "\"Twice\"=\"first\"\r\n"
    "\"Twice\"=\"second\"\r\n"
    "\"Gone\"=\"here\"\r\n"
    "\"Gone\"=-\r\n"
    "\"Again\"=\"here\"\r\n"
    "; \"Commented\"=\"x\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine\\Sub]\r\n"
    "\"Deep\"=\"d\"\r\n"
    "[HKEY_CURRENT_USER]\r\n"
    "@=\"root default\"\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine]\r\n"
    "\"Again\"=-\r\n";

struct LookupRow {
  const char* what;
  const char16_t* key;
  const char16_t* value;
  std::optional<std::uint32_t> type;  // nullopt: not found
  // Compared only when a type is expected; rows for values not found leave it empty.
  Bytes data;
};

// The type is the number in hex(n) where the file gives one; a quoted string is 1, plain hex 3 and
// dword 4. The data is what a caller gets as bytes: dword:0000001a becomes 1a 00 00 00, and a
// quoted string gains a terminator that the file does not spell out.
const LookupRow kLookups[] = {
    {"string with escaped backslashes", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Exe", 1,
     StringBytes(u"C:\\Games\\Pine\\pine.exe")},
    {"escaped quotes", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Quote", 1,
     StringBytes(u"say \"hi\"")},
    {"other backslashes kept", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Other", 1,
     StringBytes(u"a\\nb")},
    {"default value", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"", 1, StringBytes(u"default text")},
    {"names without case", u"hkey_local_machine\\software\\PINE", u"eXE", 1,
     StringBytes(u"C:\\Games\\Pine\\pine.exe")},
    {"dword little-endian", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Count", 4,
     Bytes{0x1a, 0, 0, 0}},
    {"hex raw bytes", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Bin", 3, Bytes{0x41, 0, 0x42, 0}},
    {"hex(2) raw bytes", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Expand", 2, Bytes{0x25, 0, 0, 0}},
    {"hex over continued lines", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Long", 7,
     Bytes{0x61, 0, 0x62, 0, 0x63, 0, 0, 0, 0, 0}},
    {"last line wins", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Twice", 1, StringBytes(u"second")},
    {"removed value", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Gone", std::nullopt, {}},
    {"removed under the key's header written again",
     u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine",
     u"Again",
     std::nullopt,
     {}},
    {"comment line", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine", u"Commented", std::nullopt, {}},
    {"value of a subkey not in its parent",
     u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine",
     u"Deep",
     std::nullopt,
     {}},
    {"subkey", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine\\Sub", u"Deep", 1, StringBytes(u"d")},
    {"parent key has no values", u"HKEY_LOCAL_MACHINE\\SOFTWARE", u"Exe", std::nullopt, {}},
    {"other root", u"HKEY_CURRENT_USER\\SOFTWARE\\Pine", u"Exe", std::nullopt, {}},
    {"root's own default", u"HKEY_CURRENT_USER", u"", 1, StringBytes(u"root default")},
};

TEST(RegistryStoreTest, FindsValuesOfAnExport) {
  for (std::size_t i = 0; i < std::size(kLookups); ++i) {
    const LookupRow& row = kLookups[i];
    SCOPED_TRACE(::testing::Message() << "row " << i << ": " << row.what);
    const auto found = FindRegistryValue(kExport, row.key, row.value);
    // Presence is compared first, because the lines below dereference both optionals. A mismatch
    // ends the whole test, so the rows after it are not run.
    ASSERT_EQ(found.has_value(), row.type.has_value());
    if (!found) continue;
    EXPECT_EQ(found->type, *row.type);
    EXPECT_EQ(found->data, row.data);
  }
}

TEST(RegistryStoreTest, ReadsAUtf16Export) {
  const std::string content = Utf16Le(
      u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\松]\r\n"
      u"\"Exe\"=\"D:\\\\游戏\\\\pine.exe\"\r\n");
  // The name is asked for as "exe" while the file has "Exe", so case is ignored in a UTF-16 file
  // too.
  const auto found = FindRegistryValue(content, u"HKEY_CURRENT_USER\\Software\\松", u"exe");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data, StringBytes(u"D:\\游戏\\pine.exe"));
}

TEST(RegistryStoreTest, MalformedLinesAreSkipped) {
  // Each line breaks one rule of the syntax: 123456789 has nine digits where a dword takes at most
  // eight, and 100 has three where a byte takes one or two. The name V is kept wherever the line
  // can still carry it, so that a lenient parse would show up as a found value.
  const char* const kBad[] = {
      "\"V\"=\"unterminated\r\n",
      "\"V\"=dword:xyz\r\n",
      "\"V\"=dword:123456789\r\n",
      "\"V\"=hex:4g,00\r\n",
      "\"V\"=hex:100\r\n",
      "\"V\"=hex(:00\r\n",
      "\"V\"=hex:41,,\r\n",  // one comma may end a list, not two
      "\"V\"=hex:,\r\n",
      "\"V\"=\"a\" trailing\r\n",
      "\"V\"\r\n",
      "\"V=\"x\"\r\n",
      "V=\"x\"\r\n",
      "\"V\"=other:00\r\n",
      "\"V\"=hex:41,\\",  // a continuation that the end of the file cuts
  };
  for (const char* line : kBad) {
    SCOPED_TRACE(line);
    // The bad line stands alone under a good header, so nothing but that line could supply V. It
    // comes last in the file, which lets the entry without a line end test a continuation cut off
    // by the end.
    const std::string content = std::string(REG5 "[HKEY_CURRENT_USER\\K]\r\n") + line;
    EXPECT_FALSE(FindRegistryValue(content, u"HKEY_CURRENT_USER\\K", u"V"));
  }
  // A bad line does not hide a good one, nor does a header without its ']' open a key.
  EXPECT_TRUE(FindRegistryValue(REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:zz\n\"V\"=dword:1\n",
                                u"HKEY_CURRENT_USER\\K", u"V"));
  // With the header not understood, K is never opened and the well-formed value below it belongs
  // to no key.
  EXPECT_FALSE(FindRegistryValue(REG5 "[HKEY_CURRENT_USER\\K\n\"V\"=\"x\"\n",
                                 u"HKEY_CURRENT_USER\\K", u"V"));
  // A '-' after the bracket marks a key to be removed in the .reg format, so the header does not
  // open K for the value below it.
  EXPECT_FALSE(FindRegistryValue(REG5 "[-HKEY_CURRENT_USER\\K]\n\"V\"=\"x\"\n",
                                 u"HKEY_CURRENT_USER\\K", u"V"));
}

// A hex list that ends in ",\" goes on on the next line, whatever that line looks like, and
// whichever value is looked up: a line swallowed by one value is never another value or key.
TEST(RegistryStoreTest, ContinuationLinesBelongToTheirListWhateverIsLookedUp) {
  // "Tail" ends in a comma and a backslash, so it takes the Hidden header as its next line: Hidden
  // never opens, and Tail itself is dropped because that text is not hex. "Blob" swallows the
  // "Exe" line of K in the same way. "Pair" is the well-formed case and gives 41 42, after which
  // "Next" is read as usual.
  const char kFile[] = REG5
      "[HKEY_CURRENT_USER\\Other]\r\n"
      "\"Tail\"=hex:01,\\\r\n"
      "[HKEY_CURRENT_USER\\Hidden]\r\n"
      "\"Exe\"=\"hidden\"\r\n"
      "[HKEY_CURRENT_USER\\K]\r\n"
      "\"Blob\"=hex:41,\\\r\n"
      "\"Exe\"=\"planted\"\r\n"
      "\"Pair\"=hex:41,\\\r\n"
      "  42\r\n"
      "\"Next\"=\"n\"\r\n";
  struct Row {
    const char16_t* key;
    const char16_t* value;
    // nullopt: the value must not be found.
    std::optional<Bytes> data;
  };
  const Row kRows[] = {
      {u"HKEY_CURRENT_USER\\K", u"Exe", std::nullopt},
      {u"HKEY_CURRENT_USER\\K", u"Blob", std::nullopt},
      {u"HKEY_CURRENT_USER\\K", u"Pair", Bytes{0x41, 0x42}},
      {u"HKEY_CURRENT_USER\\K", u"Next", StringBytes(u"n")},
      {u"HKEY_CURRENT_USER\\Hidden", u"Exe", std::nullopt},
      {u"HKEY_CURRENT_USER\\Other", u"Tail", std::nullopt},
  };
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    SCOPED_TRACE(::testing::Message() << "row " << i);
    const auto found = FindRegistryValue(kFile, row.key, row.value);
    ASSERT_EQ(found.has_value(), row.data.has_value());
    if (found) {
      EXPECT_EQ(found->data, *row.data);
    }
  }
}

TEST(RegistryStoreTest, SurvivesGarbage) {
  std::string garbage(256 * 1024, '\0');
  // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps modulo 2^32 by definition.
  std::uint32_t state = 12345;
  for (char& byte : garbage) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23 of the state, because the lowest bits of such a generator repeat after a
    // short cycle. The first byte comes out as 0xDC.
    byte = static_cast<char>(state >> 16);
  }
  for (const std::string& content :
       {std::string(), garbage, std::string("[").append(garbage), std::string(1 << 20, '['),
        std::string("[HKEY_CURRENT_USER]\n\"V\"=hex:").append(1 << 20, ',')}) {
    EXPECT_FALSE(FindRegistryValue(content, u"HKEY_CURRENT_USER", u"V"));
  }
}

// The first byte of the value `name` of HKEY_CURRENT_USER\K in the store; 0 when not found.
std::uint8_t FirstByteOf(const char16_t* name) {
  // Room for one dword, stored low byte first, so data[0] is the whole number for values up to
  // 255. A stored 0 would look the same as a missing value, which is why the tests here store
  // other numbers.
  std::uint8_t data[4] = {};
  std::uint32_t size = 4;
  return posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"K", name, data, &size) ? data[0]
                                                                                       : 0;
}

class RegistryFileTest : public testing::HostTest {
 protected:
  // The chosen file and the environment variable belong to the process and outlive the fixture.
  // Without this reset, a later test would read the store that this one chose instead of
  // registry.reg in its own host directory.
  ~RegistryFileTest() override {
    SetRegistryFile({});
    unsetenv("DURVEX_REGISTRY");
  }
};

// An install record in a file as the editor exports it (UTF-16 with a mark, CR LF, long hex
// data wrapped with two spaces), with comments that a developer added after values.
TEST_F(RegistryFileTest, FindsAnInstallRecordInAnExportWithComments) {
  // The header ends in a backslash before its ']', yet the lookups below name the key without one.
  // The wrapped hex list has a comment after its last byte, and the string has one after its
  // closing quote; neither may become part of the data.
  WriteFile("registry.reg",
            Utf16Le(u"Windows Registry Editor Version 5.00\r\n"
                    u"\r\n"
                    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pine\\]\r\n"
                    u"\"Path\"=hex(2):25,00,50,00,72,00,6f,00,67,00,72,00,61,00,6d,00,46,00,69,00,"
                    u"6c,00,\\\r\n"
                    u"  65,00,73,00,25,00,00,00 ; where setup put it\r\n"
                    u"\"Exe\"=\"C:\\\\Games\\\\Pine\\\\pine.exe\" ; installed by setup\r\n"
                    u"\r\n"));
  char16_t exe[260] = {};
  // Room in bytes, one unit less than the array holds: 518 of 520. The last unit stays zero, so
  // the text is terminated whatever the call writes.
  std::uint32_t size = 259 * 2;
  ASSERT_TRUE(
      posix::ReadRegistryValue(RegistryRoot::kLocalMachine, u"SOFTWARE\\Pine", u"Exe", exe, &size));
  EXPECT_EQ(std::u16string(exe), u"C:\\Games\\Pine\\pine.exe");
  char16_t path[260] = {};
  // The size is an output as well as an input, so it is set again before the next call.
  size = 259 * 2;
  ASSERT_TRUE(posix::ReadRegistryValue(RegistryRoot::kLocalMachine, u"SOFTWARE\\Pine", u"Path",
                                       path, &size));
  // The variable comes back as written: the lookup does not expand it.
  EXPECT_EQ(std::u16string(path), u"%ProgramFiles%");
  EXPECT_TRUE(host.log().lines().empty());
}

TEST_F(RegistryFileTest, DataMustFitTheRoomGiven) {
  // With the terminator, 258 units take 259 * 2 = 518 bytes and fit the room exactly, while 259
  // units take 520 and are two bytes too long.
  const std::u16string text258(258, u'x'), text259(259, u'y');
  const std::string data258(258, 'x'), data259(259, 'y');
  WriteFile("registry.reg", REG5 "[HKEY_CURRENT_USER\\Software\\Pine]\n\"A\"=\"" + data258 +
                                "\"\n\"B\"=\"" + data259 + "\"\n");
  std::vector<char16_t> buffer(260, 0);
  std::uint32_t size = 518;
  ASSERT_TRUE(posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"Software\\Pine", u"A",
                                       buffer.data(), &size));
  EXPECT_EQ(size, 518u);
  EXPECT_EQ(std::u16string(buffer.data()), text258);

  // The filler shows that a refused read leaves the buffer untouched, with no cut text in it.
  std::fill(buffer.begin(), buffer.end(), u'#');
  size = 518;
  EXPECT_FALSE(posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"Software\\Pine", u"B",
                                        buffer.data(), &size));
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.end()), std::u16string(260, u'#'));

  // Without a buffer, the size alone.
  size = 0;
  EXPECT_TRUE(posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"Software\\Pine", u"B", nullptr,
                                       &size));
  // The full need, terminator included: (259 + 1) * 2. A caller can ask for this first and then
  // allocate.
  EXPECT_EQ(size, 520u);
  EXPECT_FALSE(posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"Software\\Pine", u"B",
                                        nullptr, nullptr));
}

TEST_F(RegistryFileTest, RootsAndTheEmptySubKey) {
  WriteFile("registry.reg", REG5
            "[HKEY_CLASSES_ROOT\\K]\n@=dword:1\n[HKEY_LOCAL_MACHINE\\K]\n@=dword:2\n"
            "[HKEY_USERS\\K]\n@=dword:3\n[HKEY_CURRENT_CONFIG\\K]\n@=dword:4\n"
            "[HKEY_CURRENT_USER\\K]\n@=dword:5\n[HKEY_CURRENT_USER]\n@=dword:6\n");
  // Each root has its own number under the same subkey name, so a root mapped to the wrong name in
  // the file would give another root's number.
  const std::pair<RegistryRoot, std::uint8_t> kRoots[] = {{RegistryRoot::kClassesRoot, 1},
                                                          {RegistryRoot::kLocalMachine, 2},
                                                          {RegistryRoot::kUsers, 3},
                                                          {RegistryRoot::kCurrentConfig, 4},
                                                          {RegistryRoot::kCurrentUser, 5}};
  for (const auto& [root, expected] : kRoots) {
    std::uint8_t data[4] = {};
    std::uint32_t size = 4;
    // A null value name asks for the key's default value, the "@" line; the empty name used
    // further down does the same. The subkey is given as "k" against "K" in the file.
    ASSERT_TRUE(posix::ReadRegistryValue(root, u"k", nullptr, data, &size)) << int(expected);
    EXPECT_EQ(data[0], expected);
  }
  std::uint8_t data[4] = {};
  std::uint32_t size = 4;
  // An empty subkey means the root itself, so the answer is the 6 under [HKEY_CURRENT_USER] and
  // not the 5 under its subkey K.
  ASSERT_TRUE(posix::ReadRegistryValue(RegistryRoot::kCurrentUser, u"", u"", data, &size));
  EXPECT_EQ(data[0], 6);
}

// Three files hold different numbers, so the number read tells which file answered. The order is
// the embedder's setting, then DURVEX_REGISTRY, then registry.reg in the host directory.
TEST_F(RegistryFileTest, TheStoreIsChosenByTheEmbedderAndReadOnEachLookup) {
  const auto read = [] { return FirstByteOf(u"V"); };
  WriteFile("registry.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:1\n");
  WriteFile("other.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:2\n");
  WriteFile("set.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:3\n");
  EXPECT_EQ(read(), 1) << "registry.reg in the host directory";

  setenv("DURVEX_REGISTRY", (hostDir() / "other.reg").c_str(), 1);
  EXPECT_EQ(read(), 2) << "the environment";

  // The variable still names other.reg here, so reading 3 shows that the setting goes before it.
  SetRegistryFile((hostDir() / "set.reg").string());
  EXPECT_EQ(read(), 3) << "the embedder's setting";
  WriteFile("set.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:4\n");
  EXPECT_EQ(read(), 4) << "a rewrite";

  SetRegistryFile({});
  // Set but empty counts as not set: the lookup falls back to registry.reg instead of trying a
  // file without a name.
  setenv("DURVEX_REGISTRY", "", 1);
  EXPECT_EQ(read(), 1) << "an empty variable";
  std::filesystem::remove(hostDir() / "registry.reg");
  EXPECT_EQ(read(), 0) << "no store";
}

// Every line skipped and every value dropped, named by its line: CR LF, LF and a lone CR each
// end one.
TEST_F(RegistryFileTest, NamesEachLineNotUnderstood) {
  const std::string file = (hostDir() / "problems.reg").string();
  {
    // Binary mode keeps the mixed line ends as written. The block closes the stream, so the
    // content is on disk before the file is read back.
    std::ofstream out(file, std::ios::binary);
    out << REG5
        "\r\n"
        "\"Early\"=\"x\"\n"
        "[HKEY_CURRENT_USER\\K]\r"
        "\"A\"=\"x\" junk\r\n"
        "garbage\n"
        "\"B\"=hex:41,\\\n"
        "  ; a comment inside\n"
        "  42,4g\n"
        "@=dword:\n"
        "[HKCU\\K]\n"
        "[HKEY_CURRENT_USER\\K\n"
        "\"C\"=\"a\\0\"\n";
  }
  const auto lines = RegistryFileProblems(file);
  ASSERT_TRUE(lines);
  const std::vector<std::string> expected = {
      file +
          ":3: value \"Early\" dropped: it stands in no key (no key header before it, or one "
          "that was not understood)",
      file + ":5: value \"A\" dropped: text after the string's closing quote",
      file + ":6: line skipped: not a key header, a value or a comment",
      file + ":9: value \"B\" dropped: a byte that is not one or two hex digits",
      file + ":10: value @ dropped: dword data that is not one to eight hex digits",
      file +
          ":11: line skipped: a key header that does not begin with a root key such as "
          "HKEY_CURRENT_USER; the values after it are dropped",
      file + ":12: line skipped: a key header without its closing ']'",
      file + ":13: value \"C\" dropped: a string that holds \\0",
  };
  EXPECT_EQ(*lines, expected);

  // A file with a wrong first line says so once, whatever follows.
  {
    // Opening the stream again empties the file, so none of the earlier lines remain.
    std::ofstream out(file, std::ios::binary);
    out << "REGEDIT5\n[HKEY_CURRENT_USER\\K]\ngarbage\n\"V\"=hex:41\\\n";
  }
  EXPECT_EQ(
      RegistryFileProblems(file),
      std::vector<std::string>{
          file + ":1: not a registry file: the first line is neither \"Windows Registry Editor "
                 "Version 5.00\" nor \"REGEDIT4\"; nothing is read from it"});
  std::filesystem::remove(file);
  // A file that is not there gives no list at all, which differs from the empty list of a file
  // without problems.
  EXPECT_FALSE(RegistryFileProblems(file));
}

// The store hands the problems of each content up once, for its caller to write to the host
// log (the locator does), and calls no host service itself.
TEST_F(RegistryFileTest, ProblemsAreHandedUpOnceForEachContent) {
  // W stands after the bad line for V in the same key, so each read also shows that a dropped
  // value does not hide the next one.
  const auto read = [] { return FirstByteOf(u"W"); };
  const std::string file = (hostDir() / "registry.reg").string();
  // Taking empties what the store has gathered, so a second call without new content gives
  // nothing.
  const auto taken = [] {
    std::vector<std::string> lines;
    for (const std::u16string& line : TakeRegistryProblems())
      lines.push_back(support::ToUtf8(line));
    return lines;
  };
  const std::string backslash =
      file +
      ":3: value \"V\" dropped: a backslash straight after a byte; a list goes on only "
      "after a comma";
  using Lines = std::vector<std::string>;
  WriteFile("registry.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=hex:41\\\n\"W\"=dword:1\n");
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(taken(), Lines{backslash});
  EXPECT_EQ(taken(), Lines{}) << "taken already";
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(taken(), Lines{}) << "the same bytes again";

  WriteFile("registry.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=hex:41\\\n\"W\"=dword:2\nx\n");
  EXPECT_EQ(read(), 2);
  EXPECT_EQ(read(), 2);
  EXPECT_EQ(taken(), (Lines{backslash, file + ":5: line skipped: not a key header, a value or a "
                                              "comment"}))
      << "the lines of the content parsed last, not taken before";

  const std::string content = ReadFile("registry.reg");
  std::filesystem::remove(hostDir() / "registry.reg");
  // This lookup has to happen while the file is gone: it is how the store notices the gap. Without
  // it the same bytes would count as already reported and the size check below would get 0.
  EXPECT_EQ(read(), 0);
  WriteFile("registry.reg", content);
  EXPECT_EQ(read(), 2);
  EXPECT_EQ(taken().size(), 2u) << "a store that comes back is reported again";
  EXPECT_TRUE(host.log().lines().empty()) << "the store writes to no log";
}

// Many lines of junk give ten lines and one that counts the rest, to the host log and
// to the lobby alike.
TEST_F(RegistryFileTest, OnlyTheFirstProblemsAreNamed) {
  const std::string file = (hostDir() / "registry.reg").string();
  struct Row {
    const char* what;
    std::size_t junk;
    std::vector<std::string> last;  // the lines after the first ten
  };
  // The count in the extra line is the junk less the ten named: 200000 - 10 = 199990. With eleven
  // lines the wording turns to the singular.
  const Row rows[] = {
      {"ten", 10, {}},
      {"eleven",
       11,
       {file + ": 1 more line skipped or value dropped; only the first 10 are named"}},
      {"two hundred thousand",
       200'000,
       {file + ": 199990 more lines skipped or values dropped; only the first 10 are named"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string content = REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:1\n";
    for (std::size_t i = 0; i < row.junk; ++i)
      content += "x\n";
    WriteFile("registry.reg", content);
    const auto lines = RegistryFileProblems(file);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 10 + row.last.size());
    EXPECT_EQ(lines->front(), file + ":4: line skipped: not a key header, a value or a comment");
    EXPECT_EQ(lines->at(9), file + ":13: line skipped: not a key header, a value or a comment");
    EXPECT_EQ(std::vector<std::string>(lines->begin() + 10, lines->end()), row.last);
    // The lookup must come before the next line, since it makes the store read registry.reg and
    // gather the problems to be taken.
    EXPECT_EQ(FirstByteOf(u"V"), 1);
    EXPECT_EQ(TakeRegistryProblems().size(), lines->size());
  }
}

// The parse is kept between lookups, yet a rewrite that keeps the size and the modification
// time is seen at once.
TEST_F(RegistryFileTest, ARewriteWithTheSameSizeAndTimeIsSeen) {
  const auto read = [] { return FirstByteOf(u"V"); };
  const std::filesystem::path file = hostDir() / "registry.reg";
  WriteFile("registry.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:1\n");
  const auto time = std::filesystem::last_write_time(file);
  EXPECT_EQ(read(), 1);
  EXPECT_EQ(read(), 1);
  WriteFile("registry.reg", REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:2\n");
  // Puts the old time back after the rewrite. One digit replaced another, so size and time both
  // match the first file and only the bytes tell them apart.
  std::filesystem::last_write_time(file, time);
  EXPECT_EQ(read(), 2);
  EXPECT_EQ(read(), 2);
}

// A store whose bytes and parse take more than 64 KiB together is read and parsed at each
// lookup, and nothing of it is kept between lookups; it answers, and is reported once for each
// content, as a small one is.
TEST_F(RegistryFileTest, OnlyASmallStoreIsKeptBetweenLookups) {
  const auto read = [] { return FirstByteOf(u"V"); };
  // The value V, a line not understood, and `padding` bytes of comments or of short values.
  const auto store = [](int value, std::size_t padding, bool values) {
    std::string text =
        std::string(REG5 "[HKEY_CURRENT_USER\\K]\n\"V\"=dword:") + std::to_string(value) + "\nx\n";
    // Each added line is 12 bytes, as the names keep six digits. The loop stops with the text
    // below `padding`, so the subtraction in the return cannot wrap; 12 KiB of padding gives about
    // a thousand values.
    for (std::size_t n = 0; values && text.size() + 16 <= padding; ++n)
      text += "\"" + std::to_string(100000 + n) + "\"=\"\"\n";
    // Fills up to padding + 60 bytes and adds a line end. Stores with the same padding and a
    // one-digit value therefore have the same size, and the run of ';' reads as a comment, leaving
    // "x" as the one problem.
    return text + std::string(padding + 60 - text.size(), ';') + "\n";
  };
  const std::size_t limit = kKeptRegistryBytes;
  struct Row {
    const char* what;
    std::size_t padding;
    bool values;  // short values, whose parse takes more than their bytes
    bool kept;
  };
  // With values, some 12 KiB of text is enough to pass the limit, because the parse counts too.
  // The row at `limit` is 61 bytes over it by its text alone.
  const Row rows[] = {{"small", 4096, false, true},
                      {"a parse that takes more than its bytes", 12 * 1024, true, false},
                      {"bytes that fit alone", limit / 2, false, true},
                      {"bytes past the limit", limit, false, false},
                      {"large", 4 * limit, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    WriteFile("registry.reg", store(1, row.padding, row.values));
    const std::size_t size = std::filesystem::file_size(hostDir() / "registry.reg");
    EXPECT_EQ(read(), 1);
    // The second read is answered from the kept parse or by parsing again, depending on the row;
    // either way the problem must not be gathered twice.
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(TakeRegistryProblems().size(), 1u) << "reported once";
    if (row.kept) {
      // The kept total counts the file's bytes plus their parse, so it cannot be less than the
      // file's size.
      EXPECT_GE(KeptRegistryBytes(), size) << "its bytes and their parse";
    } else {
      EXPECT_EQ(KeptRegistryBytes(), 0u);
    }
    EXPECT_LE(KeptRegistryBytes(), limit);
    WriteFile("registry.reg", store(2, row.padding, row.values));
    EXPECT_EQ(read(), 2) << "a rewrite of the same size";
    EXPECT_EQ(TakeRegistryProblems().size(), 1u) << "the new content reported";
  }
}

}  // namespace
}  // namespace durvex::platform::posix
