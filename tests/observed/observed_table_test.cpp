// The observed table: each operation asks the observer, runs, fails or pretends as the
// operation allows, and tells the observer what it answered.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/decision_input.h"
#include "platform/observed/observed_table.h"

namespace durvex::platform::observed {
namespace {

// What the observer was asked and told, and what it answers.
struct Watch {
  int answer = DURVEX_PLATFORM_RUN;
  std::vector<std::u16string> asked;  // "name(arguments) flags"
  std::vector<std::u16string> told;   // "name answer result"
  // Field by field: "name [argument|argument] value written mark", a null text as "(null)".
  std::vector<std::u16string> fields;

  // What `answer` replies, with its text, when the observer answers itself.
  std::uintptr_t replyValue = 0;
  std::u16string replyText;
  bool replyWrites = false;

  DurvexPlatformObserver Observer() {
    DurvexPlatformObserver observer{};
    observer.context = this;
    observer.before = &Before;
    observer.after = &After;
    observer.answer = &Answer;
    return observer;
  }

  static int Before(void* context, const DurvexPlatformCall* call) {
    auto& self = *static_cast<Watch*>(context);
    self.asked.push_back(std::u16string(call->operation) + u"(" + call->arguments + u") " +
                         char16_t(u'0' + call->flags));
    return self.answer;
  }
  static void After(void* context, const DurvexPlatformCall* call,
                    const DurvexPlatformResult* result) {
    auto& self = *static_cast<Watch*>(context);
    self.told.push_back(std::u16string(call->operation) + u" " + char16_t(u'0' + result->answer) +
                        u" " + result->text);
    std::u16string fields = std::u16string(call->operation) + u" [";
    for (unsigned i = 0; i < call->argumentCount; ++i) {
      const char16_t* value = call->argumentValues[i];
      fields.append(i > 0 ? u"|" : u"").append(value != nullptr ? value : u"(null)");
    }
    fields += u"] " + std::u16string(result->value) + u" " +
              (result->written != nullptr ? result->written : u"(none)") + u" " +
              (call->decisionInput != nullptr ? call->decisionInput : u"(none)");
    self.fields.push_back(fields);
  }
  static void Answer(void* context, const DurvexPlatformCall*, DurvexPlatformReply* reply) {
    auto& self = *static_cast<Watch*>(context);
    reply->value = self.replyValue;
    reply->written = self.replyWrites ? self.replyText.c_str() : nullptr;
  }
};

// A backend whose every operation succeeds and notes that it ran.
struct FakeSystem {
  std::vector<std::string> ran;
  Operations table;

  FakeSystem() {
    table.hostExecutablePath = [this] { return Ran("path", u"/opt/lobby/lobby"); };
    table.readProfileString = [this](const char16_t*, const char16_t*, const char16_t*,
                                     char16_t* out, std::uint32_t, const char16_t*) {
      std::memcpy(out, u"Pine", 5 * sizeof(char16_t));
      return Ran("read", 4u);
    };
    table.pathExists = [this](const char16_t*) { return Ran("exists", true); };
    table.removeFile = [this](const char16_t*) { return Ran("delete", true); };
    table.readRegistryValue = [this](RegistryRoot, const char16_t*, const char16_t*, void* data,
                                     std::uint32_t* size) {
      std::memcpy(data, u"C:\\Pine.exe", 12 * sizeof(char16_t));
      *size = 12 * sizeof(char16_t);
      return Ran("registry", true);
    };
    table.shellOpen = [this](const char16_t*, const char16_t*) { return Ran("open", 0u); };
    table.browseForFolder = [this](WindowHandle, const char16_t*, char16_t* name) {
      std::memcpy(name, u"Games", 6 * sizeof(char16_t));
      return Ran("picker", reinterpret_cast<FolderItem>(this));
    };
    table.makeFont = [this](const FontAttributes&) { return Ran("font", GdiHandle{77}); };
    table.tickCount = [this] { return Ran("tick", 5u); };
  }
  template <class T>
  T Ran(const char* what, T value) {
    ran.push_back(what);
    return value;
  }
};

constexpr int kRun = DURVEX_PLATFORM_RUN;
constexpr int kFail = DURVEX_PLATFORM_FAIL;
constexpr int kPretend = DURVEX_PLATFORM_PRETEND;
constexpr int kAnswer = DURVEX_PLATFORM_ANSWER;

// Each operation that a Builder line forgets would run unobserved.
TEST(ObservedTableTest, WrapsEveryOperationOfTheTable) {
  EXPECT_EQ(ObservedOperationFlags().size(), sizeof(Operations) / sizeof(std::function<void()>));
}

// A dry run (lobby explain) pretends what can be pretended: an operation that changes the
// system but is not flagged so would really be carried out, and a read flagged so would
// answer without reading.
TEST(ObservedTableTest, EveryChangeOfTheSystemAndNothingElseCanBePretended) {
  const std::set<std::u16string> changes = {u"makeDirectory", u"setAttributes", u"removeFile",
                                            u"shellOpen"};
  std::set<std::u16string> flagged;
  for (const auto& [name, flags] : ObservedOperationFlags()) {
    if ((flags & DURVEX_PLATFORM_PRETENDABLE) != 0) flagged.insert(name);
    if (changes.contains(name)) {
      EXPECT_NE(flags & DURVEX_PLATFORM_FAILABLE, 0u) << "a change that cannot fail";
    }
  }
  EXPECT_EQ(flagged, changes);
}

TEST(ObservedTableTest, WithoutAnObserverEveryOperationIsTheBackendsAlone) {
  FakeSystem system;
  const DurvexPlatformObserver none{};
  const Operations table = ObservedTable(system.table, none);
  EXPECT_TRUE(table.pathExists(u"/x"));
  EXPECT_EQ(table.tickCount(), 5u);
  EXPECT_EQ(system.ran, (std::vector<std::string>{"exists", "tick"}));
}

// The fake system behind an observed table whose observer answers `answer` to every call, and
// replies 80 with "Desk" where it answers itself.
struct Observed {
  explicit Observed(int answer) {
    watch.answer = answer;
    watch.replyValue = 80;
    watch.replyText = u"Desk";
    watch.replyWrites = true;
  }
  FakeSystem system;
  Watch watch;
  DurvexPlatformObserver observer = watch.Observer();
  Operations table = ObservedTable(system.table, observer);
};

struct AnswerCase {
  const char* name;
  int answer;             // what the observer answers
  bool runs;              // the backend was called
  const char16_t* asked;  // the question, with the operation's flags
  const char16_t* told;   // the applied answer and the result's text
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
  *out << row.name;
}

class ObservedAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// One operation of each shape: a read with an out-buffer, a test, a change, a void change, the
// picker, a registry read, a font, and an operation that cannot fail.
std::u16string Call(const Operations& table, const std::string& name) {
  char16_t buffer[8] = u"xxxxxxx";
  if (name.starts_with("read")) {
    const std::uint32_t n = table.readProfileString(u"Public", u"TopKey", u"", buffer, 8, u"a.ini");
    return u"stored " + std::u16string(1, char16_t(u'0' + n)) + u" " + buffer;
  }
  if (name.starts_with("exists")) return table.pathExists(u"C:\\a \"b\"") ? u"true" : u"false";
  if (name.starts_with("delete")) return table.removeFile(u"/d") ? u"true" : u"false";
  if (name.starts_with("open")) {
    return table.shellOpen(u"/g", u"p") == kShellStarted ? u"started" : u"not started";
  }
  if (name.starts_with("picker")) {
    return table.browseForFolder(3, u"T", buffer) != nullptr ? u"item" : u"null";
  }
  if (name.starts_with("registry")) {
    char16_t data[16] = {};
    std::uint32_t size = sizeof data;
    return table.readRegistryValue(RegistryRoot::kCurrentUser, u"Software\\Pine", u"Exe", data,
                                   &size)
               ? data
               : u"absent";
  }
  if (name.starts_with("font")) {
    return table.makeFont(FontAttributes{12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Song"}) == 77
               ? u"font"
               : u"none";
  }
  if (name.starts_with("path")) return table.hostExecutablePath();
  return table.tickCount() == 5 ? u"5" : u"other";
}

TEST_P(ObservedAnswerTest, RunsFailsOrPretendsAsTheOperationAllows) {
  const AnswerCase& row = GetParam();
  Observed observed(row.answer);
  auto& [system, watch, observer, table] = observed;
  Call(table, row.name);
  EXPECT_EQ(!system.ran.empty(), row.runs);
  ASSERT_EQ(watch.asked.size(), 1u);
  EXPECT_EQ(watch.asked[0], row.asked);
  ASSERT_EQ(watch.told.size(), 1u);
  EXPECT_EQ(watch.told[0], row.told);
}

// What the caller receives: the failure value of each kind of operation.
TEST(ObservedTableTest, AFailedOperationGivesItsFailureValue) {
  Observed observed(kFail);
  auto& [system, watch, observer, table] = observed;
  EXPECT_EQ(Call(table, "read"), u"stored 0 ");  // an empty text is stored
  EXPECT_EQ(Call(table, "exists"), u"false");
  EXPECT_EQ(Call(table, "delete"), u"false");
  EXPECT_EQ(Call(table, "picker"), u"null");
  EXPECT_EQ(Call(table, "registry"), u"absent");
  EXPECT_EQ(Call(table, "font"), u"none");
  EXPECT_EQ(Call(table, "path"), u"");
  EXPECT_EQ(Call(table, "tick"), u"5");  // cannot fail: it ran
  EXPECT_EQ(system.ran, std::vector<std::string>{"tick"});
  // A failed read with no room stores nothing at all.
  char16_t untouched[1] = {u'x'};
  EXPECT_EQ(table.readProfileString(u"S", u"K", u"", untouched, 0, u"a.ini"), 0u);
  EXPECT_EQ(untouched[0], u'x');
}

// A desktop of the observer's own: its reply is the caller's result, its text is written into
// the call's 260-unit buffer and cut there, and the observer reads each argument in its type.
TEST(ObservedTableTest, AnAnswerIsTheObserversResultWithItsTextCutToTheBuffer) {
  struct Seen {
    std::vector<std::u16string> seen;
    static int Before(void*, const DurvexPlatformCall*) { return kAnswer; }
    static void Answer(void* context, const DurvexPlatformCall* call, DurvexPlatformReply* reply) {
      auto& self = *static_cast<Seen*>(context);
      const std::u16string_view name(call->operation);
      if (name == u"makeFont") {
        const auto& a = *static_cast<const DurvexFontAttributes*>(call->argumentData[0]);
        self.seen.push_back(u"font " + std::u16string(a.faceName) + u" " +
                            char16_t(u'0' + a.charSet) + u" " + char16_t(u'0' + a.pitchAndFamily));
        reply->value = 0x4711;
      } else if (name == u"showWindow") {
        self.seen.push_back(
            u"show " +
            std::u16string(1, char16_t(u'0' + *static_cast<const int*>(call->argumentData[1]))));
      } else if (name == u"browseForFolder") {
        self.seen.push_back(u"title " + std::u16string(*static_cast<const char16_t* const*>(
                                            call->argumentData[1])));
        static const std::u16string kLong(300, u'n');
        reply->value = 0x50;
        reply->written = kLong.c_str();
      } else if (name == u"pathFromFolderItem") {
        reply->value = 1;
        reply->written = u"/games/Fir";
      }
    }
  } seen;
  FakeSystem system;
  DurvexPlatformObserver observer{};
  observer.context = &seen;
  observer.before = &Seen::Before;
  observer.answer = &Seen::Answer;
  const Operations table = ObservedTable(system.table, observer);

  EXPECT_EQ(table.makeFont(FontAttributes{12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 2, u"Song"}),
            GdiHandle{0x4711});
  table.showWindow(9, 5);
  char16_t name[260];
  std::fill(std::begin(name), std::end(name), u'#');
  const FolderItem item = table.browseForFolder(3, u"下载路径选择", name);
  EXPECT_EQ(item, reinterpret_cast<FolderItem>(0x50));
  EXPECT_EQ(std::u16string_view(name), std::u16string(259, u'n'));
  char16_t path[260] = {};
  EXPECT_TRUE(table.pathFromFolderItem(item, path));
  EXPECT_EQ(std::u16string_view(path), u"/games/Fir");
  EXPECT_EQ(seen.seen,
            (std::vector<std::u16string>{u"font Song 1 2", u"show 5", u"title 下载路径选择"}));
  EXPECT_TRUE(system.ran.empty());
}

// An observer without an answer of its own cannot take the system's place: the call runs.
TEST(ObservedTableTest, AnAnswerWithoutTheObserversAnswerRuns) {
  FakeSystem system;
  Watch watch;
  watch.answer = kAnswer;
  DurvexPlatformObserver observer = watch.Observer();
  observer.answer = nullptr;
  const Operations table = ObservedTable(system.table, observer);
  EXPECT_EQ(table.makeFont(FontAttributes{12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Song"}),
            GdiHandle{77});
  EXPECT_EQ(system.ran, std::vector<std::string>{"font"});
}

// Only the desktop's operations can be answered: the rest reach the system or fail.
TEST(ObservedTableTest, OnlyTheDesktopsOperationsCanBeAnswered) {
  const std::set<std::u16string> desktop = {
      u"debugOutput",         u"browseForFolder", u"pathFromFolderItem", u"freeFolderItem",
      u"findWindowByCaption", u"showWindow",      u"bringWindowToTop",   u"makeFont",
      u"deleteGdiObject"};
  std::set<std::u16string> flagged;
  for (const auto& [name, flags] : ObservedOperationFlags()) {
    if ((flags & DURVEX_PLATFORM_ANSWERABLE) != 0) flagged.insert(name);
  }
  EXPECT_EQ(flagged, desktop);
}

TEST(ObservedTableTest, APretendedChangeReportsSuccessWithoutTheSystem) {
  Observed observed(kPretend);
  auto& [system, watch, observer, table] = observed;
  EXPECT_EQ(Call(table, "delete"), u"true");
  Call(table, "open");
  EXPECT_TRUE(system.ran.empty());
  // A read cannot be pretended: it runs.
  EXPECT_EQ(Call(table, "exists"), u"true");
  EXPECT_EQ(system.ran, std::vector<std::string>{"exists"});
}

// The observer reads each argument and the answer as fields, and the decision input that the
// module marked around the call, without parsing the transcript's text.
TEST(ObservedTableTest, HandsOverArgumentsAnswersAndDecisionInputsAsFields) {
  Observed observed(kRun);
  auto& [system, watch, observer, table] = observed;
  Call(table, "read");
  {
    const DecisionInput input(kInstallPathInput);
    Call(table, "exists");
  }
  Call(table, "registry");
  table.pathExists(nullptr);
  EXPECT_EQ(watch.fields,
            (std::vector<std::u16string>{
                u"readProfileString [Public|TopKey||out|8|a.ini] 4 Pine (none)",
                u"pathExists [C:\\a \"b\"] true (none) installPath",
                u"readRegistryValue [HKEY_CURRENT_USER|Software\\Pine|Exe|ptr|&32] true "
                u"C:\\Pine.exe (none)",
                u"pathExists [(null)] true (none) (none)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ObservedAnswerTest,
    ::testing::Values(
        AnswerCase{"read_run", kRun, true,
                   u"readProfileString(\"Public\", \"TopKey\", \"\", out, 8, \"a.ini\") 1",
                   u"readProfileString 0 4 \"Pine\""},
        AnswerCase{"read_fail", kFail, false,
                   u"readProfileString(\"Public\", \"TopKey\", \"\", out, 8, \"a.ini\") 1",
                   u"readProfileString 1 0"},
        AnswerCase{"read_pretend_runs", kPretend, true,
                   u"readProfileString(\"Public\", \"TopKey\", \"\", out, 8, \"a.ini\") 1",
                   u"readProfileString 0 4 \"Pine\""},
        AnswerCase{"exists_run", kRun, true, u"pathExists(\"C:\\\\a \\\"b\\\"\") 1",
                   u"pathExists 0 true"},
        AnswerCase{"exists_fail", kFail, false, u"pathExists(\"C:\\\\a \\\"b\\\"\") 1",
                   u"pathExists 1 false"},
        AnswerCase{"delete_pretend", kPretend, false, u"removeFile(\"/d\") 3",
                   u"removeFile 2 true"},
        AnswerCase{"open_fail", kFail, false, u"shellOpen(\"/g\", \"p\") 3", u"shellOpen 1 31"},
        AnswerCase{"open_pretend", kPretend, false, u"shellOpen(\"/g\", \"p\") 3",
                   u"shellOpen 2 0"},
        AnswerCase{"picker_run", kRun, true, u"browseForFolder(3, \"T\", out) 5",
                   u"browseForFolder 0 ptr \"Games\""},
        AnswerCase{"picker_fail", kFail, false, u"browseForFolder(3, \"T\", out) 5",
                   u"browseForFolder 1 null"},
        AnswerCase{"picker_answer", kAnswer, false, u"browseForFolder(3, \"T\", out) 5",
                   u"browseForFolder 3 ptr \"Desk\""},
        AnswerCase{"registry_run", kRun, true,
                   u"readRegistryValue(HKEY_CURRENT_USER, \"Software\\\\Pine\", \"Exe\", ptr, "
                   u"&32) 1",
                   u"readRegistryValue 0 true \"C:\\\\Pine.exe\""},
        AnswerCase{"font_fail", kFail, false, u"makeFont({12, 400, \"Song\"}) 5", u"makeFont 1 0"},
        AnswerCase{"font_answer", kAnswer, false, u"makeFont({12, 400, \"Song\"}) 5",
                   u"makeFont 3 80"},
        AnswerCase{"exists_answer_runs", kAnswer, true, u"pathExists(\"C:\\\\a \\\"b\\\"\") 1",
                   u"pathExists 0 true"},
        AnswerCase{"open_answer_runs", kAnswer, true, u"shellOpen(\"/g\", \"p\") 3",
                   u"shellOpen 0 0"},
        AnswerCase{"tick_fail_runs", kFail, true, u"tickCount() 0", u"tickCount 0 5"}),
    [](const ::testing::TestParamInfo<AnswerCase>& test) { return test.param.name; });

}  // namespace
}  // namespace durvex::platform::observed
