// The lobby's command line: options, then the commands it runs in order against one manager.
// Parsing does no I/O: it turns the words into options, a usage error or the help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lobby {

// What the user does in the download-directory dialog, one step at a time.
struct DialogAction {
  enum class Kind { kStart, kCancel, kBrowse, kBrowseCancel, kBrowseNoPath, kHide, kShow };
  Kind kind;
  std::string path;  // kBrowse
};

// The script of a dialog that no --dialog reaches: the user presses the start button.
inline constexpr const char* kDefaultDialog = "start";

// An item of the game tree as a command names it: "7:9". Ids are 32-bit, types 16-bit.
struct ItemRef {
  std::uint32_t id;
  std::uint32_t type;
};

struct ListCommand {};
struct DoubleClickCommand {
  ItemRef item;
};
struct NavigateCommand {
  ItemRef item;
};
struct FinishCommand {
  std::uint32_t key;
};
struct EventCommand {
  std::uint32_t id;
  std::uint32_t key;
};
struct WaitCommand {};
// A dry double-click: what the module reads and decides for the item, with nothing started,
// deleted or downloaded. It stands alone on a command line.
struct ExplainCommand {
  ItemRef item;
};

// Every game of the tree explained at once, each as `explain` would: a dry run that stands alone.
struct DoctorCommand {};

using Command = std::variant<ListCommand, DoubleClickCommand, NavigateCommand, FinishCommand,
                             EventCommand, WaitCommand, ExplainCommand, DoctorCommand>;

struct Options {
  std::string tree;      // empty: games/tree.json in the host directory
  std::string registry;  // empty: the module's default
  std::uint32_t user = 0;
  std::vector<unsigned char> pwdhash;
  std::uint32_t owner = 0;
  int choice = 3;
  // One script per dialog, the Nth for the Nth dialog the module opens; a dialog past the
  // last plays kDefaultDialog.
  std::vector<std::vector<DialogAction>> dialogs;
  std::vector<std::string> held;
  bool refuse = false;
  bool offline = false;
  int logLevel = 512;
  std::optional<std::uint32_t> logChannel;  // --log-channel: the handle every channel gets
  bool verbose = false;  // -v: readable output shows the module's trace log lines too
  bool json = false;
  bool transcript = false;  // every call between host, module and OS, under its command
  std::string sequence;     // non-empty: write a sequence diagram of the run to this file
  std::string report;       // non-empty: write the run as an HTML page to this file
  bool fresh = false;       // forget the state earlier runs left in the host directory
  bool version = false;     // print the versions and run nothing
  int failCall = 0;         // --fail N: the Nth failable call fails once; 0 none
  int failFrom = 0;         // --fail-from N: every failable call from the Nth on fails; 0 none
  bool failable = false;    // --failable: print the failable calls that the run made
  std::vector<Command> commands;
};

// `explain` alone.
inline bool IsExplain(const Options& options) {
  return options.commands.size() == 1 &&
         std::holds_alternative<ExplainCommand>(options.commands[0]);
}
// `doctor` alone.
inline bool IsDoctor(const Options& options) {
  return options.commands.size() == 1 && std::holds_alternative<DoctorCommand>(options.commands[0]);
}
// A dry run: `explain` or `doctor`.
inline bool IsDryRun(const Options& options) {
  return IsExplain(options) || IsDoctor(options);
}

// The faults, the counting, the transcript's OS half, the sequence diagram and the dry run
// need the observed module, whose OS operations the host sees; so does every run, since the
// stand-in desktop (the folder picker, windows, fonts, debugger output) answers the module
// through its observer.
inline bool NeedsObservedModule(const Options&) {
  return true;
}

// A usage or input error, with the message for standard error.
struct UsageError {
  std::string message;
};

// --help: the text to print.
struct Help {
  std::string text;
};

// Parses the command line (argv[0] is the program).
std::variant<Options, UsageError, Help> ParseCommandLine(int argc, const char* const* argv);

// Each parser returns the value or a message naming what was wrong.
std::variant<DialogAction, std::string> ParseDialogAction(const std::string& text);
std::variant<std::vector<DialogAction>, std::string> ParseDialogScript(const std::string& text);
std::variant<ItemRef, std::string> ParseItemRef(const std::string& text);
std::variant<std::vector<unsigned char>, std::string> ParseHex(const std::string& text);
std::variant<std::vector<Command>, std::string> ParseCommands(
    const std::vector<std::string>& words);

// The command as its words stand on a command line: "doubleclick 7:10".
std::string Describe(const Command& command);

}  // namespace lobby
