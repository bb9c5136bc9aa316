// The manager as an object: its life and log lines, the hand-over of the LogicFactory to its
// download service, locator and launcher, and the download-event sink.
#include <gmock/gmock.h>

#include <algorithm>

#include "hostsim/core/faults.h"
#include "manager/manager_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Index of the first recorded line that begins with `prefix`, or -1.
int LineIndex(const std::vector<std::string>& lines, std::string_view prefix) {
  auto found = std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.starts_with(prefix); });
  // Lets callers compare positions as numbers; a line that was never recorded gives -1 and so
  // sorts before every real index.
  return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

class ManagerObjectTest : public ManagerTest {};

// The launcher logs first and the manager second because a member is constructed before the body
// of its owner's constructor runs. Destruction reverses this, so the manager's line comes first.
TEST_F(ManagerObjectTest, LogsItsLifeAroundItsMembers) {
  Connect();
  EXPECT_THAT(LogTexts(), ElementsAre("CExternalGameLauncher()", "CExternalGameManager()",
                                      "OnSetLogicFactory()", "OnSetLogicFactory()"));
  // Both records are emptied after the hand-over, so what follows holds only what the destruction
  // produced.
  host.log().Clear();
  host.recorder().Clear();
  manager.reset();
  EXPECT_THAT(LogTexts(), ElementsAre("~CExternalGameManager()", "~CExternalGameLauncher()"));
  // The sink leaves the service first; the locator's store goes before the launcher's.
  const std::vector<std::string>& lines = host.recorder().Lines();
  const int removed = LineIndex(lines, "DownloadService.RemoveEventSink(");
  const int logged = LineIndex(lines,
                               "HostLog.WriteLine(1, \"CExternalGameManager\", "
                               "\"~CExternalGameManager()\"");
  // The search stops at the first match, so this is the earliest store given back. The launcher's
  // own store may follow later without affecting the index.
  const int storeBack = LineIndex(lines, "StorageFactory.Destroy(");
  const int launcherLogged = LineIndex(lines,
                                       "HostLog.WriteLine(1, \"CExternalGameManager\", "
                                       "\"~CExternalGameLauncher()\"");
  // This check carries the chain below it: with a missing removal line, -1 would still pass as
  // less than `logged`. The later indexes need no such check, since -1 there fails the comparison
  // with the one before.
  EXPECT_GE(removed, 0);
  EXPECT_LT(removed, logged);
  EXPECT_LT(logged, storeBack);
  EXPECT_LT(storeBack, launcherLogged);
  EXPECT_THAT(downloadService().sinks(), IsEmpty());
}

TEST_F(ManagerObjectTest, HandsTheFactoryToTheSinkThenLocatorThenLauncher) {
  host.recorder().Clear();
  Connect();
  std::vector<std::string> calls;
  // Keeps just the lines that show the hand-over's order: global lookups, download service calls,
  // creations and the two log lines. Other recorded calls may come between them without breaking
  // the test.
  for (const std::string& line : host.recorder().Lines()) {
    if (line.starts_with("GlobalInterfaces.") || line.starts_with("DownloadService.") ||
        line.find(".Create(") != std::string::npos ||
        line.find("\"OnSetLogicFactory()\"") != std::string::npos) {
      calls.push_back(line);
    }
  }
  EXPECT_THAT(calls,
              ElementsAre(StartsWith("HostLog.WriteLine(1, \"CExternalGameManager\", "
                                     "\"OnSetLogicFactory()\""),
                          "GlobalInterfaces.GetInterface(135169) -> DownloadService@1",
                          StartsWith("DownloadService.AddEventSink("),
                          // the locator's file store
                          StartsWith("StorageFactory.Create("),
                          // the launcher, which logs under the manager's class name
                          StartsWith("HostLog.WriteLine(1, \"CExternalGameManager\", "
                                     "\"OnSetLogicFactory()\""),
                          StartsWith("StorageFactory.Create("), StartsWith("ObjectFactory.Create("),
                          StartsWith("ObjectFactory.Create(")));
}

// The return value is the launcher's result, so 0 here does not mean that nothing was set up. The
// two checks after it show that the steps before the launcher took effect and stay in place.
TEST_F(ManagerObjectTest, AnswersWhatTheLauncherAnswers) {
  // The launcher cannot have its utility services; the locator and the sink are still set up.
  host.faults().FailCreate(u"Plavir.dll", std::nullopt);
  EXPECT_EQ(manager->SetLogicFactory(&host.logicFactory()), 0);
  EXPECT_EQ(downloadService().sinks().size(), 1u);
  // A full hand-over creates two stores, one for the locator and one for the launcher; here just
  // the locator's is alive.
  EXPECT_EQ(host.accounting().LiveObjects("FileStore"), 1u);
}

TEST_F(ManagerObjectTest, WithoutAFactoryLooksNothingUp) {
  host.recorder().Clear();
  host.log().Clear();
  EXPECT_EQ(manager->SetLogicFactory(nullptr), 0);
  EXPECT_THAT(host.recorder().Lines("LogicFactory."), IsEmpty());
  // Two equal lines, one from the manager and one from its launcher: a null factory is still
  // passed on to the launcher.
  EXPECT_THAT(LogTexts(), ElementsAre("OnSetLogicFactory()", "OnSetLogicFactory()"));
}

// An ended task clears its key whatever value it reports, while an event clears it for 24578
// alone. The rows with 24577 and 24579 pin both neighbours of that value.
TEST_F(ManagerObjectTest, TheSinkClearsAKeyAtATasksEndOrItsFinishedEvent) {
  Connect();
  struct Row {
    const char* what;
    bool ended;  // OnTaskEnded; else OnTaskEvent
    std::uint32_t value;
    bool clears;
  };
  const Row rows[] = {
      /* 0 */ {"ended, 0", true, 0, true},
      /* 1 */ {"ended, 24578", true, 24578, true},
      /* 2 */ {"ended, all bits", true, 0xFFFFFFFF, true},
      /* 3 */ {"event 24578", false, 24578, true},
      /* 4 */ {"event 24577", false, 24577, false},
      /* 5 */ {"event 24579", false, 24579, false},
      /* 6 */ {"event 0", false, 0, false},
  };
  for (const Row& row : rows) {
    // Key 3 is the bystander that must survive each report; key 5 is the one reported on.
    manager->MarkDownloadInProgress(3);
    manager->MarkDownloadInProgress(5);
    if (row.ended) {
      downloadService().ReportTaskEnded(row.value, 5);
    } else {
      downloadService().ReportTaskEvent(row.value, 5);
    }
    EXPECT_EQ(manager->IsDownloadInProgress(5), !row.clears) << row.what;
    EXPECT_TRUE(manager->IsDownloadInProgress(3)) << row.what;
    // Rows that leave key 5 set, such as event 24577, would otherwise carry it into the next row
    // and into the final check, which expects key 3 alone.
    manager->ClearDownloadInProgress(5);
  }
  // A key that is not in progress changes nothing.
  downloadService().ReportTaskEnded(0, 9);
  EXPECT_THAT(manager->inProgress(), ElementsAre(3u));
}

TEST_F(ManagerObjectTest, ASecondHandOverRegistersTheSinkOnlyOnce) {
  Connect();
  Connect();
  // The recorder is not cleared between the two hand-overs, so the count covers both of them.
  EXPECT_EQ(host.recorder().Lines("DownloadService.AddEventSink(").size(), 1u);
  EXPECT_EQ(downloadService().sinks().size(), 1u);
  manager->MarkDownloadInProgress(4);
  downloadService().ReportTaskEnded(0, 4);
  EXPECT_THAT(manager->inProgress(), IsEmpty());

  // A second registration with a single removal would leave the service holding a pointer to a
  // destroyed sink, which the two reports below would then call.
  manager.reset();
  // Nothing of the destroyed manager stays with the service, which may report again.
  EXPECT_THAT(downloadService().sinks(), IsEmpty());
  downloadService().ReportTaskEnded(0, 4);
  downloadService().ReportTaskEvent(24578, 4);
}

// When the later lookup finds no service, the manager neither unregisters nor forgets the first
// one. It has to keep that pointer, because its destructor still needs it to take the sink out.
TEST_F(ManagerObjectTest, ANullSecondLookupKeepsTheFirstService) {
  Connect();
  host.faults().RemoveGlobal(host::kDownloadService);
  host.recorder().Clear();
  manager->SetLogicFactory(&host.logicFactory());
  EXPECT_THAT(host.recorder().Lines("DownloadService."), IsEmpty());
  EXPECT_EQ(downloadService().sinks().size(), 1u);
  manager->MarkDownloadInProgress(8);
  downloadService().ReportTaskEvent(24578, 8);
  EXPECT_THAT(manager->inProgress(), IsEmpty());
  manager.reset();
  EXPECT_THAT(downloadService().sinks(), IsEmpty());
}

TEST_F(ManagerObjectTest, MovesTheSinkToADifferentService) {
  hostsim::SimDownloadService first(host), second(host);
  host.recorder().SetName(first.Interface(), "First");
  host.recorder().SetName(second.Interface(), "Second");
  ForwardingFactory factory(host);
  factory.downloadService = first.Interface();
  manager->SetLogicFactory(&factory);
  factory.downloadService = second.Interface();
  // Cleared after the first hand-over, so the registration with `first` is not among the lines
  // compared below.
  host.recorder().Clear();
  manager->SetLogicFactory(&factory);
  EXPECT_THAT(host.recorder().Lines("DownloadService."),
              ElementsAre(StartsWith("DownloadService.RemoveEventSink("),
                          StartsWith("DownloadService.AddEventSink(")));
  // The recorded lines are matched by prefix and do not show which service was called; the sink
  // lists do.
  EXPECT_THAT(first.sinks(), IsEmpty());
  EXPECT_EQ(second.sinks().size(), 1u);
  // The manager belongs to the fixture and would outlive the two local services. It must go while
  // `second` still exists, since its destructor removes the sink there.
  manager.reset();
  EXPECT_THAT(second.sinks(), IsEmpty());
}

}  // namespace
}  // namespace durvex::testing
