#include "dialog_script.h"

#include "hostsim/ui/controls.h"
#include "support/utf.h"

namespace lobby {

void ScriptDialog(hostsim::Host& host, const std::vector<DialogAction>& actions) {
  using hostsim::UserAction;
  using Kind = DialogAction::Kind;
  auto& queue = host.state<hostsim::UiState>().actions;
  for (const DialogAction& action : actions) {
    switch (action.kind) {
      case Kind::kStart:
        queue.push_back(UserAction::Click(hostsim::kStartButtonId));
        break;
      case Kind::kCancel:
        queue.push_back(UserAction::Click(hostsim::kCancelButtonId));
        break;
      case Kind::kBrowse:
        queue.push_back(UserAction::PickPath(durvex::support::FromUtf8(action.path)));
        queue.push_back(UserAction::Click(hostsim::kBrowseButtonId));
        break;
      case Kind::kBrowseCancel:
        queue.push_back(UserAction::PickCancel());
        queue.push_back(UserAction::Click(hostsim::kBrowseButtonId));
        break;
      case Kind::kBrowseNoPath:
        queue.push_back(UserAction::PickNoPath());
        queue.push_back(UserAction::Click(hostsim::kBrowseButtonId));
        break;
      case Kind::kHide:
        queue.push_back(UserAction::Hide());
        break;
      case Kind::kShow:
        queue.push_back(UserAction::Show());
        break;
    }
  }
}

}  // namespace lobby
