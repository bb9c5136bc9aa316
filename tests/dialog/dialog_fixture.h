// The fixture of the dialog's tests: a download-directory dialog made as the host makes it,
// the user's scripted actions, and the checks at the end that the dialog undid its
// subscription and its style registrations.
#pragma once

#include <gmock/gmock.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "component/class_ids.h"
#include "dialog/directory_dialog_interface.h"
#include "hostsim/events/event_hub.h"
#include "hostsim/gantrel/message_box.h"
#include "hostsim/gantrel/style_manager.h"
#include "hostsim/resources/localized_text.h"
#include "hostsim/resources/resource_manager.h"
#include "hostsim/ui/controls.h"
#include "support/text.h"

namespace durvex::testing {

using hostsim::UserAction;

class DialogTest : public HostTest {
 protected:
  using Dialog = dialog::DirectoryBrowseUILogic;

  // A dialog through the module's export, given the host's LogicFactory (or none).
  ComponentPtr<Dialog> MakeDialog(bool withFactory = true) {
    ComponentPtr<Dialog> made = MakeComponent<Dialog>(component::kDirectoryDialogClassId);
    made->SetLogicFactory(withFactory ? &host.logicFactory() : nullptr);
    return made;
  }

  // What the user does in the next dialog, in order.
  void Script(std::initializer_list<UserAction> actions) {
    host.state<hostsim::UiState>().actions.assign(actions.begin(), actions.end());
  }

  // Shows `dialog` and copies its result out; none for a null result.
  std::optional<std::u16string> Show(Dialog& dialog, const char16_t* initial,
                                     platform::WindowHandle owner = kOwner) {
    const char16_t* result = dialog.ShowBrowseDialog(owner, initial);
    if (result == nullptr) return std::nullopt;
    return std::u16string(support::View(result));
  }

  // Shows a new dialog with `actions`, releases it, and gives its result.
  std::optional<std::u16string> Run(const char16_t* initial,
                                    std::initializer_list<UserAction> actions) {
    Script(actions);
    ComponentPtr<Dialog> dialog = MakeDialog();
    return Show(*dialog, initial);
  }

  std::u16string DefaultDirectory() const { return HostDir() + u"\\Download"; }

  // The transcript from the first line that begins with `from`, through the one that begins with
  // `to` (both included); empty when `from` is not there.
  std::vector<std::string> Between(std::string_view from, std::string_view to) {
    std::vector<std::string> out;
    for (const std::string& line : host.recorder().Lines()) {
      if (out.empty() && !line.starts_with(from)) continue;
      out.push_back(line);
      if (line.starts_with(to) && out.size() > 1) break;
    }
    return out;
  }

  std::vector<std::string> Logged() { return host.log().Texts(); }
  const std::vector<hostsim::ShownMessage>& Messages() {
    return host.state<hostsim::MessageBoxState>().shown;
  }
  hostsim::UIStyleState& Styles() { return host.state<hostsim::UIStyleState>(); }
  hostsim::SimEventHub& Hub() {
    return *host.GlobalService<hostsim::SimEventHub>(hostsim::kEventHubService);
  }

  void TearDown() override {
    HostTest::TearDown();
    EXPECT_THAT(Hub().subscriptions(), ::testing::IsEmpty());
    EXPECT_THAT(Styles().registered, ::testing::IsEmpty());
    EXPECT_THAT(Styles().problems, ::testing::IsEmpty());
    EXPECT_THAT(host.state<hostsim::MessageBoxState>().reused, ::testing::IsEmpty());
  }

  static constexpr platform::WindowHandle kOwner = 0x777;
};

}  // namespace durvex::testing
