// The POSIX snapshot over time and in memory: it holds the file as it was opened, the next one
// sees the file as it is then whatever its size and times say, and it holds at most twice the
// file's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "platform/posix/profile_reader.h"
#include "platform/posix/profile_scan.h"
#include "platform/posix/profile_snapshot.h"
#include "platform/profile_file.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

class ProfileSnapshotTest : public testing::HostTest {
 protected:
  std::u16string PathOf(const std::string& name) const {
    return HostDir() + u"/" + support::FromUtf8(name);
  }
  std::u16string Value(const ProfileFile& file, const char16_t* key) const {
    char16_t buffer[64];
    file.ReadString(u"Public", key, u"-", buffer, 64);
    return buffer;
  }
};

TEST_F(ProfileSnapshotTest, AFileThatChangesWhileASnapshotIsOpenChangesNothingInIt) {
  WriteFile("Pine.cfg", "[Public]\nK=old\n");
  const std::u16string path = PathOf("Pine.cfg");
  const ProfileFile file(path.c_str());
  // The file grows; then it is rewritten larger with another value.
  WriteFile("Pine.cfg", "[Public]\nK=old\nAdded=1\n");
  EXPECT_EQ(Value(file, u"Added"), u"-");
  WriteFile("Pine.cfg", "[Public]\nK=newer and longer\nAdded=1\n" + std::string(70000, '\n'));
  EXPECT_EQ(Value(file, u"K"), u"old");
  EXPECT_EQ(file.ReadInt(u"Public", u"Added", 5), 5u);
  // A single read meanwhile sees the file as it is.
  EXPECT_EQ(ReadProfileInt(u"Public", u"Added", 5, path.c_str()), 1u);
  EXPECT_EQ(Value(file, u"K"), u"old");
}

TEST_F(ProfileSnapshotTest, ARewriteOfTheSameSizeAndTimesIsSeenByTheNextSnapshot) {
  WriteFile("Pine.cfg", "[Public]\nK=old\nN=1\n");
  const std::string native = (hostDir() / "Pine.cfg").string();
  struct stat before {};
  ASSERT_EQ(stat(native.c_str(), &before), 0);
  const std::u16string path = PathOf("Pine.cfg");
  {
    const ProfileFile file(path.c_str());
    EXPECT_EQ(Value(file, u"K"), u"old");
  }
  WriteFile("Pine.cfg", "[Public]\nK=new\nN=2\n");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
  struct stat after {};
  ASSERT_EQ(stat(native.c_str(), &after), 0);
  ASSERT_EQ(after.st_size, before.st_size);
  ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  const ProfileFile file(path.c_str());
  EXPECT_EQ(Value(file, u"K"), u"new");
  EXPECT_EQ(file.ReadInt(u"Public", u"N", 0), 2u);
}

// What a snapshot made without a room kept from earlier ones holds: the kept room goes to a
// first snapshot, the second one is made afresh.
std::size_t HeldWhenFresh(const std::u16string& path, bool& indexed) {
  ProfileSnapshot* first = posix::OpenProfileSnapshot(path.c_str());
  ProfileSnapshot* fresh = posix::OpenProfileSnapshot(path.c_str());
  const std::size_t held = fresh->heldBytes();
  indexed = fresh->index.indexed();
  posix::CloseProfileSnapshot(fresh);
  posix::CloseProfileSnapshot(first);
  return held;
}

// Every file is indexed, and the index is bounded by the file: lines of URLs take a little
// room beside the file's bytes, the shortest lines at most 16 times their bytes.
TEST_F(ProfileSnapshotTest, ASnapshotIsIndexedInRoomBoundedByTheFile) {
  std::string urls = "[Public]\r\nTopKey=Software\\Pine\r\nIfDown=1\r\n";
  for (int n = 1; n <= 512; ++n)
    urls += "DownURL" + std::to_string(n) + "=http://mirror.example/games/pine/" +
            std::string(40, 'p') + ".exe\r\n";
  std::string large = "[Other]\r\n";
  while (large.size() < (1u << 20))
    large += "Key" + std::to_string(large.size()) + "=" + std::string(60, 'v') + "\r\n";
  std::string tinyLines = "[Public]\n";
  for (int n = 0; tinyLines.size() < 100000; ++n) {
    const std::string number = std::to_string(n);
    tinyLines += "k" + number + "\n";
  }
  // Names of two bytes, as many as there are: lines of three.
  std::string shortest = "[P]\n";
  for (char a = '0'; a <= 'z'; ++a) {
    for (char b = '0'; b <= 'z'; ++b)
      shortest += std::string{a, b, '\n'};
  }
  const struct {
    const char* name;
    std::string content;
    double indexPerByte;  // the most room of the index for each byte of the file
  } kFiles[] = {
      {"urls.cfg", urls, 1},
      {"large.cfg", large, 1},
      {"tiny-lines.cfg", tinyLines, 8},
      {"shortest.cfg", shortest, 16},
      {"small.cfg", "[Public]\nK=v\n", 64},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    WriteFile(file.name, file.content);
    bool indexed = false;
    const std::size_t held = HeldWhenFresh(PathOf(file.name), indexed);
    EXPECT_TRUE(indexed);
    EXPECT_LE(held, static_cast<std::size_t>(static_cast<double>(file.content.size()) *
                                             (1 + file.indexPerByte)) +
                        64);
  }

  // After a large file, the room kept for the next snapshot fits the next file.
  WriteFile("urls.cfg", urls);
  {
    // The first takes the kept room, the second makes one: that of the large file is kept.
    ProfileSnapshot* first = posix::OpenProfileSnapshot(PathOf("urls.cfg").c_str());
    posix::CloseProfileSnapshot(posix::OpenProfileSnapshot(PathOf("large.cfg").c_str()));
    posix::CloseProfileSnapshot(first);
    ProfileSnapshot* snapshot = posix::OpenProfileSnapshot(PathOf("urls.cfg").c_str());
    EXPECT_LE(snapshot->heldBytes(), 2 * urls.size() + 64 * 1024);
    posix::CloseProfileSnapshot(snapshot);
  }
}

// Lines far shorter than the index guesses: its table grows many times over while it is made.
TEST(ProfileIndexTest, AnIndexThatGrowsAnswersAsTheScan) {
  std::string content = "[Public]\n";
  for (int n = 0; n < 5000; ++n) {
    const std::string key = std::to_string(n % 4000), value = std::to_string(n);
    content += "k" + key + "=" + value + "\n";
  }
  content += "[Other]\nk1=other\n[public]\nk2=second\n";
  FileBytes file;
  file.Assign(content);
  const ProfileText text = ResolveText(file);
  ProfileIndex index;
  index.Build(text);
  ASSERT_TRUE(index.indexed());
  for (int n = 0; n < 4100; n += 7) {
    const std::u16string number = support::FromUtf8(std::to_string(n)), key = u"K" + number;
    SCOPED_TRACE(n);
    EXPECT_EQ(index.Int(u"public", key.c_str(), -1), ProfileInt(text, u"public", key.c_str(), -1));
    EXPECT_EQ(index.Int(u"Other", key.c_str(), -1), ProfileInt(text, u"Other", key.c_str(), -1));
  }
}

// A snapshot's memory goes back when it is given back, but for a small snapshot's that the
// next one reuses: with the single reads' room, no more than the small room is kept.
// A read's key is folded and hashed once: it must meet the file's names as the names' own
// comparison and hash do, in UTF-8 and in UTF-16 files, up to the words it keeps and past them.
TEST(ProfileIndexTest, AFoldedKeyMeetsNamesAsTheirComparisonAndHashDo) {
  const std::string long64(63, 'q'), long65(64, 'q');
  struct {
    std::string inFile;  // UTF-8
    std::u16string key;
    bool same;
  } const kCases[] = {
      {"DownURL12", u"downurl12", true},
      {"DownURL12", u"DownURL13", false},
      {"DownURL1", u"DownURL12", false},
      {"", u"", true},
      {"Q", u"q", true},
      {"[]=@`{", u"[]=@`{", true},
      {"@", u"`", false},  // next to the letters, not folded to them
      {long64 + "Z", support::FromUtf8(long64 + "z"), true},
      {long64 + "Z", support::FromUtf8(long64 + "y"), false},
      {long65 + "Z", support::FromUtf8(long65 + "z"), true},
      {long65 + "Z", support::FromUtf8(long65 + "y"), false},
      {"Q" + long65, support::FromUtf8("x" + long65), false},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", true},
      {"\xC3\x89t\xC3\xA9", u"\u00E9t\u00E9", false},  // only ASCII letters fold
      {"ab\xC3\xA9", u"abcd", false},                  // as many bytes as the key's units
      {"abcdefg\xC3\xA9", u"abcdefgh\u00E9", false},
  };
  for (const std::uint64_t key : {std::uint64_t{0x5EED5EED5EED5EEDu}, ProcessHashKey()}) {
    for (const auto& c : kCases) {
      const profile::FoldedName folded(c.key, key);
      const std::u16string wide = support::FromUtf8(c.inFile);
      EXPECT_EQ(folded.Is(std::string_view(c.inFile)), c.same) << c.inFile;
      EXPECT_EQ(folded.Is(std::u16string_view(wide)), c.same) << c.inFile;
      EXPECT_EQ(folded.hash(), profile::NameHash(std::u16string_view(c.key), key)) << c.inFile;
      if (c.same) {
        EXPECT_EQ(folded.hash(), profile::NameHash(std::string_view(c.inFile), key)) << c.inFile;
      }
    }
  }
}

TEST_F(ProfileSnapshotTest, OnlyASmallSnapshotIsKeptForTheNext) {
  std::string large = "[Public]\r\n";
  while (large.size() < (1u << 20))
    large += "Key" + std::to_string(large.size()) + "=" + std::string(60, 'v') + "\r\n";
  WriteFile("large.cfg", large);
  WriteFile("small.cfg", "[Public]\r\nK=v\r\n");
  const std::u16string large16 = PathOf("large.cfg");
  for (const char* name : {"large.cfg", "small.cfg", "large.cfg", "small.cfg"}) {
    SCOPED_TRACE(name);
    posix::CloseProfileSnapshot(posix::OpenProfileSnapshot(PathOf(name).c_str()));
    // A single read of the large file's first key keeps its first piece's room.
    EXPECT_EQ(ReadProfileInt(u"Public", u"Key10", 0, large16.c_str()), 0u);
    EXPECT_LE(posix::KeptSnapshotBytes() + posix::KeptReadBytes(), posix::kKeptProfileBytes);
  }
}

// Names of 16 ASCII letters that all share one hash under `key`: the hash's state after the
// first eight is made to lead, through the second eight, to one and the same state.
std::vector<std::string> CollidingNames(std::uint64_t key, std::size_t count) {
  constexpr std::uint64_t kMultiplier = 0xFF51AFD7ED558CCDu;
  std::uint64_t inverse = kMultiplier;  // the multiplier's inverse modulo 2^64, by Newton's steps
  for (int i = 0; i < 6; ++i)
    inverse *= 2 - kMultiplier * inverse;
  const std::uint64_t target = 0x0123456789ABCDEFu;
  // The word that, mixed into a state, gives the target: state ^ word = unshift(target) / M.
  const std::uint64_t beforeTarget = (target ^ target >> 32) * inverse;
  const auto usable = [](std::uint64_t word) {
    for (int b = 0; b < 8; ++b) {
      const auto c = static_cast<unsigned char>(word >> (8 * b));
      if (c < 0x21 || c > 0x7E || (c >= 'A' && c <= 'Z') || c == '=') return false;
    }
    return true;
  };
  std::vector<std::string> names;
  for (std::uint64_t n = 0; names.size() < count; ++n) {
    char first[8];
    for (int i = 0; i < 8; ++i)
      first[i] = static_cast<char>('a' + (n >> (3 * i)) % 8);
    std::uint64_t word = 0;
    std::memcpy(&word, first, 8);
    const std::uint64_t second = profile::HashStep(key ^ 16, word) ^ beforeTarget;
    if (!usable(second)) continue;
    std::string name(first, 8);
    name.append(reinterpret_cast<const char*>(&second), 8);
    names.push_back(name);
  }
  return names;
}

// Names that share one hash make the index's probes long: past a bound the index is given up
// and the reads scan the text, answering alike. Under the process's own key the same names are
// hashed apart.
TEST(ProfileIndexTest, NamesThatShareAHashAnswerAsTheScan) {
  constexpr std::uint64_t kKnownKey = 0x5EED5EED5EED5EEDu;
  const std::vector<std::string> names = CollidingNames(kKnownKey, 400);
  std::string content = "[Public]\n";
  for (std::size_t n = 0; n < names.size(); ++n)
    content += names[n] + "=" + std::to_string(n) + "\n";
  content += names[7] + "=again\n[Other]\n" + names[3] + "=other\n";
  const std::uint32_t shared = profile::NameHash(std::string_view(names[0]), kKnownKey);
  for (const std::string& name : names)
    ASSERT_EQ(profile::NameHash(std::string_view(name), kKnownKey), shared) << name;

  FileBytes file;
  file.Assign(content);
  const ProfileText text = ResolveText(file);
  struct {
    const char* name;
    std::uint64_t key;
    bool indexed;
  } const kKeys[] = {{"known key", kKnownKey, false}, {"process key", ProcessHashKey(), true}};
  for (const auto& row : kKeys) {
    SCOPED_TRACE(row.name);
    ProfileIndex index;
    index.Build(text, row.key);
    for (std::size_t n = 0; n < names.size(); n += 3) {
      const std::u16string key = support::FromUtf8(names[n]);
      SCOPED_TRACE(n);
      for (const char16_t* section : {u"Public", u"Other"})
        EXPECT_EQ(index.Int(section, key.c_str(), -1), ProfileInt(text, section, key.c_str(), -1));
    }
    // The keys are put in the table as the reads look for them: by now it is kept or given up.
    EXPECT_EQ(index.indexed(), row.indexed);
  }
}

}  // namespace
}  // namespace durvex::platform::posix
