#include "dry_run.h"

#include <algorithm>
#include <set>

#include "host/game_tree.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/storage/file_store.h"
#include "registry_probe.h"
#include "safe_file.h"
#include "state_files.h"
#include "support/utf.h"

namespace lobby {

DryRun::DryRun(hostsim::Host& host, const std::filesystem::path& hostDirectory,
               const std::vector<TreeItem>& tree)
    : tree_(tree),
      registryFile_(RegistryFileInUse(hostDirectory)),
      registryGiven_(RegistryFileGiven()),
      registryWarnings_(RegistryFileWarnings(registryFile_)),
      registry_(registryFile_) {
  host.osCalls().pretendChanges = true;
  host.state<hostsim::FileStoreState>().pretended = &pretended_;
  host.osCalls().readsFrom = [this](std::u16string_view path) {
    return pretended_.ReadsFrom(path);
  };
  host.osCalls().Observe([this](const hostsim::OsCall& call) {
    // The folder that the module made (Temp) is there for its file writes, as it would be.
    if (call.operation == "makeDirectory" && call.answered == "pretend" &&
        !call.arguments.empty() && call.arguments[0]) {
      pretended_.Made(durvex::support::FromUtf8(*call.arguments[0]));
    }
    if (current_) current_->Observe(call);
  });
}

void DryRun::Observe(const hostsim::Event& event) {
  if (current_) current_->Observe(event);
}

ExplainContext DryRun::Context(const std::string& configFile, ItemRef item) {
  ExplainContext context;
  if (!configFile.empty()) {
    context.configContent = pretended_.Content(durvex::support::FromUtf8(configFile));
  }
  // The module reads the game item's data: the file that a developer edits is that item's.
  const auto game = std::find_if(tree_.begin(), tree_.end(), [item](const TreeItem& entry) {
    return entry.id == item.id && entry.type == durvex::host::kGameItem;
  });
  context.gameFile =
      game != tree_.end() && !game->source.empty() ? Shown(game->source) : configFile;
  context.registryHolds = [this](std::string_view root, std::string_view key,
                                 std::string_view valueName) {
    return registry_.Holds(root, key, valueName);
  };
  return context;
}

Explanation DryRun::Explain(ItemRef item, const std::function<void()>& click) {
  current_.emplace(item, registryFile_, registryGiven_);
  click();
  Explanation explanation = current_->Finish(Context(current_->configFile(), item));
  current_.reset();
  std::vector<std::string> warnings = registryWarnings_;
  warnings.insert(warnings.end(), explanation.warnings.begin(), explanation.warnings.end());
  explanation.warnings = std::move(warnings);
  return explanation;
}

std::vector<std::pair<ItemRef, std::string>> DoctorItems(const std::vector<TreeItem>& tree) {
  std::vector<std::pair<ItemRef, std::string>> items;
  std::set<std::uint32_t> seen;
  for (const TreeItem& game : tree) {
    if (game.type != durvex::host::kGameItem || !seen.insert(game.id).second) continue;
    const auto entry = std::find_if(tree.begin(), tree.end(), [&game](const TreeItem& item) {
      return item.id == game.id && durvex::host::IsGameEntry(static_cast<std::uint16_t>(item.type));
    });
    const TreeItem& clicked = entry != tree.end() ? *entry : game;
    items.emplace_back(ItemRef{clicked.id, clicked.type}, game.name);
  }
  return items;
}

Checkup Examine(std::string name, Explanation explanation) {
  const Explanation& e = explanation;
  const bool entry = durvex::host::IsGameEntry(static_cast<std::uint16_t>(e.item.type));
  bool ok = false;
  if (e.installed) {
    // An installed game starts from its entry; its game item alone starts nothing.
    ok = entry ? e.decision == Decision::kLaunch : e.decision == Decision::kNothing;
  } else {
    ok = e.decision == Decision::kDownload || e.decision == Decision::kDialog ||
         e.decision == Decision::kPrompt;
  }
  ok = ok && e.warnings.empty() && e.fix.empty();
  return {std::move(name), std::move(explanation), ok};
}

hostsim::Event ToEvent(const Checkup& checkup) {
  using hostsim::kDoctorEvent;
  const Explanation& e = checkup.explanation;
  std::string fix = e.fix;
  // A game that does what it should but whose files look wrong: the first warning says what.
  if (fix.empty() && !checkup.ok && !e.warnings.empty()) fix = "see the warning: " + e.warnings[0];
  hostsim::Event event = kDoctorEvent.New();
  event.With(kDoctorEvent["item"], std::to_string(e.item.id) + ":" + std::to_string(e.item.type))
      .With(kDoctorEvent["name"], checkup.name)
      .With(kDoctorEvent["detected"], e.installed)
      .With(kDoctorEvent["decision"], std::string(DecisionName(e.decision)))
      .With(kDoctorEvent["ok"], checkup.ok)
      .With(kDoctorEvent["reason"], e.reason)
      .With(kDoctorEvent["fix"], checkup.ok ? std::string() : fix);
  return event;
}

bool DoctorFoundFault(const hostsim::Event& event) {
  for (const auto& [name, value] : event.fields) {
    if (name == hostsim::kDoctorEvent["ok"]) return value == hostsim::EventValue(false);
  }
  return false;
}

}  // namespace lobby
