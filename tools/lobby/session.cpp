/*
 * Plays the host for one run of the module and turns the outcome into an exit status. RunSession
 * lets Prepare check the input, loads the module, attaches the observers to a simulated host, and
 * calls Play, which makes the manager, runs the commands and releases it. Events published
 * meanwhile reach the printer, the dry run, the sequence and the report through one observer; the
 * verdicts of explain and doctor wait in told and are shown afterwards. Live objects are counted
 * after the release. Errors travel back as text, empty for none.
 */
#include "session.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "component/class_ids.h"
#include "dialog_script.h"
#include "downloads.h"
#include "dry_run.h"
#include "explain.h"
#include "host/download_service.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "hostsim/download/download_service.h"
#include "hostsim/gametree/game_tree.h"
#include "hostsim/gantrel/message_box.h"
#include "manager/manager_interface.h"
#include "module_loader.h"
#include "observed_run.h"
#include "printer.h"
#include "report.h"
#include "safe_file.h"
#include "sequence.h"
#include "state_files.h"
#include "support/utf.h"
#include "transcript.h"
#include "tree.h"
#include "warning.h"

namespace lobby {
namespace {

using durvex::manager::ExternalGameManager;
using durvex::support::FromUtf8;

// Every item a command names must be in the tree: a typo is an input error, not a quiet no-op.
std::string CheckItems(const std::vector<Command>& commands, const std::vector<TreeItem>& tree) {
  // Stops at the first item that is missing. Commands that name no item, such as wait or doctor,
  // leave the pointer null and are passed over.
  for (const Command& command : commands) {
    const ItemRef* item = nullptr;
    if (auto* click = std::get_if<DoubleClickCommand>(&command)) item = &click->item;
    if (auto* navigate = std::get_if<NavigateCommand>(&command)) item = &navigate->item;
    if (auto* explain = std::get_if<ExplainCommand>(&command)) item = &explain->item;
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
  // All items are added before any answer is set, because an item's find may refer to one that
  // stands later in the tree.
  for (const TreeItem& item : tree) {
    hostsim::SimGameTreeItem& added = hostsim::AddTreeItem(
        host, item.id, static_cast<std::uint16_t>(item.type), FromUtf8(item.name),
        std::string(item.config.begin(), item.config.end()));
    added.hasConfig = item.hasConfig;
  }
  using Kind = hostsim::FindAnswer::Kind;
  for (const TreeItem& item : tree) {
    const auto type = static_cast<std::uint16_t>(item.type);
    if (item.find == "none") hostsim::AnswerFindItem(host, item.id, type, {Kind::kNotFound});
    if (item.find == "noitem") hostsim::AnswerFindItem(host, item.id, type, {Kind::kNoItem});
    // A find that does not parse as an item reference gives null here and sets no item answer.
    if (auto ref = ParseItemRef(item.find); auto* other = std::get_if<ItemRef>(&ref)) {
      hostsim::SimGameTreeItem* answered =
          hostsim::FindTreeItem(host, other->id, static_cast<std::uint16_t>(other->type));
      hostsim::AnswerFindItem(host, item.id, type, {Kind::kItem, answered});
    }
  }
  if (options.logChannel) host.log().channelHandle = *options.logChannel;
  auto& downloads = host.state<hostsim::DownloadServiceState>();
  for (const std::string& url : options.held)
    downloads.held.insert(FromUtf8(url));
  downloads.refuseAll = options.refuse;
  host.state<hostsim::MessageBoxState>().defaultChoice = options.choice;
}

void List(hostsim::Host& host, const std::vector<TreeItem>& tree) {
  for (const TreeItem& item : tree) {
    host.events().Publish(
        hostsim::kItemEvent.New()
            .With(hostsim::kItemEvent["id"], std::int64_t{item.id})
            .With(hostsim::kItemEvent["type"], std::int64_t{item.type})
            .With(hostsim::kItemEvent["name"], item.name)
            .With(hostsim::kItemEvent["config"], static_cast<std::int64_t>(item.config.size())));
  }
}

// What one run holds while its commands play.
struct Stage {
  hostsim::Host& host;
  ExternalGameManager& manager;
  Downloads& downloads;
  Transcript& transcript;
  const std::vector<TreeItem>& tree;
  // Null in an ordinary run. ExplainClick dereferences it untested, so IsDryRun must hold whenever
  // an explain or doctor command is played.
  DryRun* dry;                        // explain and doctor only
  std::vector<hostsim::Event>& told;  // what explain and doctor print once the run is over
};

// A dry double-click on `ref`, explained.
Explanation ExplainClick(Stage& stage, ItemRef ref) {
  auto* item = hostsim::FindTreeItem(stage.host, ref.id, static_cast<std::uint16_t>(ref.type));
  // The click is handed over as a function, so its transcript line and the call itself both happen
  // inside Explain.
  return stage.dry->Explain(ref, [&stage, item] {
    stage.transcript.ToModule(
        "Manager.DoubleClickOn(" +
        stage.host.recorder().Name(static_cast<durvex::host::GameTreeItem*>(item)) + ")");
    stage.manager.DoubleClickOn(item);
  });
}

// Every game of the tree, explained; the rows of the doctor's table.
void Doctor(Stage& stage) {
  // Each game gets its own dry click, and the rows follow the order of DoctorItems.
  for (const auto& [ref, name] : DoctorItems(stage.tree)) {
    stage.told.push_back(ToEvent(Examine(name, ExplainClick(stage, ref))));
  }
}

// Runs one command; returns an input error found only now (an unknown download key).
std::string Run(const Command& command, Stage& stage) {
  // Only finish and event can return an error; the other commands fall through to the empty result
  // at the end.
  auto item = [&stage](const ItemRef& ref) {
    return hostsim::FindTreeItem(stage.host, ref.id, static_cast<std::uint16_t>(ref.type));
  };
  auto name = [&stage](hostsim::SimGameTreeItem* object) {
    return stage.host.recorder().Name(static_cast<durvex::host::GameTreeItem*>(object));
  };
  if (std::holds_alternative<ListCommand>(command)) {
    List(stage.host, stage.tree);
  } else if (auto* click = std::get_if<DoubleClickCommand>(&command)) {
    // Noted before the call, so that whatever the module does during the click follows it in the
    // transcript.
    stage.transcript.ToModule("Manager.DoubleClickOn(" + name(item(click->item)) + ")");
    stage.manager.DoubleClickOn(item(click->item));
  } else if (auto* explain = std::get_if<ExplainCommand>(&command)) {
    stage.told.push_back(ToEvent(ExplainClick(stage, explain->item)));
  } else if (std::holds_alternative<DoctorCommand>(command)) {
    Doctor(stage);
  } else if (auto* navigate = std::get_if<NavigateCommand>(&command)) {
    stage.transcript.ToModule("Manager.NavigateURL(" + name(item(navigate->item)) + ")");
    stage.manager.NavigateURL(item(navigate->item));
  } else if (auto* finish = std::get_if<FinishCommand>(&command)) {
    return stage.downloads.Finish(finish->key);
  } else if (auto* event = std::get_if<EventCommand>(&command)) {
    return stage.downloads.Event(event->id, event->key);
  } else if (std::holds_alternative<WaitCommand>(command)) {
    const std::size_t tasks = stage.downloads.Wait();
    stage.host.events().Publish(hostsim::kWaitedEvent.New().With(hostsim::kWaitedEvent["tasks"],
                                                                 static_cast<std::int64_t>(tasks)));
  }
  return {};
}

// The manager was made inside the module, so it goes back through its own Release, never through
// delete. The deleter also covers an early way out of Play.
struct ReleaseManager {
  void operator()(ExternalGameManager* manager) const { manager->Release(); }
};

// Plays the host around one manager: made, given the host, the commands, released. Returns an
// input error that a command met, or empty.
std::string Play(hostsim::Host& host, const LoadedModule& module, const Options& options,
                 Transcript& transcript, Downloads& downloads, const std::vector<TreeItem>& tree,
                 DryRun* dry, std::vector<hostsim::Event>& told) {
  transcript.Command(0, "(start)");
  std::unique_ptr<ExternalGameManager, ReleaseManager> manager(
      static_cast<ExternalGameManager*>(module.CreateObject(durvex::component::kManagerClassId)));
  transcript.ToModule("CreateObject(" + std::to_string(durvex::component::kManagerClassId) +
                      ") -> " + (manager ? "Manager" : "null"));
  if (!manager) return "the module made no manager";
  auto& recorder = host.recorder();
  durvex::host::LogicFactory* factory = &host.logicFactory();
  transcript.ToModule("Manager.SetLogicFactory(" + recorder.Name(factory, "LogicFactory") + ")");
  manager->SetLogicFactory(factory);
  transcript.ToModule(recorder.Call("Manager.SetOwnerWindow", options.owner));
  manager->SetOwnerWindow(options.owner);
  // The transcript is given only whether a hash was supplied and its length, not its bytes; an
  // empty one is noted as null with size 0.
  transcript.ToModule(recorder.Call("Manager.SetUserInfo", options.user,
                                    options.pwdhash.empty() ? "null" : "hash",
                                    options.pwdhash.size()));
  manager->SetUserInfo(options.user, options.pwdhash.data(),
                       static_cast<std::uint32_t>(options.pwdhash.size()));
  Stage stage{host, *manager, downloads, transcript, tree, dry, told};
  std::string error;
  // Number 0 is the start and the commands count from 1, so after three commands the end is number
  // 4. A run that breaks off in its second command ends with number 3.
  std::int64_t index = 0;
  for (const Command& command : options.commands) {
    transcript.Command(++index, Describe(command));
    error = Run(command, stage);
    // Checked twice, because an interruption can come in the command or in AfterCommand. After an
    // error or an interruption the remaining commands are not run, but the manager is still
    // released below.
    if (!error.empty() || downloads.interrupted()) break;
    downloads.AfterCommand();
    if (downloads.interrupted()) break;
  }
  transcript.Command(index + 1, "(end)");
  transcript.ToModule("Manager.Release()");
  // Released here rather than at the end of the scope, so that the release directly follows its
  // transcript line.
  manager.reset();
  return error;
}

}  // namespace

int ReportInputError(const std::string& message, bool json, std::ostream& out, std::ostream& err) {
  return ReportFailure(message, kExitUsage, json, out, err);
}

// A JSON reader gets an error event and then an exit event here too, as at the end of RunSession;
// the counts are a fixed zero. The status is handed back so that a caller can return it directly.
int ReportFailure(const std::string& message, int status, bool json, std::ostream& out,
                  std::ostream& err) {
  err << "lobby: " << message << '\n';
  if (json) {
    out << Json(hostsim::kErrorEvent.New().With(hostsim::kErrorEvent["message"], message)) << '\n'
        << Json(hostsim::kExitEvent.New()
                    .With(hostsim::kExitEvent["objects"], std::int64_t{0})
                    .With(hostsim::kExitEvent["blocks"], std::int64_t{0}))
        << '\n';
    out.flush();
  }
  return status;
}

namespace {

// A file that the run is to write (--sequence, --report), or empty: a FIFO or a device would
// block the run's end or take the text. Returns an error, or empty.
std::string CheckOutputFile(const std::string& option, const std::string& path) {
  if (path.empty()) return {};
  if (!MayWrite(Utf8Path(path))) return option + ": not a regular file: " + path;
  std::error_code error;
  // absolute() gives a bare name such as run.mmd a folder, the working directory; its own parent
  // path would be empty.
  const std::filesystem::path folder =
      std::filesystem::absolute(Utf8Path(path), error).parent_path();
  if (error || !std::filesystem::is_directory(folder, error)) {
    return option + ": cannot write " + path + ": no folder " + folder.string();
  }
  return {};
}

// What a run needs before the module is loaded: the registry file, the tree, the items its
// commands name, the state, the files it will write. Returns an input error, or empty.
std::string Prepare(const Options& options, const std::filesystem::path& hostDirectory,
                    std::vector<TreeItem>& tree, std::ostream& err) {
  if (std::string error = UseRegistryFile(options.registry); !error.empty()) return error;
  for (const std::string& warning : RegistryFileWarnings(RegistryFileInUse(hostDirectory)))
    Warn(err, warning);
  const std::filesystem::path treeFile =
      options.tree.empty() ? hostDirectory / "games" / "tree.json" : Utf8Path(options.tree);
  auto loaded = LoadTree(treeFile);
  if (auto* error = std::get_if<std::string>(&loaded)) return *error;
  tree = std::get<std::vector<TreeItem>>(std::move(loaded));
  // Needs the loaded tree, and names its file so that a reader sees which tree lacks the item.
  if (std::string error = CheckItems(options.commands, tree); !error.empty()) {
    return error + " (" + treeFile.string() + ")";
  }
  for (const auto& [option, path] :
       {std::pair{"--sequence", &options.sequence}, std::pair{"--report", &options.report}}) {
    // Found out now rather than after the run, when its results would be lost.
    if (std::string error = CheckOutputFile(option, *path); !error.empty()) return error;
  }
  // A dry run only says that the option has no effect; it is not an input error.
  if (options.fresh && IsDryRun(options)) {
    err << "lobby: --fresh: " << (IsExplain(options) ? "explain" : "doctor")
        << " is a dry run and keeps the state of earlier runs\n";
  } else if (options.fresh) {
    // The last step, so an input error found above leaves the earlier state in place.
    return ForgetState(hostDirectory);
  }
  return {};
}

// Writes `text` to the file of `option`; returns an error, or empty.
std::string WriteOutputFile(const std::string& option, const std::string& path,
                            const std::string& text) {
  // Tested again, because the module and the commands have run since CheckOutputFile looked.
  if (!MayWrite(Utf8Path(path))) return option + ": not a regular file: " + path;
  std::ofstream file(Utf8Path(path), std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // Closing flushes, so this one test covers a failed open, a failed write and a full disk.
  return file ? std::string() : option + ": cannot write " + path;
}

// The commands of the run as the reader gave them.
std::string CommandLine(const Options& options) {
  std::string line;
  for (const Command& command : options.commands)
    line += (line.empty() ? "" : " ") + Describe(command);
  return line;
}

}  // namespace

int RunSession(const Options& options, const std::filesystem::path& hostDirectory,
               std::ostream& out, std::ostream& err) {
  std::vector<TreeItem> tree;
  if (std::string error = Prepare(options, hostDirectory, tree, err); !error.empty()) {
    return ReportInputError(error, options.json, out, err);
  }
  // Declared before the host, so it is destroyed after the host and everything built on it.
  LoadedModule module(ModuleFile(hostDirectory, NeedsObservedModule(options)));
  if (!module.ok()) return ReportInputError(module.error(), options.json, out, err);

  const bool dry = IsDryRun(options);
  hostsim::Host host;
  Printer printer(out, options.json, options.transcript, options.verbose);
  DialogScripts dialogs(host, options.dialogs, err);
  SequenceWriter sequence;
  // The report needs the steps too, since its page contains the drawing.
  const bool drawn = !options.sequence.empty() || !options.report.empty();
  ReportWriter report(CommandLine(options));
  std::optional<DryRun> dryRun;
  if (dry) dryRun.emplace(host, hostDirectory, tree);
  std::size_t launchesFailed = 0;
  // Attached before SetUpHost and Play, so that no event of either is missed.
  host.events().Observe([&](const hostsim::Event& event) {
    if (hostsim::kLaunchFailedEvent.Is(event)) ++launchesFailed;
    // A dry run shows the run's own events only under --transcript.
    if (!dry || options.transcript) printer.Print(event);
    if (dryRun) dryRun->Observe(event);
    if (drawn) sequence.Observe(event);
    if (!options.report.empty()) report.Observe(event);
    dialogs.Observe(event);
  });
  // OS operations are a stream of their own; here only the report's list of what was read uses
  // them.
  if (!options.report.empty()) {
    host.osCalls().Observe([&report](const hostsim::OsCall& call) { report.Observe(call); });
  }
  SetUpHost(host, options, tree);
  // Also on without --transcript when a dry run or a drawing needs the calls; the printer is told
  // the option separately and decides what is shown.
  Transcript transcript(host, options.transcript || dry || drawn);
  Downloads downloads(host, hostDirectory, options.offline, dry, err);
  ObservedRun observed(options, module, host);
  std::vector<hostsim::Event> told;
  std::string error =
      Play(host, module, options, transcript, downloads, tree, dryRun ? &*dryRun : nullptr, told);
  observed.Report();
  // These go straight to the printer and the report, not through the host's events, so a dry run
  // prints them even without --transcript and they add no step to the sequence.
  for (const hostsim::Event& event : told) {
    printer.Print(event);
    report.Observe(event);
  }
  // After an error no output file is written, and a failure here also skips the report.
  if (!options.sequence.empty() && error.empty()) {
    error = WriteOutputFile("--sequence", options.sequence, sequence.Text());
  }
  if (!options.report.empty() && error.empty()) {
    error = WriteOutputFile("--report", options.report, report.Page(sequence.steps()));
  }
  dialogs.Finish();
  // Standard error says it in words; a program reading the JSON lines learns it there too.
  if (!error.empty() && options.json) {
    printer.Print(hostsim::kErrorEvent.New().With(hostsim::kErrorEvent["message"], error));
  }
  // Play has released the manager by now, so the counts show what outlived it. GDI objects are
  // counted with the others.
  const std::size_t objects = host.accounting().LiveObjects() + host.desktop().LiveGdiObjects();
  const std::size_t blocks = host.accounting().LiveBlocks();
  printer.Print(hostsim::kExitEvent.New()
                    .With(hostsim::kExitEvent["objects"], static_cast<std::int64_t>(objects))
                    .With(hostsim::kExitEvent["blocks"], static_cast<std::int64_t>(blocks)));
  for (const std::string& problem : host.Problems(/*atEnd=*/false)) {
    err << "lobby: " << problem << '\n';
  }
  // The first condition that holds decides the status, from interruption down to the doctor's
  // findings: a run with a failed download and a failed launch, and nothing worse, ends with
  // kExitDownloadFailed.
  if (downloads.interrupted()) return kExitInterrupted;
  if (!error.empty()) {
    err << "lobby: " << error << '\n';
    return kExitUsage;
  }
  if (objects != 0 || blocks != 0 || !host.Problems(false).empty()) return kExitLeftBehind;
  if (downloads.failed() > 0) return kExitDownloadFailed;
  if (downloads.unrecorded() > 0) return kExitNotRecorded;
  if (launchesFailed > 0) return kExitLaunchFailed;
  // Only doctor events are judged; an explain verdict does not change the status.
  const bool unwell = std::any_of(told.begin(), told.end(), [](const hostsim::Event& event) {
    return hostsim::kDoctorEvent.Is(event) && DoctorFoundFault(event);
  });
  return unwell ? kExitDoctorFound : kExitOk;
}

}  // namespace lobby
