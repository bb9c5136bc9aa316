// The dialog as a whole: what it makes, shows and gives back, its result, and its failures.
#include <gmock/gmock.h>

#include <climits>

#include "dialog/dialog_fixture.h"
#include "dialog/directory_dialog.h"
#include "support/paths.h"
#include "support/utf.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Optional;

// Runs the download-directory dialog from creation to release against a simulated host and
// compares three things: the returned path, the state recorded for each modal run, and the
// transcript of host calls. A test queues user actions first, then shows the dialog, which takes
// them in order inside DoModal. Cleanup appears in the transcript only once the object is gone, so
// tests that check it release the dialog first, usually by closing an inner block. Faults are set
// through the host before or after the show, depending on which phase should meet them. After each
// test the fixture also checks that no subscription or style registration is left.
class DialogRunTest : public DialogTest {
 protected:
  // The transcript without the UIStyleManager lookups, which the style tests look at.
  std::vector<std::string> CallsWithoutLookups() {
    std::vector<std::string> out;
    for (const std::string& line : host.recorder().Lines()) {
      // The match is on the start of a line, so the result of the lookup does not matter. Other
      // calls on LogicFactory, such as GetUIFactory, stay in the transcript and keep their order.
      if (line.starts_with("LogicFactory.GetGlobalInterfaces()") ||
          line.starts_with("GlobalInterfaces.GetInterface(53249)")) {
        continue;
      }
      out.push_back(line);
    }
    return out;
  }
  // Quotes text as the recorder does, so that an expected line can hold a path known only at run
  // time.
  std::string Quoted(const std::u16string& text) { return hostsim::Quote(text); }
};

TEST_F(DialogRunTest, StartDownloadWithoutOtherActionsMakesShowsAndGivesBackEverything) {
  // Run releases the dialog before it returns, so the transcript read below already holds the
  // destruction calls.
  EXPECT_THAT(Run(nullptr, {UserAction::Click(hostsim::kStartButtonId)}),
              Optional(DefaultDirectory()));

  const std::string path = Quoted(DefaultDirectory());
  // The match covers order and number, so an extra host call fails the test just as a missing one
  // does. The object numbers follow creation, while the child ids are chosen by the dialog: Start
  // download is Button@2 with id 3, which is why User.Click(3) leads to reading the edit box and
  // EndModal(1). The explicit std::string is needed because the list mixes literals with strings
  // built from the path.
  EXPECT_THAT(
      CallsWithoutLookups(),
      ElementsAreArray<std::string>({
          "HostLog.OpenChannel(\"ExternalGame\") -> 1",
          "HostLog.RegisterClient(1, object@1)",
          // The controls, in their order of creation.
          "LogicFactory.GetUIFactory() -> UIFactory@1",
          "UIFactory.Create(owner@1, \"Trovane.dll\", 0x1FFF00B) -> DialogWindow@1",
          "UIFactory.Create(owner@1, \"Trovane.dll\", 0x1FFF013) -> StaticText@1",
          "UIFactory.Create(owner@1, \"Trovane.dll\", 0x1FFF004) -> EditBox@1",
          "UIFactory.Create(owner@1, \"Trovane.dll\", 0x1FFF001) -> Button@1",  // Browse
          "UIFactory.Create(owner@1, \"Trovane.dll\", 0x1FFF001) -> Button@2",  // Start download
          "UIFactory.Create(owner@1, \"Trovane.dll\", 0x1FFF001) -> Button@3",  // Cancel
          "DialogWindow@1.SetDialogOptions(1, 0, 0)",
          "DialogWindow@1.SetTitle(\"保存文件\")",
          "LogicFactory.GetResourceManager() -> ResourceManager@1",
          "ResourceManager.LoadImageResource(owner@1, \"TitlIcon\\\\Ublan.ico\", 0) -> image@1",
          "DialogWindow@1.SetIcon(image@1)",
          "DialogWindow@1.AddEventSink(WindowSink@1, 0)",
          "LogicFactory.GetEventHub() -> EventHub@1",
          "EventHub.Subscribe(20496, ShowHideSink@1, 0)",
          "DialogWindow@1.DoModal(0x82000000, {0, 0, 500, 130}, 1911, 0)",
          // Inside DoModal, once the window exists.
          "StaticText@1.CreateChild(0x50000000, DialogWindow@1, 1, {30, 40, 70, 50})",
          "Sorvenk.Localization_Language_Get(6) -> \"zh-CN\"",
          "Sorvenk.Localization_Constant_GetString(\"zh-CN\", \"Other\", \"C_ID_S_12\", 260) -> "
          "\"Lobby Sans\"",
          "Gdi.CreateFont(16, 0, 0, 0, 400, 0, 0, 0, 1, 2, 0, 2, 34, \"Lobby Sans\") -> font@1",
          "StaticText@1.text.SetFont(font@1, 1)",
          "StaticText@1.text.SetColor(0, 0xF2E6B6, 1)",
          "StaticText@1.SetLabelOptions(15, 0)",
          "StaticText@1.SetText(\"下载文件保存到：\")",
          "EditBox@1.CreateChild(0x52000880, DialogWindow@1, 2, {30, 60, 410, 79})",
          "Button@1.CreateChild(0x52000000, DialogWindow@1, 5, {420, 60, 482, 79})",
          "Button@1.SetText(\"浏览\")",
          "Button@1.SetButtonMode(1)",
          "Button@1.SetButtonOption(0)",
          "Button@2.CreateChild(0x52000000, DialogWindow@1, 3, {170, 90, 232, 109})",
          "Button@2.SetText(\"开始下载\")",
          "Button@2.SetButtonMode(1)",
          "Button@2.SetButtonOption(0)",
          "Button@3.CreateChild(0x52000000, DialogWindow@1, 4, {270, 90, 332, 109})",
          "Button@3.SetText(\"取消\")",
          "Button@3.SetButtonMode(1)",
          "Button@3.SetButtonOption(0)",
          "UIStyleManager.Register(DialogWindow@1.kind2, 2, 80)",
          "UIStyleManager.Register(Button@1.kind2, 2, 1)",
          "UIStyleManager.Register(Button@2.kind2, 2, 1)",
          "UIStyleManager.Register(Button@3.kind2, 2, 1)",
          "UIStyleManager.Register(DialogWindow@1.text, 0, 0)",
          "UIStyleManager.Register(Button@1.text, 0, 0)",
          "UIStyleManager.Register(Button@2.text, 0, 0)",
          "UIStyleManager.Register(Button@3.text, 0, 0)",
          "UIStyleManager.Register(StaticText@1.text, 0, 0)",
          "UIStyleManager.Register(EditBox@1.text, 0, 0)",
          "UIStyleManager.Register(DialogWindow@1.kind1, 1, 0)",
          "Button@1.AddEventSink(ButtonSink@1, 0)",
          "Button@3.AddEventSink(ButtonSink@1, 0)",
          "Button@2.AddEventSink(ButtonSink@1, 0)",
          "EditBox@1.SetText(" + path + ")",
          // The user starts the download.
          "User.Click(3)",
          "EditBox@1.GetText(260) -> " + path,
          "DialogWindow@1.EndModal(1)",
          "DialogWindow@1.DoModal -> 1",
          // Destruction.
          "Gdi.DeleteObject(image@1)",
          "UIStyleManager.Unregister(DialogWindow@1.kind2)",
          "UIStyleManager.Unregister(Button@1.kind2)",
          "UIStyleManager.Unregister(Button@2.kind2)",
          "UIStyleManager.Unregister(Button@3.kind2)",
          "UIStyleManager.Unregister(DialogWindow@1.text)",
          "UIStyleManager.Unregister(Button@1.text)",
          "UIStyleManager.Unregister(Button@2.text)",
          "UIStyleManager.Unregister(Button@3.text)",
          "UIStyleManager.Unregister(StaticText@1.text)",
          "UIStyleManager.Unregister(EditBox@1.text)",
          "UIStyleManager.Unregister(DialogWindow@1.kind1)",
          "DialogWindow@1.RemoveEventSink(WindowSink@1)",
          "Button@1.RemoveEventSink(ButtonSink@1)",
          "Button@3.RemoveEventSink(ButtonSink@1)",
          "Button@2.RemoveEventSink(ButtonSink@1)",
          "LogicFactory.GetUIFactory() -> UIFactory@1",
          "UIFactory.Destroy(DialogWindow@1, 0)",
          "UIFactory.Destroy(StaticText@1, 0)",
          "UIFactory.Destroy(Button@1, 0)",
          "UIFactory.Destroy(Button@2, 0)",
          "UIFactory.Destroy(Button@3, 0)",
          "UIFactory.Destroy(EditBox@1, 0)",
          "LogicFactory.GetEventHub() -> EventHub@1",
          "EventHub.Unsubscribe(20496, ShowHideSink@1)",
          "Gdi.DeleteObject(font@1)",
      }));
  // A normal run writes nothing to the log, although the dialog opens a channel and registers a
  // client on creation.
  EXPECT_THAT(Logged(), IsEmpty());
  // An ASSERT, because the next line indexes the first run and must not be reached when there is
  // none.
  ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
  EXPECT_EQ(host.state<hostsim::UiState>().runs[0].title, u"保存文件");
}

TEST_F(DialogRunTest, PathBoxShowsTheInitialDirectoryThatFitsElseTheDefault) {
  // 259 units and the terminating null make 260, the size the dialog passes when it reads the edit
  // box. One unit more is not cut: the whole path is dropped and the default directory takes its
  // place.
  const std::u16string fits(259, u'd');
  const std::u16string tooLong(260, u'd');
  struct Row {
    const char* name;
    std::optional<std::u16string> initial;  // none: null
    std::u16string shown;
  };
  const Row rows[] = {
      {"null", std::nullopt, DefaultDirectory()},           {"empty", u"", DefaultDirectory()},
      {"ordinary", u"D:\\Games\\下载", u"D:\\Games\\下载"}, {"259 units", fits, fits},
      {"260 units", tooLong, DefaultDirectory()},
  };
  for (const Row& row : rows) {
    // Runs pile up in the host's state, so they are cleared for runs[0] to be the run of this row.
    host.state<hostsim::UiState>().runs.clear();
    // The pointer refers to the string inside the row, which outlives the call. An empty optional
    // becomes a real null, kept apart from the empty string of the second row.
    const char16_t* initial = row.initial ? row.initial->c_str() : nullptr;
    // Start download returns what the path box shows.
    EXPECT_THAT(Run(initial, {UserAction::Click(hostsim::kStartButtonId)}), Optional(row.shown))
        << row.name;
    ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u) << row.name;
    // The box is checked as well as the result, so a dialog that returned the right path but
    // displayed another would fail.
    EXPECT_EQ(host.state<hostsim::UiState>().runs[0].pathBox, row.shown) << row.name;
  }
}

// The default directory is the host directory, a backslash and "Download", cut to 259 units
// under a long host directory. On Windows an executable at C:\Lobby\Lobby.exe gives
// C:\Lobby\Download.
TEST_F(DialogRunTest, DefaultDirectoryIsCutTo259UnitsUnderALongHostDirectory) {
  // The simulated executable path uses the separator of the platform that runs the test, while the
  // dialog joins "Download" with a backslash on each platform.
  const char16_t separator = support::kPosixPaths ? u'/' : u'\\';
  // Pads the host directory with one separator and a run of 'h' up to exactly the given length.
  // With a host directory of 20 units, 250 gives 20 + 1 + 229. The subtraction is unsigned, so the
  // host directory must be shorter than the requested length.
  auto hostDirectory = [&](std::size_t units) {
    return HostDir() + separator + std::u16string(units - HostDir().size() - 1, u'h');
  };
  struct Row {
    std::u16string executable;
    std::u16string shown;
  };
  // "\\Download" has 9 units with its backslash. After 250 units it ends at 259 and fits whole;
  // after 251 only 8 units are left, giving "\\Downloa"; after 252 only 7, giving "\\Downlo".
  std::vector<Row> rows = {
      {hostDirectory(250) + separator + u"Lobby", hostDirectory(250) + u"\\Download"},
      {hostDirectory(251) + separator + u"Lobby", hostDirectory(251) + u"\\Downloa"},
      {hostDirectory(252) + separator + u"Lobby", hostDirectory(252) + u"\\Downlo"},
  };
  // A drive path with backslashes can be split into directory and file name only where the
  // backslash is the separator, so this row is left out on POSIX.
  if (!support::kPosixPaths) rows.push_back({u"C:\\Lobby\\Lobby.exe", u"C:\\Lobby\\Download"});
  for (const Row& row : rows) {
    // The override ends with the iteration, so the lambda may hold the row by reference, and the
    // next row starts from the normal executable path.
    ScopedOverride<std::function<std::u16string()>> executable(
        &platform::Operations::hostExecutablePath, [&] { return row.executable; });
    host.state<hostsim::UiState>().runs.clear();
    EXPECT_THAT(Run(nullptr, {UserAction::Click(hostsim::kStartButtonId)}), Optional(row.shown))
        << support::ToUtf8(row.executable);
    ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
    EXPECT_EQ(host.state<hostsim::UiState>().runs[0].pathBox, row.shown);
  }
  // Checks the table itself: 250 units of directory and 9 of suffix have to reach the limit
  // exactly, or the rows would not test the boundary.
  EXPECT_EQ(rows[0].shown.size(), 259u);
  // Without a host directory it proposes nothing, not "\\Download" on the current drive: the
  // user chooses.
  ScopedOverride<std::function<std::u16string()>> none(&platform::Operations::hostExecutablePath,
                                                       [] { return std::u16string(); });
  host.state<hostsim::UiState>().runs.clear();
  // The returned value is ignored, because only the content of the path box matters here.
  Run(nullptr, {UserAction::Click(hostsim::kCancelButtonId)});
  ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u);
  EXPECT_EQ(host.state<hostsim::UiState>().runs[0].pathBox, u"");
}

TEST_F(DialogRunTest, ResultFollowsTheEndCodeAndTheResult) {
  const UserAction start = UserAction::Click(hostsim::kStartButtonId);
  const UserAction cancel = UserAction::Click(hostsim::kCancelButtonId);
  const UserAction browse = UserAction::Click(hostsim::kBrowseButtonId);
  // The pick comes before the Browse click in each script below, so that the picker's answer is
  // already waiting when the click opens the picker.
  const UserAction pick = UserAction::PickPath(u"E:\\Chosen");
  struct Row {
    const char* name;
    std::vector<UserAction> actions;
    std::optional<std::u16string> result;
    int code;
  };
  // A path comes back only when the end code is not 0 and a result was stored. Browse stores the
  // picked path and Start download stores the box's content. The initial directory alone is no
  // result: closing with 1 straight away gives null although the box shows C:\\Initial.
  const Row rows[] = {
      {"start", {start}, u"C:\\Initial", 1},
      {"cancel", {cancel}, std::nullopt, 0},
      {"browse, start", {pick, browse, start}, u"E:\\Chosen", 1},
      {"browse, cancel: the result is cleared", {pick, browse, cancel}, std::nullopt, 0},
      // Closed otherwise than by the buttons: the end code and the result decide.
      {"closed with 1 and no result", {UserAction::Close(1)}, std::nullopt, 1},
      {"browse, closed with 1", {pick, browse, UserAction::Close(1)}, u"E:\\Chosen", 1},
      {"browse, closed with 0", {pick, browse, UserAction::Close(0)}, std::nullopt, 0},
      {"no action: closed with 0", {}, std::nullopt, 0},
      // Every end code but 0 keeps the chosen path, whatever its sign or size.
      {"browse, closed with 2", {pick, browse, UserAction::Close(2)}, u"E:\\Chosen", 2},
      {"browse, closed with -1", {pick, browse, UserAction::Close(-1)}, u"E:\\Chosen", -1},
      {"browse, closed with the largest code",
       {pick, browse, UserAction::Close(INT_MAX)},
       u"E:\\Chosen",
       INT_MAX},
      {"browse, closed with the smallest code",
       {pick, browse, UserAction::Close(INT_MIN)},
       u"E:\\Chosen",
       INT_MIN},
      {"closed with 2 and no result", {UserAction::Close(2)}, std::nullopt, 2},
  };
  for (const Row& row : rows) {
    host.state<hostsim::UiState>().runs.clear();
    // Assigned directly because Script takes only an initializer list and the row holds a vector.
    // Assigning also drops actions that an earlier row left unused.
    host.state<hostsim::UiState>().actions.assign(row.actions.begin(), row.actions.end());
    ComponentPtr<Dialog> dialog = MakeDialog();
    EXPECT_EQ(Show(*dialog, u"C:\\Initial"), row.result) << row.name;
    ASSERT_EQ(host.state<hostsim::UiState>().runs.size(), 1u) << row.name;
    // The recorded code shows that the run ended as the row intended. A null result alone would
    // not tell a close with 0 from a close with 2 and no stored path.
    EXPECT_EQ(host.state<hostsim::UiState>().runs[0].code, row.code) << row.name;
  }
}

TEST_F(DialogRunTest, ResultStaysValidUntilTheObjectIsDestroyed) {
  Script({UserAction::Click(hostsim::kStartButtonId)});
  ComponentPtr<Dialog> dialog = MakeDialog();
  // Calls the method itself instead of Show, which copies the text out at once and could not
  // reveal a pointer that goes stale later.
  const char16_t* result = dialog->ShowBrowseDialog(kOwner, u"C:\\Kept");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(support::View(result), u"C:\\Kept");
  // The controls still exist after DoModal returned; the text is the object's own.
  EXPECT_EQ(host.accounting().LiveObjects("Button"), 3u);
  EXPECT_EQ(support::View(result), u"C:\\Kept");
}

TEST_F(DialogRunTest, WithoutALogicFactoryNothingIsMadeOrShown) {
  // This click stays in the queue, since no window opens to take it.
  Script({UserAction::Click(hostsim::kStartButtonId)});
  {
    ComponentPtr<Dialog> dialog = MakeDialog(/*withFactory=*/false);
    EXPECT_EQ(Show(*dialog, u"C:\\Initial"), std::nullopt);
  }
  // Read after the block has ended, so it covers destruction too: without a factory the dialog has
  // no hub to ask for, and even the unsubscribe call is absent.
  EXPECT_THAT(host.recorder().Lines(), ElementsAre("HostLog.OpenChannel(\"ExternalGame\") -> 1",
                                                   "HostLog.RegisterClient(1, object@1)"));
  EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(DialogRunTest, WithoutTheUIFactoryNothingIsMadeOrShown) {
  // The logic factory itself is still there but no longer hands out the UI factory, so the show
  // gives up before it creates a first control.
  host.faults().Remove(hostsim::service::kUIFactory);
  {
    ComponentPtr<Dialog> dialog = MakeDialog();
    EXPECT_EQ(Show(*dialog, nullptr), std::nullopt);
  }
  EXPECT_THAT(host.recorder().Lines("UIFactory."), IsEmpty());
  EXPECT_THAT(host.recorder().Lines("DialogWindow"), IsEmpty());
  // Only the subscription is undone at destruction, as for a dialog that never ran.
  EXPECT_THAT(host.recorder().Lines("EventHub."),
              ElementsAre("EventHub.Unsubscribe(20496, ShowHideSink@1)"));
}

TEST_F(DialogRunTest, WithoutADialogWindowTheOtherControlsAreMadeAndGivenBack) {
  // Only the window class fails. The remaining five controls are still created, and the dialog
  // notices the missing window afterwards.
  host.faults().FailCreate(u"Trovane.dll", host::kDialogWindowClass);
  {
    ComponentPtr<Dialog> dialog = MakeDialog();
    EXPECT_EQ(Show(*dialog, nullptr), std::nullopt);
  }
  // Each control that was made is destroyed once, in the order of the full run with the edit box
  // last, and no Destroy is sent for the window that was never made.
  EXPECT_THAT(host.recorder().Lines("UIFactory.Destroy("),
              ElementsAre("UIFactory.Destroy(StaticText@1, 0)", "UIFactory.Destroy(Button@1, 0)",
                          "UIFactory.Destroy(Button@2, 0)", "UIFactory.Destroy(Button@3, 0)",
                          "UIFactory.Destroy(EditBox@1, 0)"));
  // The prefix matches Subscribe only. An Unsubscribe line, which the dialog sends at destruction
  // even when it never subscribed, does not count here.
  EXPECT_THAT(host.recorder().Lines("EventHub.Subscribe"), IsEmpty());
  EXPECT_THAT(host.recorder().Lines("ResourceManager."), IsEmpty());
  // Without a dialog window neither style step does anything.
  EXPECT_THAT(host.recorder().Lines("GlobalInterfaces."), IsEmpty());
  EXPECT_THAT(Logged(), IsEmpty());
}

TEST_F(DialogRunTest, DestroyingADialogNeverShownOnlyUnsubscribes) {
  // The returned pointer is a temporary, so the dialog is made and destroyed within this one
  // statement.
  MakeDialog();
  EXPECT_THAT(Between("LogicFactory.", "EventHub."),
              ElementsAre("LogicFactory.GetEventHub() -> EventHub@1",
                          "EventHub.Unsubscribe(20496, ShowHideSink@1)"));
  EXPECT_EQ(host.recorder().Lines().size(), 4u);  // the log channel's two lines, and these
}

TEST_F(DialogRunTest, WithoutTheTitleImageTheDialogRunsWithoutOne) {
  // The load then yields no image, so there is nothing to set as the icon and nothing to delete at
  // the end. The font is the one GDI object left to delete.
  host.state<hostsim::ResourceState>().absentImages.insert(u"TitlIcon\\Ublan.ico");
  EXPECT_THAT(Run(nullptr, {UserAction::Click(hostsim::kStartButtonId)}),
              Optional(DefaultDirectory()));
  EXPECT_THAT(host.recorder().Lines("DialogWindow@1.SetIcon"), IsEmpty());
  EXPECT_THAT(host.recorder().Lines("Gdi.DeleteObject"), ElementsAre("Gdi.DeleteObject(font@1)"));
}

TEST_F(DialogRunTest, WithoutTheResourceManagerOrEventHubTheDialogStillRuns) {
  host.faults().Remove(hostsim::service::kResourceManager);
  host.faults().Remove(hostsim::service::kEventHub);
  // The hide request comes first and must pass without effect, so that the script still reaches
  // the click that returns the path.
  EXPECT_THAT(Run(u"C:\\Here", {UserAction::Hide(), UserAction::Click(hostsim::kStartButtonId)}),
              Optional(std::u16string(u"C:\\Here")));
  EXPECT_THAT(host.recorder().Lines("ResourceManager."), IsEmpty());
  // Covers both directions: with no hub there is neither a subscription nor an attempt to undo
  // one.
  EXPECT_THAT(host.recorder().Lines("EventHub."), IsEmpty());
  // Nobody heard the host's request to hide.
  EXPECT_THAT(host.recorder().Lines("DialogWindow@1.Hide"), IsEmpty());
}

TEST_F(DialogRunTest, ASecondShowOfTheSameObjectMakesNoHostCall) {
  Script({UserAction::Click(hostsim::kStartButtonId)});
  ComponentPtr<Dialog> dialog = MakeDialog();
  EXPECT_THAT(Show(*dialog, u"C:\\First"), Optional(std::u16string(u"C:\\First")));
  // Counted after the first show has finished and while the object still lives, so that lines
  // added later can come only from the second show.
  const std::size_t lines = host.recorder().Lines().size();
  Script({UserAction::Click(hostsim::kStartButtonId)});
  // An object can be shown once. The second call returns null without opening a window, so the new
  // path is ignored and the queued click is not used.
  EXPECT_EQ(Show(*dialog, u"C:\\Second"), std::nullopt);
  EXPECT_EQ(host.recorder().Lines().size(), lines);
}

// The manager makes its dialog directly, hands it the factory through the hook, and destroys it.
TEST_F(DialogRunTest, ADialogMadeDirectlyRunsLikeOneMadeByTheHost) {
  Script({UserAction::Click(hostsim::kStartButtonId)});
  {
    dialog::CMoskDirectoryBrowseUILogic made;
    // The field is filled before the hook runs, and the hook must report success with a nonzero
    // value before the dialog is shown.
    made.logicFactory = &host.logicFactory();
    EXPECT_NE(made.OnSetLogicFactory(), 0);
    const char16_t* result = made.ShowBrowseDialog(kOwner, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(support::View(result), DefaultDirectory());
  }
  // Leaving the block ran the destructor of the local object, which has to give the controls back
  // just as a release through the host does.
  EXPECT_EQ(host.accounting().LiveObjects(), 0u);
}

TEST_F(DialogRunTest, TheSinksAnswerOneAndTheirOtherOperationsMakeNoHostCall) {
  dialog::CMoskDirectoryBrowseUILogic made;
  made.logicFactory = &host.logicFactory();
  // The same object is seen through its four sink interfaces, so the calls below go the way the
  // host's would.
  host::IWindowEventSink& window = made;
  host::IButtonEventSink& button = made;
  host::IControlEventSink& control = made;
  host::IShowHideSink& showHide = made;
  EXPECT_EQ(window.GetVersion(), 1);
  EXPECT_EQ(button.GetVersion(), 1);
  EXPECT_EQ(control.GetVersion(), 1);
  EXPECT_EQ(showHide.GetVersion(), 1);
  // Taken after construction, so the lines for the log channel are not held against the sink
  // calls.
  const std::size_t lines = host.recorder().Lines().size();
  window.OnWindowEvent2a(1, 2);
  window.OnWindowEvent4c(1, 2, 3, 4);
  window.OnWindowEvent0();
  window.OnWindowEvent1d(1);
  button.OnButtonEvent1a(1);
  button.OnButtonEvent4b(1, 2, 3, 4);
  control.OnControlEvent5a(1, 2, 3, 4, 5);
  control.OnControlEvent1c(1);
  showHide.OnShowHideEvent0();
  // Before the dialog exists, Browse, hide and show have nothing to act on.
  button.OnClick(hostsim::kBrowseButtonId);
  showHide.OnHideWindows();
  showHide.OnShowWindows();
  EXPECT_EQ(host.recorder().Lines().size(), lines);
}

// A service that the host hands out while the dialog runs but not at its end: the controls go
// back to the factory that made them, the subscription ends at the hub that took it and the
// style parts leave the manager that registered them (the fixture checks the last two).
TEST_F(DialogRunTest, AServiceMissingAtTheEndStillGetsEverythingBack) {
  for (const char* service : {hostsim::service::kUIFactory, hostsim::service::kEventHub,
                              hostsim::service::kGlobalInterfaces}) {
    Script({UserAction::Click(hostsim::kCancelButtonId)});
    {
      ComponentPtr<Dialog> dialog = MakeDialog();
      EXPECT_EQ(Show(*dialog, nullptr), std::nullopt) << service;
      // Removed between the show and the end of the block, so only the destructor meets the
      // missing service. It must therefore work with what the dialog kept from the run instead of
      // asking the host again.
      host.faults().Remove(service);
    }
    // Restored before the checks and before the next round, whose dialog needs this service again
    // in order to run.
    host.faults().Restore(service);
    EXPECT_EQ(host.accounting().LiveObjects(), 0u) << service;
    EXPECT_THAT(Hub().subscriptions(), IsEmpty()) << service;
    EXPECT_THAT(Styles().registered, IsEmpty()) << service;
  }
}

// Every Create of a run fails in turn, the first, the second, ... : whatever was made is given
// back and nothing stays subscribed or registered.
TEST_F(DialogRunTest, AnyFailingCreateLeavesNothingBehind) {
  // Has no upper bound of its own: it ends with the first run in which no creation failed, when
  // nth has passed the number of creations.
  for (int nth = 1;; ++nth) {
    // A new host for each round starts the creation count and the transcript afresh. It also
    // becomes the current host in place of the fixture's.
    hostsim::Host local;
    // The empty module name and the absent class leave the fault open to each creation, so only
    // the count decides which one fails.
    local.faults().FailCreate(u"", std::nullopt, nth);
    // The script leads through both message boxes as well as the controls: Browse without a picked
    // path, then Start download with an emptied path box. The final Cancel closes the dialog, so
    // the result is null in each round.
    local.state<hostsim::UiState>().actions = {
        UserAction::PickNoPath(),
        UserAction::Click(hostsim::kBrowseButtonId),
        UserAction::SetText(2, u""),
        UserAction::Click(hostsim::kStartButtonId),
        UserAction::Click(hostsim::kCancelButtonId),
    };
    {
      // Built by hand because MakeDialog would pass on the factory of the fixture's host instead
      // of the local one.
      ComponentPtr<Dialog> dialog = MakeComponent<Dialog>(component::kDirectoryDialogClassId);
      dialog->SetLogicFactory(&local.logicFactory());
      EXPECT_EQ(dialog->ShowBrowseDialog(kOwner, nullptr), nullptr) << nth;
    }
    EXPECT_THAT(local.Problems(/*atEnd=*/true), IsEmpty()) << nth;
    EXPECT_THAT(local.state<hostsim::UIStyleState>().registered, IsEmpty()) << nth;
    EXPECT_THAT(local.state<hostsim::UIStyleState>().problems, IsEmpty()) << nth;
    auto* hub = local.GlobalService<hostsim::SimEventHub>(hostsim::kEventHubService);
    EXPECT_THAT(hub->subscriptions(), IsEmpty()) << nth;
    // A failed creation shows in the transcript as a Create line that ends in null. Finding none
    // means that nth lies beyond the last creation.
    bool failed = false;
    for (const std::string& line : local.recorder().Lines()) {
      if (line.find(".Create(") != std::string::npos && line.ends_with("-> null")) failed = true;
    }
    if (!failed) {
      // The run without a fault made six controls and two message boxes.
      EXPECT_EQ(nth, 9);
      EXPECT_EQ(local.state<hostsim::MessageBoxState>().shown.size(), 2u);
      break;
    }
  }
  // The local hosts had taken over as current. The fixture's host must be current again before
  // TearDown runs its checks on it.
  host.MakeCurrent();
}

}  // namespace
}  // namespace durvex::testing
