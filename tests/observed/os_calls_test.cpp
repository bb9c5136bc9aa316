// The stand-in host's side of the observed table: one countdown over host calls and OS
// operations, the OS operations in the transcript, and the dry run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "hostsim/core/host.h"
#include "platform/observed/observed_table.h"

namespace hostsim {
namespace {

using durvex::platform::Operations;

// A system in which every file exists and may be deleted; it counts what really ran.
struct System {
  // Raised by each of the three lambdas below, so an operation that is answered without reaching
  // this system leaves it unchanged.
  int ran = 0;
  Operations table;
  // The lambdas capture this object's address: they count into the System that built them, which
  // must outlive every call through them.
  System() {
    table.pathExists = [this](const char16_t*) { return ++ran, true; };
    table.removeFile = [this](const char16_t*) { return ++ran, true; };
    table.tickCount = [this] { return ++ran, 5u; };
  }
};

// Three failable calls, OS, host, OS, and one that cannot fail; what each answered.
std::string Scenario(Host& host, const Operations& os) {
  // The order of the calls fixes their numbers: pathExists is 1, Allocate is 2 and removeFile is
  // 3.
  std::string seen;
  seen += os.pathExists(u"/a") ? "exists " : "absent ";
  void* block = host.allocator().Allocate(nullptr, 8);
  seen += block != nullptr ? "block " : "null ";
  // An allocation that was made to fail leaves nothing to free, so the transcript then has no Free
  // line.
  if (block != nullptr) host.allocator().Free(block);
  seen += os.removeFile(u"/b") ? "deleted " : "kept ";
  seen += std::to_string(os.tickCount());
  return seen;
}

struct CountdownCase {
  const char* name;
  // Counted from 1, the one failable call to fail; 0 arms nothing.
  int failCall;
  // The first failable call to fail, with those after it failing too; 0 arms nothing.
  int failFrom;
  const char* answers;
  int injected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the raw bytes.
void PrintTo(const CountdownCase& row, std::ostream* out) {
  *out << row.name;
}

class CountdownTest : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTest, NumbersHostCallsAndOsOperationsInOneSequence) {
  const CountdownCase& row = GetParam();
  Host host;
  System system;
  const Operations os =
      durvex::platform::observed::ObservedTable(system.table, *host.osCalls().observer());
  if (row.failCall > 0) host.faults().FailCall(row.failCall);
  if (row.failFrom > 0) host.faults().FailFrom(row.failFrom);
  EXPECT_EQ(Scenario(host, os), row.answers);
  // The list is the same for every row: a call made to fail still takes its number, while Free and
  // tickCount take none.
  EXPECT_EQ(host.faults().FailableCalls(),
            (std::vector<std::string>{"OS.pathExists", "Allocator.Allocate", "OS.removeFile"}));
  EXPECT_EQ(host.faults().Injected(), row.injected);
  EXPECT_TRUE(host.Problems(true).empty());
}

// For example, from_second arms FailFrom(2): pathExists answers "exists", then Allocate gives null
// and removeFile false, so two faults are injected and the tick count is still 5. In past_the_end,
// call 4 never comes, so nothing fails. The row names become test names, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, CountdownTest,
    ::testing::Values(CountdownCase{"none", 0, 0, "exists block deleted 5", 0},
                      CountdownCase{"first_os", 1, 0, "absent block deleted 5", 1},
                      CountdownCase{"host_call", 2, 0, "exists null deleted 5", 1},
                      CountdownCase{"last", 3, 0, "exists block kept 5", 1},
                      CountdownCase{"past_the_end", 4, 0, "exists block deleted 5", 0},
                      CountdownCase{"from_second", 0, 2, "exists null kept 5", 2},
                      CountdownCase{"from_first", 0, 1, "absent null kept 5", 3}),
    [](const ::testing::TestParamInfo<CountdownCase>& test) { return test.param.name; });

TEST(OsCallsTest, TheTranscriptShowsOsOperationsAmongHostCalls) {
  Host host;
  System system;
  const Operations os =
      durvex::platform::observed::ObservedTable(system.table, *host.osCalls().observer());
  // The third failable call is removeFile, since the Free before it is not numbered.
  host.faults().FailCall(3);
  Scenario(host, os);
  EXPECT_EQ(
      host.recorder().Lines(),
      (std::vector<std::string>{"OS pathExists(\"/a\") -> true",
                                "Allocator.Allocate(null, 8) -> block@1", "Allocator.Free(block@1)",
                                "OS removeFile(\"/b\") -> false (failed)", "OS tickCount() -> 5"}));
}

TEST(OsCallsTest, ADryRunPretendsEveryChangeAndRunsEveryRead) {
  Host host;
  host.osCalls().pretendChanges = true;
  System system;
  const Operations os =
      durvex::platform::observed::ObservedTable(system.table, *host.osCalls().observer());
  // These are the answers of a run without faults, so only the count below shows that the deletion
  // was not carried out.
  EXPECT_EQ(Scenario(host, os), "exists block deleted 5");
  EXPECT_EQ(system.ran, 2);  // the test and the tick count; not the deletion
  EXPECT_EQ(host.recorder().Lines("OS removeFile"),
            std::vector<std::string>{"OS removeFile(\"/b\") -> true (pretended)"});
}

// What the stand-in desktop learns of a shell open, and where it stands in the transcript: a
// program is told as started just before the system runs it, and one that did not start is
// told with the code that the module receives.
struct ShellOpenCase {
  const char* name;
  std::uint32_t systemAnswers;  // what the system's shell open returns when it runs
  bool failed;                  // the countdown fails the call
  bool dryRun;
  std::vector<std::string> lines;   // the transcript, with the moment the system runs the call
  std::vector<std::string> events;  // the desktop's events
  int ran;                          // how often the system's shell open ran
};

void PrintTo(const ShellOpenCase& row, std::ostream* out) {
  *out << row.name;
}

// The transcript's lines and the events of a shell open of "/g\\pine" with "0aff".
const std::string kOpen = "Shell.Open(\"/g\\\\pine\", \"0aff\")";
const std::string kCall = "OS shellOpen(\"/g\\\\pine\", \"0aff\")";
const std::string kLaunch = "launch file=/g\\pine params=0aff";
const std::string kRuns = "(the system runs it)";

class ShellOpenSeenTest : public ::testing::TestWithParam<ShellOpenCase> {};

TEST_P(ShellOpenSeenTest, TheDesktopIsToldOfWhatStartedAndWhatCouldNot) {
  const ShellOpenCase& row = GetParam();
  Host host;
  host.osCalls().pretendChanges = row.dryRun;
  if (row.failed) host.faults().FailCall(1);
  int ran = 0;
  std::vector<std::string> events;
  host.events().Observe([&](const Event& event) {
    std::string shown = event.name;
    for (const auto& [key, value] : event.fields) {
      if (const auto* text = std::get_if<std::string>(&value)) shown += " " + key + "=" + *text;
      if (const auto* number = std::get_if<std::int64_t>(&value))
        shown += " " + key + "=" + std::to_string(*number);
    }
    events.push_back(shown);
  });
  Operations system;
  system.shellOpen = [&](const char16_t*, const char16_t*) {
    host.recorder().Record(kRuns);
    return ++ran, row.systemAnswers;
  };
  const Operations os =
      durvex::platform::observed::ObservedTable(system, *host.osCalls().observer());
  EXPECT_EQ(os.shellOpen(u"/g\\pine", u"0aff"), row.failed ? 31u : row.systemAnswers);
  EXPECT_EQ(host.recorder().Lines(), row.lines);
  EXPECT_EQ(events, row.events);
  EXPECT_EQ(ran, row.ran);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ShellOpenSeenTest,
    ::testing::Values(
        ShellOpenCase{"started", 0, false, false, {kOpen, kRuns, kCall + " -> 0"}, {kLaunch}, 1},
        ShellOpenCase{"access_denied",
                      5,
                      false,
                      false,
                      {kOpen, kRuns, "Shell.OpenFailed(\"/g\\\\pine\", 5)", kCall + " -> 5"},
                      {kLaunch,
                       "launchfailed file=/g\\pine error=5 reason=access denied (is the "
                       "file executable?)"},
                      1},
        ShellOpenCase{"failed_on_purpose",
                      0,
                      true,
                      false,
                      {kCall + " -> 31 (failed)", "Shell.OpenFailed(\"/g\\\\pine\", 31)"},
                      {"launchfailed file=/g\\pine error=31 reason=nothing could run it"},
                      0},
        ShellOpenCase{"dry_run", 0, false, true, {kCall + " -> 0 (pretended)"}, {}, 0}),
    [](const ::testing::TestParamInfo<ShellOpenCase>& test) { return test.param.name; });

}  // namespace
}  // namespace hostsim
