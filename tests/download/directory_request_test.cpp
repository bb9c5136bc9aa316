// The download-directory request: the dialog made for one call, its answer copied out when it
// fits, the enter and exit lines.
#include <gmock/gmock.h>

#include "download/download_fixture.h"
#include "hostsim/ui/controls.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Runs BrowseDownloadDirectory against a simulated host, with the user's click scripted before the
// call and the caller's buffer inspected after it. A confirmed answer that fits gives 1 and a
// filled buffer; the refused calls here give 0. Filling the buffer with kPoison first lets a test
// prove that a refused call wrote nothing, not even a terminator.
constexpr char16_t kPoison = 0xAAAA;

class DirectoryRequestTest : public DownloadTest {
 protected:
  std::deque<hostsim::UserAction>& actions() { return host.state<hostsim::UiState>().actions; }
  std::vector<hostsim::ModalRun>& runs() { return host.state<hostsim::UiState>().runs; }
};

TEST_F(DirectoryRequestTest, ConfirmingTheProposedDefaultReturnsIt) {
  actions().assign({hostsim::UserAction::Click(hostsim::kStartButtonId)});
  // Drops lines logged during setup, since the check below matches the whole log.
  host.log().Clear();
  char16_t out[260] = {};
  EXPECT_EQ(manager->BrowseDownloadDirectory(u"", out, 260), 1);
  EXPECT_EQ(std::u16string(out), HostDir() + u"\\Download");
  EXPECT_THAT(LogTexts(), ElementsAre("BrowseDownloadDirectory() enter",
                                      "BrowseDownloadDirectory() exit success"));
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].title, u"保存文件");
}

TEST_F(DirectoryRequestTest, ACancelReturnsNothingAndLogsAnError) {
  actions().assign({hostsim::UserAction::Click(hostsim::kCancelButtonId)});
  host.log().Clear();
  char16_t out[260];
  std::fill(std::begin(out), std::end(out), kPoison);
  // A valid starting directory is passed, so the untouched buffer is due to the cancel and not to
  // a missing answer.
  EXPECT_EQ(manager->BrowseDownloadDirectory(HostDir().c_str(), out, 260), 0);
  EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](char16_t c) { return c == kPoison; }));
  EXPECT_THAT(LogTexts(), ElementsAre("BrowseDownloadDirectory() enter",
                                      "BrowseDownloadDirectory() exit error"));
}

TEST_F(DirectoryRequestTest, CopiesTheDirectoryOnlyWhenItFitsWhole) {
  // The dialog holds at most 259 units: the longest answer it can give.
  const std::u16string longest = HostDir() + u"\\" + std::u16string(258 - HostDir().size(), u'd');
  // With n units in HostDir(), n + 1 + (258 - n) gives 259 whatever n is.
  ASSERT_EQ(longest.size(), 259u);
  struct Row {
    int capacity;
    int result;
  };
  // The 259 units need one more for the terminating null: capacity 259 is refused and 260 is just
  // enough.
  for (const Row& row : {Row{259, 0}, Row{260, 1}, Row{1, 0}, Row{0, 0}}) {
    // assign replaces the queue, so a click left unused by one row cannot reach the next.
    actions().assign({hostsim::UserAction::Click(hostsim::kStartButtonId)});
    char16_t out[300];
    std::fill(std::begin(out), std::end(out), kPoison);
    EXPECT_EQ(manager->BrowseDownloadDirectory(longest.c_str(), out, row.capacity), row.result)
        << row.capacity;
    if (row.result == 1) {
      EXPECT_EQ(std::u16string(out), longest);
    } else {
      EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](char16_t c) {
        return c == kPoison;
      })) << row.capacity;
    }
  }
  actions().assign({hostsim::UserAction::Click(hostsim::kStartButtonId)});
  // The capacity would suffice here, so the null buffer alone causes the 0.
  EXPECT_EQ(manager->BrowseDownloadDirectory(longest.c_str(), nullptr, 260), 0);
}

TEST_F(DirectoryRequestTest, TheDialogBelongsToTheOwnerWindow) {
  manager->SetOwnerWindow(0x777);
  actions().assign({hostsim::UserAction::Click(hostsim::kStartButtonId)});
  host.recorder().Clear();
  char16_t out[260] = {};
  manager->BrowseDownloadDirectory(u"", out, 260);
  const std::vector<std::string> modal = host.recorder().Lines("DialogWindow@1.DoModal(");
  ASSERT_EQ(modal.size(), 1u);
  // The recorder prints the owner in decimal: 0x777 is 1911.
  EXPECT_THAT(modal[0], HasSubstr(", 1911, 0)"));
}

TEST_F(DirectoryRequestTest, WithoutAFactoryNoDialogIsShown) {
  Manager unconnected = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
  actions().assign({hostsim::UserAction::Click(hostsim::kStartButtonId)});
  char16_t out[260] = {};
  EXPECT_EQ(unconnected->BrowseDownloadDirectory(u"", out, 260), 0);
  EXPECT_THAT(runs(), IsEmpty());
}

}  // namespace
}  // namespace durvex::testing
