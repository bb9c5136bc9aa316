#include "options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <sstream>

namespace lobby {
namespace {

constexpr const char* kCommandsHelp = R"(Commands, run in order in one process against one manager:
  list               print the game tree
  doubleclick ID:TYPE
  navigate ID:TYPE
  finish KEY         the download service reports the task with download key KEY as ended
  event ID KEY       the download service reports event ID for the task with key KEY
  wait               finish the downloads that were started and report each
--fail, --fail-from and --failable load the observed module (libDurvexObserved.so,
DurvexObserved.dll) in place of the shipped one, so that the module's OS operations are
counted and failed with the host's calls.
Exit status: 0 when every command ran; 2 for a usage or input error; 3 when the module left
host objects or memory blocks behind.)";

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::variant<std::uint32_t, std::string> Number(const std::string& word, const char* what) {
  if (auto value = ParseNumber(word)) return *value;
  return std::string(what) + " must be a number: '" + word + "'";
}

}  // namespace

std::variant<DialogAction, std::string> ParseDialogAction(const std::string& text) {
  using Kind = DialogAction::Kind;
  if (text == "start") return DialogAction{Kind::kStart, {}};
  if (text == "cancel") return DialogAction{Kind::kCancel, {}};
  if (text == "browse-cancel") return DialogAction{Kind::kBrowseCancel, {}};
  if (text == "browse-nopath") return DialogAction{Kind::kBrowseNoPath, {}};
  if (text == "hide") return DialogAction{Kind::kHide, {}};
  if (text == "show") return DialogAction{Kind::kShow, {}};
  if (text.starts_with("browse:") && text.size() > 7) {
    return DialogAction{Kind::kBrowse, text.substr(7)};
  }
  return "--dialog: unknown action '" + text +
         "' (start, cancel, browse:PATH, browse-cancel, browse-nopath, hide, show)";
}

std::variant<ItemRef, std::string> ParseItemRef(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    auto id = ParseNumber(std::string_view(text).substr(0, colon));
    auto type = ParseNumber(std::string_view(text).substr(colon + 1));
    if (id && type) return ItemRef{*id, *type};
  }
  return "an item is ID:TYPE, both numbers: '" + text + "'";
}

std::variant<std::vector<unsigned char>, std::string> ParseHex(const std::string& text) {
  if (text.size() % 2 != 0) return "--pwdhash: an odd number of hex digits: '" + text + "'";
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    auto [stop, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (error != std::errc() || stop != text.data() + i + 2) {
      return "--pwdhash: not hex digits: '" + text + "'";
    }
    bytes.push_back(static_cast<unsigned char>(value));
  }
  return bytes;
}

std::variant<std::vector<Command>, std::string> ParseCommands(
    const std::vector<std::string>& words) {
  std::vector<Command> commands;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "list") {
      commands.emplace_back(ListCommand{});
    } else if (word == "wait") {
      commands.emplace_back(WaitCommand{});
    } else if (word == "doubleclick" || word == "navigate") {
      if (i + 1 >= words.size()) return word + ": missing ID:TYPE";
      auto item = ParseItemRef(words[++i]);
      if (auto* error = std::get_if<std::string>(&item)) return word + ": " + *error;
      if (word == "doubleclick") {
        commands.emplace_back(DoubleClickCommand{std::get<ItemRef>(item)});
      } else {
        commands.emplace_back(NavigateCommand{std::get<ItemRef>(item)});
      }
    } else if (word == "finish") {
      if (i + 1 >= words.size()) return "finish: missing KEY";
      auto key = Number(words[++i], "finish: KEY");
      if (auto* error = std::get_if<std::string>(&key)) return *error;
      commands.emplace_back(FinishCommand{std::get<std::uint32_t>(key)});
    } else if (word == "event") {
      if (i + 2 >= words.size()) return "event: needs ID and KEY";
      auto id = Number(words[++i], "event: ID");
      if (auto* error = std::get_if<std::string>(&id)) return *error;
      auto key = Number(words[++i], "event: KEY");
      if (auto* error = std::get_if<std::string>(&key)) return *error;
      commands.emplace_back(
          EventCommand{std::get<std::uint32_t>(id), std::get<std::uint32_t>(key)});
    } else {
      return "unknown command '" + word + "' (list, doubleclick, navigate, finish, event, wait)";
    }
  }
  if (commands.empty()) return std::string("no command given (try --help)");
  return commands;
}

std::variant<Options, UsageError, std::monostate> ParseCommandLine(int argc, char** argv) {
  Options options;
  std::string pwdhash;
  std::string dialog = "start";
  std::vector<std::string> words;

  CLI::App app{"lobby: plays the lobby host for the external-game module", "lobby"};
  app.footer(kCommandsHelp);
  app.add_option("--tree", options.tree,
                 "game tree, JSON (default: games/tree.json in the host directory)");
  app.add_option("--registry", options.registry, "the .reg file that stands for the registry");
  app.add_option("--user", options.user, "user number for SetUserInfo (default 0)");
  app.add_option("--pwdhash", pwdhash, "password-hash bytes for SetUserInfo, hex");
  app.add_option("--owner", options.owner, "window handle for SetOwnerWindow (default 0)");
  app.add_option("--choice", options.choice,
                 "the button pressed in the continue / download again / cancel prompt (default 3)");
  app.add_option("--dialog", dialog,
                 "the user's actions in the download-directory dialog, comma-separated: start | "
                 "cancel | browse:PATH | browse-cancel | browse-nopath | hide | show");
  app.add_option("--held", options.held, "the download service holds a download of URL");
  app.add_flag("--refuse", options.refuse, "the download service refuses every start");
  app.add_flag("--offline", options.offline, "the download service fetches nothing");
  app.add_option("--log-level", options.logLevel, "the level the host log sets on every client");
  app.add_flag("--json", options.json, "one JSON object per line on standard output");
  app.add_option("--fail", options.failCall,
                 "the Nth failable call (host call or OS operation, from 1) fails once")
      ->check(CLI::PositiveNumber);
  app.add_option("--fail-from", options.failFrom, "every failable call from the Nth on fails")
      ->check(CLI::PositiveNumber);
  app.add_flag("--failable", options.failable,
               "print how many failable calls the run made, and their kinds in order");
  app.add_option("commands", words, "COMMAND [COMMAND ...]");
  app.positionals_at_end(false);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return std::monostate{};
  } catch (const CLI::ParseError& error) {
    return UsageError{std::string(error.what())};
  }

  if (!pwdhash.empty()) {
    auto bytes = ParseHex(pwdhash);
    if (auto* error = std::get_if<std::string>(&bytes)) return UsageError{*error};
    options.pwdhash = std::get<std::vector<unsigned char>>(bytes);
  }
  options.dialog.clear();
  std::stringstream actions(dialog);
  for (std::string action; std::getline(actions, action, ',');) {
    auto parsed = ParseDialogAction(action);
    if (auto* error = std::get_if<std::string>(&parsed)) return UsageError{*error};
    options.dialog.push_back(std::get<DialogAction>(parsed));
  }
  auto commands = ParseCommands(words);
  if (auto* error = std::get_if<std::string>(&commands)) return UsageError{*error};
  options.commands = std::get<std::vector<Command>>(commands);
  return options;
}

}  // namespace lobby
