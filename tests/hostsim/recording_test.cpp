// The transcript's texts: quoted, '"' and '\' escaped, everything else as exact UTF-8 (a lone
// surrogate keeps its own three bytes), whether the text is ASCII or not, and wherever the
// first character beyond ASCII stands.
#include <gtest/gtest.h>

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/core/recorder.h"

namespace hostsim {
namespace {

struct QuoteCase {
  std::u16string text;
  std::string quoted;
};

const QuoteCase kQuoteCases[] = {
    {u"", "\"\""},
    {u"plain", "\"plain\""},
    {u"a\"b\\c", "\"a\\\"b\\\\c\""},
    {u"\"", "\"\\\"\""},
    {u"é", "\"\xC3\xA9\""},
    {u"\\é\"", "\"\\\\\xC3\xA9\\\"\""},
    {u"x\u4E2D\"y", "\"x\xE4\xB8\xAD\\\"y\""},
    {u"a\U0001F600b",
     "\"a\xF0\x9F\x98\x80"
     "b\""},
    {std::u16string(u"a") + char16_t{0xD83D} + u"\"", "\"a\xED\xA0\xBD\\\"\""},
    {std::u16string(1, char16_t{0xDC00}) + u"z", "\"\xED\xB0\x80z\""},
    {std::u16string(u"a\0b", 3), std::string("\"a\0b\"", 5)},
};

TEST(RecordingTest, QuotesEveryTextExactly) {
  Host host;
  for (const QuoteCase& row : kQuoteCases) {
    SCOPED_TRACE(row.quoted);
    EXPECT_EQ(Quote(row.text), row.quoted);
    EXPECT_EQ(host.recorder().Show(row.text), row.quoted);
  }
}

TEST(RecordingTest, CallsShowEachArgumentInItsForm) {
  Host host;
  int object = 0;
  const char16_t* none = nullptr;
  EXPECT_EQ(host.recorder().Call("Op", 7u, -3, u"t\"", none, "raw", std::string("s"),
                                 static_cast<const void*>(&object), static_cast<void*>(nullptr)),
            "Op(7, -3, \"t\\\"\", null, raw, s, object@1, null)");
  EXPECT_EQ(host.recorder().Name(&object, "other"), "object@1");
  EXPECT_EQ(host.recorder().Name(&host, "other"), "other@1");
  // Each kind counts its own, whichever was named last.
  int more[3] = {};
  EXPECT_EQ(host.recorder().Name(&more[0]), "object@2");
  EXPECT_EQ(host.recorder().Name(&more[1], "other"), "other@2");
  EXPECT_EQ(host.recorder().Name(&more[2]), "object@3");
}

}  // namespace
}  // namespace hostsim
