#include "session.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "dialog_script.h"
#include "downloads.h"
#include "host/download_service.h"
#include "hostsim/core/host.h"
#include "hostsim/download/download_service.h"
#include "hostsim/gametree/game_tree.h"
#include "hostsim/gantrel/message_box.h"
#include "manager/manager_interface.h"
#include "module/class_ids.h"
#include "module_loader.h"
#include "observed_run.h"
#include "printer.h"
#include "support/utf.h"
#include "tree.h"

namespace lobby {
namespace {

using durvex::manager::ExternalGameManager;
using durvex::support::FromUtf8;

struct ReleaseManager {
  void operator()(ExternalGameManager* manager) const { manager->Release(); }
};

// Every item a command names must be in the tree: a typo is an input error, not a quiet no-op.
std::string CheckItems(const std::vector<Command>& commands, const std::vector<TreeItem>& tree) {
  for (const Command& command : commands) {
    const ItemRef* item = nullptr;
    if (auto* click = std::get_if<DoubleClickCommand>(&command)) item = &click->item;
    if (auto* navigate = std::get_if<NavigateCommand>(&command)) item = &navigate->item;
    if (item == nullptr) continue;
    const bool found = std::any_of(tree.begin(), tree.end(), [item](const TreeItem& entry) {
      return entry.id == item->id && entry.type == item->type;
    });
    if (!found) {
      return "item " + std::to_string(item->id) + ":" + std::to_string(item->type) +
             " is not in the game tree";
    }
  }
  return {};
}

void SetUpHost(hostsim::Host& host, const Options& options, const std::vector<TreeItem>& tree) {
  host.log().levelOnRegister = options.logLevel;
  for (const TreeItem& item : tree) {
    hostsim::SimGameTreeItem& added = hostsim::AddTreeItem(
        host, item.id, static_cast<std::uint16_t>(item.type), FromUtf8(item.name),
        std::string(item.config.begin(), item.config.end()));
    added.hasConfig = item.hasConfig;
  }
  auto& downloads = host.state<hostsim::DownloadServiceState>();
  for (const std::string& url : options.held)
    downloads.held.insert(FromUtf8(url));
  downloads.refuseAll = options.refuse;
  host.state<hostsim::MessageBoxState>().defaultChoice = options.choice;
  ScriptDialog(host, options.dialog);
}

void List(hostsim::Host& host, const std::vector<TreeItem>& tree) {
  for (const TreeItem& item : tree) {
    host.events().Publish(hostsim::Event{"item"}
                              .With("id", std::int64_t{item.id})
                              .With("type", std::int64_t{item.type})
                              .With("name", item.name)
                              .With("config", static_cast<std::int64_t>(item.config.size())));
  }
}

void Run(const Command& command, hostsim::Host& host, ExternalGameManager& manager,
         Downloads& downloads, const std::vector<TreeItem>& tree) {
  auto item = [&host](const ItemRef& ref) {
    return hostsim::FindTreeItem(host, ref.id, static_cast<std::uint16_t>(ref.type));
  };
  if (std::holds_alternative<ListCommand>(command)) {
    List(host, tree);
  } else if (auto* click = std::get_if<DoubleClickCommand>(&command)) {
    manager.DoubleClickOn(item(click->item));
  } else if (auto* navigate = std::get_if<NavigateCommand>(&command)) {
    manager.NavigateURL(item(navigate->item));
  } else if (auto* finish = std::get_if<FinishCommand>(&command)) {
    downloads.Finish(finish->key);
  } else if (auto* event = std::get_if<EventCommand>(&command)) {
    downloads.Event(event->id, event->key);
  } else if (std::holds_alternative<WaitCommand>(command)) {
    downloads.Wait();
  }
}

}  // namespace

int RunSession(const Options& options, const std::filesystem::path& hostDirectory,
               std::ostream& out, std::ostream& err) {
  if (!options.registry.empty()) {
    const std::filesystem::path registry = std::filesystem::absolute(options.registry);
#if defined(_WIN32)
    _wputenv_s(L"DURVEX_REGISTRY", registry.c_str());
#else
    setenv("DURVEX_REGISTRY", registry.c_str(), 1);
#endif
  }
  const std::filesystem::path treeFile = options.tree.empty()
                                             ? hostDirectory / "games" / "tree.json"
                                             : std::filesystem::path(options.tree);
  auto loaded = LoadTree(treeFile);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    err << "lobby: " << *error << '\n';
    return kExitUsage;
  }
  const std::vector<TreeItem>& tree = std::get<std::vector<TreeItem>>(loaded);
  if (std::string error = CheckItems(options.commands, tree); !error.empty()) {
    err << "lobby: " << error << " (" << treeFile.string() << ")\n";
    return kExitUsage;
  }

  LoadedModule module(ModuleFile(hostDirectory, NeedsObservedModule(options)));
  if (!module.ok()) {
    err << "lobby: " << module.error() << '\n';
    return kExitUsage;
  }

  hostsim::Host host;
  Printer printer(out, options.json);
  host.events().Observe([&printer](const hostsim::Event& event) { printer.Print(event); });
  SetUpHost(host, options, tree);
  Downloads downloads(host, hostDirectory, options.offline);
  ObservedRun observed(options, module, host);
  {
    std::unique_ptr<ExternalGameManager, ReleaseManager> manager(
        static_cast<ExternalGameManager*>(module.CreateObject(durvex::module::kManagerClassId)));
    if (!manager) {
      err << "lobby: the module made no manager\n";
      return kExitUsage;
    }
    manager->SetLogicFactory(&host.logicFactory());
    manager->SetOwnerWindow(options.owner);
    manager->SetUserInfo(options.user, options.pwdhash.data(),
                         static_cast<std::uint32_t>(options.pwdhash.size()));
    for (const Command& command : options.commands) {
      Run(command, host, *manager, downloads, tree);
      downloads.AfterCommand();
    }
  }
  observed.Report();
  const std::size_t objects = host.accounting().LiveObjects() + host.desktop().LiveGdiObjects();
  const std::size_t blocks = host.accounting().LiveBlocks();
  printer.Print(hostsim::Event{"exit"}
                    .With("objects", static_cast<std::int64_t>(objects))
                    .With("blocks", static_cast<std::int64_t>(blocks)));
  for (const std::string& problem : host.Problems(/*atEnd=*/false)) {
    err << "lobby: " << problem << '\n';
  }
  return objects == 0 && blocks == 0 && host.Problems(false).empty() ? kExitOk : kExitLeftBehind;
}

}  // namespace lobby
