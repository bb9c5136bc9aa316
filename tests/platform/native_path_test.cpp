// The native names of the module's paths: an ASCII path is narrowed in one pass that finds
// its end as it goes, in room of its own; any other path by the general conversion. Both
// follow the one rule: a fully qualified path (a leading '/', no ':') as UTF-8 with '\' read
// as '/', and any other path as no name at all.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/posix/native_path.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

// The rule, written out.
std::string Expected(std::u16string_view path) {
  if (path.empty() || path.front() != u'/' || path.find(u':') != std::u16string_view::npos)
    return "";
  std::string native = support::ToUtf8(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string NameOf(const char16_t* path) {
  const NativeName name(path);
  EXPECT_EQ(std::char_traits<char>::length(name.c_str()), name.size());
  return std::string(name.c_str(), name.size());
}

TEST(NativePathTest, NamesAFullyQualifiedPathOnly) {
  const struct {
    const char* what;
    const char16_t* path;
    const char* native;
  } rows[] = {
      {"no path", nullptr, ""},
      {"an empty path", u"", ""},
      {"a plain path", u"/tmp/game.ini", "/tmp/game.ini"},
      {"backslashes", u"/tmp\\Games\\Pine\\game.ini", "/tmp/Games/Pine/game.ini"},
      {"a leading backslash", u"\\tmp\\game.ini", ""},
      {"a relative path", u"tmp/game.ini", ""},
      {"a drive", u"C:\\Games\\game.ini", ""},
      {"a stream", u"/tmp/game.ini:stream", ""},
      {"a letter past ASCII", u"/tmp/Spiel/\u00e9.ini", "/tmp/Spiel/\xc3\xa9.ini"},
      {"Chinese, with backslashes", u"/tmp/\u6e38\u620f\\a.ini",
       "/tmp/\xe6\xb8\xb8\xe6\x88\x8f/a.ini"},
      {"a ':' after a letter past ASCII", u"/tmp/\u00e9:x", ""},
      {"a unit past 0x7FFF", u"/tmp/\ufffd/a", "/tmp/\xef\xbf\xbd/a"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(NameOf(row.path), row.native) << row.what;
    EXPECT_EQ(NativePath(row.path), row.native) << row.what;
  }
}

// Every length up to past a few blocks, at every alignment of its first unit, with its last
// unit a '\', a ':', a letter past ASCII, a unit past 0xFF or one past 0x7FFF, and units after
// the terminator that must count for nothing.
TEST(NativePathTest, EveryLengthAndAlignmentAgreesWithTheRule) {
  alignas(64) char16_t buffer[128];
  const char16_t lasts[] = {u'a',      u'\\',     u':',      u'\u00e9',
                            u'\u0100', u'\u3a5c', u'\u8000', u'\ufffd'};
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t length = 1; length <= 80; ++length) {
      for (const char16_t last : lasts) {
        std::u16string path(length, u'x');
        path[0] = u'/';
        for (std::size_t i = 3; i < length; i += 7)
          path[i] = u'\\';
        if (length > 1) path[length - 1] = last;
        std::fill(std::begin(buffer), std::end(buffer), u':');
        std::copy(path.begin(), path.end(), buffer + offset);
        buffer[offset + length] = 0;
        buffer[offset + length + 1] = u'\uffff';
        EXPECT_EQ(NameOf(buffer + offset), Expected(path))
            << "offset " << offset << ", length " << length << ", last " << int{last};
      }
    }
  }
}

// A path whose terminator is the last unit before a page that cannot be read: the scan takes
// in nothing of that page.
TEST(NativePathTest, APathAtTheEndOfAPageReadsNothingPastIt) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  auto* end = reinterpret_cast<char16_t*>(static_cast<char*>(pages) + page);
  for (std::size_t length = 1; length <= 40; ++length) {
    char16_t* path = end - length - 1;
    std::fill(path, end, u'p');
    path[0] = u'/';
    end[-1] = 0;
    EXPECT_EQ(NameOf(path), "/" + std::string(length - 1, 'p')) << "length " << length;
  }
  munmap(pages, 2 * page);
}

// Paths about the size of the room: those that fit it and those that do not name the same
// files.
TEST(NativePathTest, PathsAboutTheRoomsSizeAgreeWithTheRule) {
  for (std::size_t length = NativeName::kRoom - 20; length <= NativeName::kRoom + 20; ++length) {
    for (const char16_t last : {u'a', u':', u'\u00e9'}) {
      std::u16string path(length, u'd');
      path[0] = u'/';
      path[length / 2] = u'\\';
      path[length - 1] = last;
      EXPECT_EQ(NameOf(path.c_str()), Expected(path))
          << "length " << length << ", last " << int{last};
    }
  }
}

}  // namespace
}  // namespace durvex::platform::posix
