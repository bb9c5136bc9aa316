/*
 * Keeps the transcript and the bookkeeping for style parts: Register and Unregister first log the
 * call under the part's name, then check it against the list of parts registered now in the host's
 * UIStyleState. Calls that fail the check are still logged, add a problem and are answered with 0.
 * Parts are matched by serial, while names serve only the reports.
 */
#include "hostsim/gantrel/style_manager.h"

#include <algorithm>

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"
#include "hostsim/ui/controls.h"

namespace hostsim {
namespace {

// The name of a part, or why it is none: only live parts of live controls are looked at.
std::string PartName(Recorder& recorder, const durvex::host::StylePart* part) {
  if (part == nullptr) return "null";
  const SimPart* live = SimPart::Find(part);
  return live != nullptr ? live->Name() : "dead part " + recorder.Name(part, "part");
}

}  // namespace

int SimUIStyleManager::Register(durvex::host::StylePart* part, int kind, int parameter) {
  Recorder& recorder = host_.recorder();
  const std::string name = PartName(recorder, part);
  recorder.Record(recorder.Call("UIStyleManager.Register", name, kind, parameter));
  UIStyleState& state = host_.state<UIStyleState>();
  state.registrations.push_back({name, kind, parameter});
  const SimPart* live = SimPart::Find(part);
  if (live == nullptr) {
    state.problems.push_back("register of " + name);
    return 0;
  }
  auto& registered = state.registered;
  // A second register leaves the first entry as it was, so one unregister is enough to remove the
  // part.
  if (std::ranges::find(registered, live->serial(),
                        &std::pair<std::uint64_t, std::string>::first) != registered.end()) {
    state.problems.push_back("second register of " + name);
    return 0;
  }
  registered.emplace_back(live->serial(), name);
  return 1;
}

int SimUIStyleManager::Unregister(durvex::host::StylePart* part) {
  Recorder& recorder = host_.recorder();
  const std::string name = PartName(recorder, part);
  recorder.Record(recorder.Call("UIStyleManager.Unregister", name));
  UIStyleState& state = host_.state<UIStyleState>();
  state.unregistrations.push_back(name);
  const SimPart* live = SimPart::Find(part);
  auto& registered = state.registered;
  // A dead part has no serial to look up, so its unregister ends as a problem and its earlier
  // entry stays in the list.
  auto found = live == nullptr ? registered.end()
                               : std::ranges::find(registered, live->serial(),
                                                   &std::pair<std::uint64_t, std::string>::first);
  if (found == registered.end()) {
    state.problems.push_back("unregister of " + name + " that is not registered");
    return 0;
  }
  registered.erase(found);
  return 1;
}

static Registration registration([] {
  RegisterGlobalService(durvex::host::kUIStyleManagerId, "UIStyleManager",
                        [](Host& host) { return std::make_unique<SimUIStyleManager>(host); });
});

}  // namespace hostsim
