#include "dialog_script.h"

#include "hostsim/core/event_catalog.h"
#include "hostsim/ui/controls.h"
#include "support/utf.h"
#include "warning.h"

namespace lobby {
namespace {

using hostsim::UserAction;

void Queue(std::deque<UserAction>& queue, const DialogAction& action) {
  using Kind = DialogAction::Kind;
  switch (action.kind) {
    case Kind::kStart:
      queue.push_back(UserAction::Click(hostsim::kStartButtonId));
      break;
    case Kind::kCancel:
      queue.push_back(UserAction::Click(hostsim::kCancelButtonId));
      break;
    // A browse step becomes two entries, the picker's answer and then the click, and the leftover
    // warning counts entries.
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

// A missing field and a value that is not a bool both read as false.
bool Flag(const hostsim::Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) return std::get_if<bool>(&value) != nullptr && std::get<bool>(value);
  }
  return false;
}

}  // namespace

DialogScripts::DialogScripts(hostsim::Host& host, std::vector<std::vector<DialogAction>> scripts,
                             std::ostream& err)
    : host_(host), scripts_(std::move(scripts)), err_(err) {
  // The hook holds `this`, so this object must stay in place for as long as the host can run
  // dialogs.
  host_.state<hostsim::UiState>().beforeRun = [this](std::size_t run) { Begin(run); };
}

void DialogScripts::Begin(std::size_t run) {
  // Runs count from 0 and dialogs from 1: run 0 is reported as dialog 1.
  opened_ = run + 1;
  auto& queue = host_.state<hostsim::UiState>().actions;
  queue.clear();
  if (run < scripts_.size()) {
    for (const DialogAction& action : scripts_[run])
      Queue(queue, action);
  } else {
    // A dialog beyond the scripts gets just a click on Start; a script that is given but empty
    // leaves the queue empty instead.
    Queue(queue, DialogAction{DialogAction::Kind::kStart, {}});
  }
}

void DialogScripts::Observe(const hostsim::Event& event) {
  if (!hostsim::kDialogEvent.Is(event)) return;
  auto& queue = host_.state<hostsim::UiState>().actions;
  const std::string which = "dialog " + std::to_string(opened_);
  if (Flag(event, hostsim::kDialogEvent["ran_out"])) {
    Warn(err_, which + " ran out of actions and was closed (code 0); give it more with --dialog");
  }
  if (!queue.empty()) {
    Warn(err_,
         which + " ended with " + std::to_string(queue.size()) + " scripted step(s) left over");
    queue.clear();
  }
}

void DialogScripts::Finish() {
  if (scripts_.size() > opened_) {
    Warn(err_, std::to_string(scripts_.size() - opened_) +
                   " --dialog script(s) left over: the module opened " + std::to_string(opened_) +
                   " dialog(s)");
  }
}

}  // namespace lobby
