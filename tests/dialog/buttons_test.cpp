// The dialog's buttons, the folder picker and the path check, and the host's hide and show.
#include <gmock/gmock.h>

#include <algorithm>

#include "dialog/dialog_fixture.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

constexpr char kBrowseCalled[] = "OnBrowserButtonClick() SHBrowseForFolder called, szDisplayName=";
// Shown when the picked item cannot be turned into a path; an empty path box has a different text.
constexpr char16_t kInvalidPath[] = u"路径名过长或带有特殊符号，请选择有效的保存路径";

// Holds the three clicks that the scripts share. The recorder shows them by button id, for example
// "User.Click(3)" for Start, while Browse is 5.
class ButtonsTest : public DialogTest {
 protected:
  const UserAction browse = UserAction::Click(hostsim::kBrowseButtonId);
  const UserAction start = UserAction::Click(hostsim::kStartButtonId);
  const UserAction cancel = UserAction::Click(hostsim::kCancelButtonId);

  // The path box's texts as the module set them, in order.
  std::vector<std::string> PathBoxTexts() { return host.recorder().Lines("EditBox@1.SetText("); }
};

TEST_F(ButtonsTest, CancelledPickerChangesNothingAndLogsOnlyItsFirstLine) {
  // Start returns the initial path because it is still in the path box.
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickCancel(), browse, start}),
              Optional(std::u16string(u"C:\\Initial")));
  // A cancelled pick has no display name, so the brackets are empty, and the two later lines of a
  // successful pick are missing.
  EXPECT_THAT(Logged(), ElementsAre(std::string(kBrowseCalled) + "[]"));
  // The recorder escapes backslashes, so one in the path is two in the line and four in this
  // literal. The single entry is the text set on opening.
  EXPECT_THAT(PathBoxTexts(), ElementsAre("EditBox@1.SetText(\"C:\\\\Initial\")"));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ButtonsTest, PickerIsModalToTheDialogWindowWithItsTitle) {
  Run(nullptr, {UserAction::PickCancel(), browse, cancel});
  // The handle that GetHwnd returns, 131088, is the one passed to the picker, with no other
  // recorded call between them.
  EXPECT_THAT(Between("DialogWindow@1.GetHwnd()", "Desktop.BrowseForFolder"),
              ElementsAre("DialogWindow@1.GetHwnd() -> 131088",
                          "Desktop.BrowseForFolder(131088, \"下载路径选择\") -> cancel"));
}

TEST_F(ButtonsTest, ItemWithoutAPathShowsTheMessageOnceAndChangesNothing) {
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickNoPath(u"此电脑"), browse, start}),
              Optional(std::u16string(u"C:\\Initial")));
  // Must stop the test on failure, because the next line takes the first element.
  ASSERT_EQ(Messages().size(), 1u);
  const hostsim::ShownMessage& shown = Messages()[0];
  EXPECT_EQ(shown.form, "ShowMessageBoxEx");
  EXPECT_EQ(shown.text, kInvalidPath);
  EXPECT_EQ(shown.buttons, u"确定");
  // Expects the string to be absent, which is not the same as an empty one.
  EXPECT_EQ(shown.string1, std::nullopt);
  EXPECT_EQ(shown.string2, std::nullopt);
  EXPECT_EQ(shown.owner, kOwner);  // the dialog's owner, not the dialog
  // Nine values, as many as ShowMessageBoxEx takes: its kind and eight more numbers.
  EXPECT_THAT(shown.numbers, ElementsAre(1, 5, 0, 0, 0, 1, 0, 1, 0));
  EXPECT_THAT(Logged(),
              ElementsAre(std::string(kBrowseCalled) + "[此电脑]",
                          "OnBrowserButtonClick() SHGetPathFromIDList return false, szPath=[]"));
  EXPECT_THAT(PathBoxTexts(), ElementsAre("EditBox@1.SetText(\"C:\\\\Initial\")"));
  // The message box is made for the message and given back at once.
  EXPECT_THAT(host.recorder().Lines("LogicFactory.Create"),
              ElementsAre("LogicFactory.Create(owner@1, \"Gantrel.dll\", 0xC001) -> MessageBox@1"));
  EXPECT_THAT(host.recorder().Lines("LogicFactory.Destroy"),
              ElementsAre("LogicFactory.Destroy(MessageBox@1, 0)"));
}

TEST_F(ButtonsTest, ChosenFolderGoesToThePathBoxAndTheResult) {
  // The display name and the path differ on purpose, so the log shows which of them each line
  // prints.
  EXPECT_THAT(
      Run(u"C:\\Initial", {UserAction::PickPath(u"E:\\游戏\\下载", u"下载"), browse, start}),
      Optional(std::u16string(u"E:\\游戏\\下载")));
  // A successful pick logs three lines: the display name, the converted path, and the step that
  // sets the path box.
  EXPECT_THAT(
      Logged(),
      ElementsAre(std::string(kBrowseCalled) + "[下载]",
                  "OnBrowserButtonClick() SHGetPathFromIDList return true, szPath=[E:\\游戏\\下载]",
                  "OnBrowserButtonClick() SetText"));
  EXPECT_THAT(PathBoxTexts(), ElementsAre("EditBox@1.SetText(\"C:\\\\Initial\")",
                                          "EditBox@1.SetText(\"E:\\\\游戏\\\\下载\")"));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ButtonsTest, PathMustFitTheResultWithItsTerminator) {
  // 259 units and the terminator fill the 260-unit buffer exactly.
  const std::u16string longest(259, u'p');
  {
    // A conversion that fills all 260 units leaves no room for the terminator.
    ScopedOverride full(&platform::Operations::pathFromFolderItem,
                        [](platform::FolderItem, char16_t* path) {
                          // Writes all 260 units, with no terminator, and still reports success.
                          // The override ends with the block, so the next runs use the fixture's
                          // desktop again.
                          std::fill_n(path, 260, u'q');
                          return true;
                        });
    EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickPath(u"E:\\x"), browse, start}),
                Optional(std::u16string(u"C:\\Initial")));
    // Two lines mean that the conversion counted as successful but the path box was not set. No
    // message appears either, unlike after a failed conversion.
    EXPECT_EQ(Logged().size(), 2u);
    EXPECT_THAT(Messages(), IsEmpty());
  }
  // The log gathers lines over all runs of a test, so without this the count of 3 below would
  // include the 2 from before.
  host.log().Clear();
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickPath(longest), browse, start}),
              Optional(longest));
  EXPECT_EQ(Logged().size(), 3u);
  // One unit more has no path that fits: the picker's conversion fails.
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickPath(longest + u"p"), browse, start}),
              Optional(std::u16string(u"C:\\Initial")));
  // The first two runs showed nothing, so this one message belongs to the 260-unit path.
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ButtonsTest, StartWithAnEmptyPathBoxAsksForAPathAndStaysOpen) {
  // Control 2 is the path box. The first click shows the message, and Cancel is still needed to
  // leave the dialog, hence no result.
  EXPECT_EQ(Run(nullptr, {UserAction::SetText(2, u""), start, cancel}), std::nullopt);
  ASSERT_EQ(Messages().size(), 1u);
  // This message uses the format form and names the dialog window as its parent, while the
  // invalid-path message is given the owner's handle.
  EXPECT_EQ(Messages()[0].form, "ShowMessageBoxFormat");
  EXPECT_EQ(Messages()[0].text, u"请选择路径!");
  EXPECT_EQ(Messages()[0].parent, "DialogWindow@1");
  EXPECT_THAT(Messages()[0].numbers, ElementsAre(5, 0));
  // Only Cancel ended the dialog.
  EXPECT_THAT(host.recorder().Lines("DialogWindow@1.EndModal"),
              ElementsAre("DialogWindow@1.EndModal(0)"));
  EXPECT_EQ(host.state<hostsim::UiState>().runs.at(0).code, 0);
}

TEST_F(ButtonsTest, StartTakesWhatFitsOfThePathBox) {
  const std::u16string typed(300, u't');
  // Of 300 typed units the first 259 are returned; the last place in the buffer is for the
  // terminator.
  EXPECT_THAT(Run(nullptr, {UserAction::SetText(2, typed), start}), Optional(typed.substr(0, 259)));
}

TEST_F(ButtonsTest, WithoutAPathBoxStartUsesTheResultSoFar) {
  host.faults().FailCreate(u"Trovane.dll", host::kEditBoxClass);
  // The initial path goes only to the path box, so without one the first Start finds an empty
  // result and shows the message. Browse then stores E:\Chosen, which the second Start returns.
  EXPECT_THAT(Run(u"C:\\Initial", {start, UserAction::PickPath(u"E:\\Chosen"), browse, start}),
              Optional(std::u16string(u"E:\\Chosen")));
  // The first Start found no result yet; Browse still set it.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, u"请选择路径!");
  // A single EndModal shows that the first Start left the dialog open.
  EXPECT_THAT(host.recorder().Lines("DialogWindow@1.EndModal"),
              ElementsAre("DialogWindow@1.EndModal(1)"));
}

TEST_F(ButtonsTest, WithoutMessageBoxesNothingIsShownAndTheHandlersGoOn) {
  host.faults().FailCreate(u"Gantrel.dll", host::kMessageBoxClass);
  // The script passes both places that would show a message, the item without a path and the empty
  // path box, before a typed path ends the dialog.
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickNoPath(), browse, UserAction::SetText(2, u""),
                                   start, UserAction::SetText(2, u"F:\\Typed"), start}),
              Optional(std::u16string(u"F:\\Typed")));
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_THAT(host.recorder().Lines("DialogWindow@1.EndModal"),
              ElementsAre("DialogWindow@1.EndModal(1)"));
}

// The ids come from the Browse button, which tells its sink an id that is not its own: no
// button of the dialog has them.
TEST_F(ButtonsTest, ClicksFromOtherIdsDoNothing) {
  auto from = [](int id) { return UserAction::RawClick(hostsim::kBrowseButtonId, id); };
  // The picker's answer is ready, so an id wrongly taken for Browse would change the result to
  // E:\Chosen.
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickPath(u"E:\\Chosen"), from(0), from(1), from(2),
                                   from(6), from(-1), start}),
              Optional(std::u16string(u"C:\\Initial")));
  // The clicks follow each other directly in the record, so none of them led to a call on a host
  // object.
  EXPECT_THAT(Between("User.RawClick(5, 0)", "User.Click(3)"),
              ElementsAre("User.RawClick(5, 0)", "User.RawClick(5, 1)", "User.RawClick(5, 2)",
                          "User.RawClick(5, 6)", "User.RawClick(5, -1)", "User.Click(3)"));
}

// A button that could not be made cannot be clicked: without Browse there is no picker.
TEST_F(ButtonsTest, WithoutTheBrowseButtonNothingIsBrowsed) {
  // Browse is the first button made.
  host.faults().FailCreate(u"Trovane.dll", host::kButtonClass, 1);
  // The queued pick is never used, and Start returns the initial path from the box.
  EXPECT_THAT(Run(u"C:\\Initial", {UserAction::PickPath(u"E:\\Chosen"), browse, start}),
              Optional(std::u16string(u"C:\\Initial")));
  EXPECT_THAT(Logged(), ::testing::Not(::testing::Contains(::testing::StartsWith(kBrowseCalled))));
}

// Cancel clears the whole result, not only its first unit. A host that ignores EndModal(0) and
// then ends the dialog with 1 gets null; a Start download after that holds its own text and
// zeros, nothing of the folder that Browse chose before.
TEST_F(ButtonsTest, CancelClearsAll260UnitsOfTheResult) {
  // Makes the host ignore the code that Cancel sends, so the dialog stays open and later actions
  // can see what Cancel left behind. It holds for both dialogs of this test.
  host.state<hostsim::UiState>().ignoredEndCodes = {0};
  const UserAction pick = UserAction::PickPath(u"E:\\Chosen\\Folder");
  EXPECT_EQ(Run(u"C:\\Initial", {pick, browse, cancel, UserAction::Close(1)}), std::nullopt);
  EXPECT_EQ(host.state<hostsim::UiState>().runs.at(0).code, 1);

  Script({pick, browse, cancel, UserAction::SetText(2, u"D"), start});
  ComponentPtr<Dialog> dialog = MakeDialog();
  // Calls the dialog directly because Run gives back only a string, and the check needs every unit
  // of the buffer. `dialog` stays in scope while the result is read.
  const char16_t* result = dialog->ShowBrowseDialog(kOwner, u"C:\\Initial");
  ASSERT_NE(result, nullptr);
  // "D" and 259 zeros make up the 260 units. If Cancel cleared only the first unit, the rest of
  // "E:\Chosen\Folder" would remain further on, past the terminator.
  EXPECT_EQ(std::u16string(result, 260), u"D" + std::u16string(259, u'\0'));
}

TEST_F(ButtonsTest, HideAndShowActOnTheDialogAndTheWindowsItOpened) {
  struct Row {
    const char* name;
    bool picker, notice;
    std::vector<std::string> hide, show;
  };
  // The desktop numbers its windows in the order they are added: 65536, 65552.
  const Row rows[] = {
      {"no other window",
       false,
       false,
       {"DialogWindow@1.Hide()", "Desktop.FindWindow(\"浏览文件夹\") -> 0",
        "Desktop.FindWindow(\"提示信息\") -> 0"},
       {"Desktop.FindWindow(\"浏览文件夹\") -> 0", "Desktop.FindWindow(\"提示信息\") -> 0",
        "DialogWindow@1.Show()", "DialogWindow@1.Raise()"}},
      {"picker open",
       true,
       false,
       {"DialogWindow@1.Hide()", "Desktop.FindWindow(\"浏览文件夹\") -> 65536",
        "Desktop.FindWindow(\"提示信息\") -> 0", "Desktop.ShowWindow(65536, 0)"},
       {"Desktop.FindWindow(\"浏览文件夹\") -> 65536", "Desktop.FindWindow(\"提示信息\") -> 0",
        "Desktop.ShowWindow(65536, 9)", "DialogWindow@1.Show()", "DialogWindow@1.Raise()",
        "Desktop.BringWindowToTop(65536)"}},
      {"picker and notice open",
       true,
       true,
       {"DialogWindow@1.Hide()", "Desktop.FindWindow(\"浏览文件夹\") -> 65536",
        "Desktop.FindWindow(\"提示信息\") -> 65552", "Desktop.ShowWindow(65536, 0)",
        "Desktop.ShowWindow(65552, 0)"},
       {"Desktop.FindWindow(\"浏览文件夹\") -> 65536", "Desktop.FindWindow(\"提示信息\") -> 65552",
        "Desktop.ShowWindow(65536, 9)", "Desktop.ShowWindow(65552, 9)", "DialogWindow@1.Show()",
        "DialogWindow@1.Raise()", "Desktop.BringWindowToTop(65536)",
        "Desktop.BringWindowToTop(65552)"}},
  };
  for (const Row& row : rows) {
    // Each row has its own host, so window numbers and object counters such as "DialogWindow@1"
    // start afresh.
    hostsim::Host local;
    // The picker has to be added before the notice, because the rows expect 65536 for the one and
    // 65552 for the other.
    if (row.picker) local.desktop().AddWindow(u"浏览文件夹");
    if (row.notice) local.desktop().AddWindow(u"提示信息");
    local.state<hostsim::UiState>().actions = {UserAction::Hide(), UserAction::Show(), cancel};
    {
      // The inner scope releases the dialog before Problems looks for objects left behind at the
      // end.
      ComponentPtr<Dialog> dialog = MakeComponent<Dialog>(component::kDirectoryDialogClassId);
      dialog->SetLogicFactory(&local.logicFactory());
      dialog->ShowBrowseDialog(kOwner, nullptr);
    }
    // Sorts the recorded lines into two lists. A "Host." marker selects the list, the next "User."
    // line closes it, and lines outside such a span are dropped.
    std::vector<std::string> hide, show, *into = nullptr;
    for (const std::string& line : local.recorder().Lines()) {
      if (line == "Host.HideWindows")
        into = &hide;
      else if (line == "Host.ShowWindows")
        into = &show;
      else if (line.starts_with("User."))
        into = nullptr;
      else if (into != nullptr)
        into->push_back(line);
    }
    EXPECT_EQ(hide, row.hide) << row.name;
    EXPECT_EQ(show, row.show) << row.name;
    EXPECT_THAT(local.Problems(/*atEnd=*/true), IsEmpty()) << row.name;
  }
  // The local hosts took over as the current one, so the fixture's host has to be put back before
  // its own checks run.
  host.MakeCurrent();
}

TEST_F(ButtonsTest, HideAndShowReachTheDialogWindowUntilItIsDestroyed) {
  // The subscription and the dialog window object outlive DoModal.
  Script({cancel});
  ComponentPtr<Dialog> dialog = MakeDialog();
  // Returns once the scripted Cancel has ended the modal run; the dialog object itself lives on.
  Show(*dialog, nullptr);
  // Drops the calls made while the dialog was open, so only those caused by the two notices
  // remain.
  host.recorder().Clear();
  Hub().NotifyHide();
  Hub().NotifyShow();
  EXPECT_THAT(
      host.recorder().Lines("DialogWindow@1."),
      ElementsAre("DialogWindow@1.Hide()", "DialogWindow@1.Show()", "DialogWindow@1.Raise()"));
  // Releasing the dialog also ends its subscription, so the next notice finds no one to tell.
  dialog.reset();
  host.recorder().Clear();
  Hub().NotifyHide();
  // Checks every line without a filter: the host's own marker is all that is recorded.
  EXPECT_THAT(host.recorder().Lines(), ElementsAre("Host.HideWindows"));
}

}  // namespace
}  // namespace durvex::testing
