// The lobby's command line: options, then the commands it runs in order against one manager.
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

// An item of the game tree as a command names it: "7:9".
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

using Command = std::variant<ListCommand, DoubleClickCommand, NavigateCommand, FinishCommand,
                             EventCommand, WaitCommand>;

struct Options {
  std::string tree;      // empty: games/tree.json in the host directory
  std::string registry;  // empty: the module's default
  std::uint32_t user = 0;
  std::vector<unsigned char> pwdhash;
  std::uint32_t owner = 0;
  int choice = 3;
  std::vector<DialogAction> dialog{DialogAction{DialogAction::Kind::kStart, {}}};
  std::vector<std::string> held;
  bool refuse = false;
  bool offline = false;
  int logLevel = 512;
  bool json = false;
  int failCall = 0;       // --fail N: the Nth failable call fails once; 0 none
  int failFrom = 0;       // --fail-from N: every failable call from the Nth on fails; 0 none
  bool failable = false;  // --failable: print the failable calls that the run made
  std::vector<Command> commands;
};

// The faults and the counting need the observed module, whose OS operations the host sees.
inline bool NeedsObservedModule(const Options& options) {
  return options.failCall > 0 || options.failFrom > 0 || options.failable;
}

// A usage or input error, with the message for standard error.
struct UsageError {
  std::string message;
};

// Parses the command line; `--help` prints the usage and yields no options with no error.
std::variant<Options, UsageError, std::monostate> ParseCommandLine(int argc, char** argv);

// Each parser returns the value or a message naming what was wrong.
std::variant<DialogAction, std::string> ParseDialogAction(const std::string& text);
std::variant<ItemRef, std::string> ParseItemRef(const std::string& text);
std::variant<std::vector<unsigned char>, std::string> ParseHex(const std::string& text);
std::variant<std::vector<Command>, std::string> ParseCommands(
    const std::vector<std::string>& words);

}  // namespace lobby
