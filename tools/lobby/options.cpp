/*
 * Turns the command line into checked options, a usage error or the help text. CLI11 writes flags
 * and file names straight into the options, while numbers, hex bytes, dialog scripts and commands
 * first land as plain text in an intermediate struct. A second step converts those texts, so that
 * a bad value is told in the lobby's own words. Each converter returns either its value or a
 * message, and one small helper unpacks that pair and stops at the first error. Unknown options
 * are looked for before CLI11 parses, which needs the options to be declared first.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <tuple>

#include "cli_words.h"
#include "spelling.h"

namespace lobby {
namespace {

constexpr const char* kCommandsHelp = R"(Commands, run in order in one process against one manager:
  list               print the game tree
  doubleclick ID:TYPE
  navigate ID:TYPE
  finish KEY         the download service reports the task with download key KEY as ended
  event ID KEY       the download service reports event ID for the task with key KEY
  wait               finish the downloads that were started and report each
  explain ID:TYPE    what the module reads and decides on a double-click of the item, from a dry
                     run: nothing is started, deleted or downloaded (stands alone)
  doctor             every game of the tree explained at once, as a table (stands alone)
IDs and keys are 32-bit numbers, item types 16-bit.
Every run loads the observed module (libDurvexObserved.so, DurvexObserved.dll), whose OS
operations the stand-in desktop answers and --fail, --fail-from, --failable, --transcript,
--sequence, --report, explain and doctor see, count and fail with the host's calls.
Each --dialog is the script of one dialog: the first for the first dialog the module opens, and
so on; a dialog that no --dialog reaches plays "start".
Exit status: 0 when every command ran; 2 for a usage or input error; 3 when the module left
host objects or memory blocks behind; 4 when a started download failed on every URL; 5 when a
download could not be recorded in mosk.ini; 6 when the lobby ran out of memory; 7 when a
game that the module started could not be started; 8 when doctor found a game that is not what
its file says; 130 when Ctrl-C stopped a fetch (its partial file is kept for the next
double-click). 130 wins over the others, then 2, 3, 4, 5, 7, 8.)";

// Item types are 16-bit, so "7:65535" is accepted and "7:65536" is refused.
constexpr std::uint32_t kMaxType = 0xFFFF;
// Keeps the counts of --fail and --fail-from within the positive range of an int.
constexpr std::uint32_t kMaxInt = std::numeric_limits<int>::max();

// Joined directly to the end of the commands' text, so the line breaks at its start part the two.
constexpr const char* kExamples = R"(

Examples:
  lobby --user 42 doubleclick 7:10      start Pine with entry 7:10, as user 42
  lobby --transcript --choice 2 doubleclick 8:9 wait
                                        download Fir again, every call shown
  lobby explain 8:9                     why a double-click on 8:9 does what it does
docs/lobby.md has the whole guide: the game tree, the game-file keys, every option, command and
JSON event.)";

// A decimal number from 0 to `max`, or a message that says what `what` must be.
std::variant<std::uint32_t, std::string> Number(std::string_view text, std::uint32_t max,
                                                const std::string& what) {
  // Read in 64 bits, so that 4294967296, one above the 32-bit range, is read whole and then
  // refused by the comparison with `max`. A sign is not taken for an unsigned value: "-1" stops at
  // its first character and is reported as no number.
  std::uint64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // A number too long even for 64 bits still leaves `stop` behind its last digit, so it passes
  // this test and gets the "at most" message below. "12x" stops at the 'x' and is refused here.
  if (text.empty() || stop != end ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    return what + " must be a number: '" + std::string(text) + "'";
  }
  if (error == std::errc::result_out_of_range || value > max) {
    return what + " must be at most " + std::to_string(max) + ": '" + std::string(text) + "'";
  }
  return static_cast<std::uint32_t>(value);
}

// A signed 32-bit decimal number.
std::variant<int, std::string> Signed(const std::string& text, const std::string& what) {
  // A leading '-' is accepted and a leading '+' is not. Text that is no number and a number out of
  // range share one message, so 2147483648 is refused as not being 32-bit.
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || stop != end || error != std::errc()) {
    return what + " must be a 32-bit number: '" + text + "'";
  }
  return value;
}

// Stores the parsed value in `target` and returns true, or copies the message to `error`, leaves
// `target` as it was and returns false. Calls can therefore be chained with ||, and the first
// failure ends the chain with its own message. The assignment may narrow the value, as for an
// item's type, so the parser must have checked the range before.
template <class T, class Target>
bool Take(std::variant<T, std::string> parsed, Target& target, std::string& error) {
  if (auto* message = std::get_if<std::string>(&parsed)) {
    error = *message;
    return false;
  }
  target = std::get<T>(parsed);
  return true;
}

// The command line's texts, before they are checked.
struct Words {
  // The defaults are texts too, and go through the same checks as words that were given.
  std::string user = "0";
  std::string owner = "0";
  std::string choice = "3";
  std::string logLevel = "512";
  // An empty text marks the option as absent because 0 is a handle that may be asked for.
  std::string logChannel;  // empty: the log's own handles
  std::string failCall;    // empty: not given
  std::string failFrom;
  std::string pwdhash;
  std::vector<std::string> dialogs;
  std::vector<std::string> commands;
};

// CLI11 keeps references to the variables bound here and fills them during the parse, so `options`
// and `words` must live until it has ended.
void Declare(CLI::App& app, Options& options, Words& words) {
  app.footer(std::string(kCommandsHelp) + kExamples);
  app.set_help_flag("-h,--help", "print this help and exit");
  app.add_option("--tree", options.tree,
                 "the game tree, JSON (default: games/tree.json in the host directory)")
      ->type_name("FILE");
  app.add_option("--registry", options.registry,
                 "the .reg file that stands for the registry, POSIX (default: registry.reg in "
                 "the host directory)")
      ->type_name("FILE");
  app.add_option("--user", words.user, "the user number for SetUserInfo (default 0)")
      ->type_name("N");
  app.add_option("--pwdhash", words.pwdhash,
                 "the password-hash bytes for SetUserInfo, hex digits (default: none)")
      ->type_name("HEX");
  app.add_option("--owner", words.owner, "the window handle for SetOwnerWindow (default 0)")
      ->type_name("N");
  app.add_option("--choice", words.choice,
                 "the button pressed in the continue / download again / cancel prompt: 1, 2 or "
                 "3 (default 3, cancel); the module takes any other number as cancel")
      ->type_name("N");
  // An option bound to a vector would otherwise go on taking the words after its value: "--dialog
  // start list" would lose the command "list" to the dialogs. With one value per use, a second
  // script needs a second --dialog.
  app.add_option("--dialog", words.dialogs,
                 "one dialog's script, comma-separated: start | cancel | browse:PATH | "
                 "browse-cancel | browse-nopath | hide | show (repeatable, default start)")
      ->type_name("ACTIONS")
      ->allow_extra_args(false);
  app.add_option("--held", options.held,
                 "the download service holds a download of URL (repeatable; default: none)")
      ->type_name("URL")
      ->allow_extra_args(false);
  app.add_flag("--refuse", options.refuse, "the download service refuses every start");
  app.add_flag("--offline", options.offline, "the download service fetches nothing");
  app.add_flag("-v,--verbose", options.verbose,
               "print the module's trace log lines too (its constructors and calls)");
  app.add_option("--log-level", words.logLevel,
                 "the level the host log sets on every client: 512 trace and errors, 128 "
                 "errors only (default 512)")
      ->type_name("N");
  app.add_option("--log-channel", words.logChannel,
                 "the handle the host log answers for every channel, 0 included (default: one "
                 "of its own per channel)")
      ->type_name("N");
  app.add_flag("--json", options.json,
               "one JSON object per line on standard output, every log line included");
  app.add_flag("--transcript", options.transcript,
               "every host call and OS operation of the module, under the command that caused it");
  app.add_option("--sequence", options.sequence,
                 "write a sequence diagram (Mermaid) of host, module and OS to FILE")
      ->type_name("FILE");
  app.add_option("--report", options.report,
                 "write the run as one self-contained HTML page to FILE: its decision, the files "
                 "read and written, and the sequence of host, module and OS drawn")
      ->type_name("FILE");
  app.add_flag("--fresh", options.fresh,
               "start clean: remove mosk.ini, Download/ and Temp/ from the host directory");
  app.add_flag("--version", options.version, "print the module's and the lobby's versions");
  app.add_option("--fail", words.failCall,
                 "the Nth failable call (host call or OS operation, from 1) fails once")
      ->type_name("N");
  app.add_option("--fail-from", words.failFrom, "every failable call from the Nth on fails")
      ->type_name("N");
  app.add_flag("--failable", options.failable,
               "print how many failable calls the run made, and their kinds in order");
  // Collects the words that belong to no option, in their order. ParseCommands later splits them
  // into commands and arguments.
  app.add_option("COMMAND", words.commands,
                 "the commands below, run in order; options may stand among them")
      ->type_name("");
  // Options are still recognised after the first command word, as in "doubleclick 7:10 --json".
  app.positionals_at_end(false);
}

// Converts the texts into `options` and returns the first error, or an empty string when there is
// none. On an error `options` may be partly filled, so the caller must drop it.
std::string Check(const Words& words, Options& options) {
  std::string error;
  if (!Take(Number(words.user, std::numeric_limits<std::uint32_t>::max(), "--user"), options.user,
            error) ||
      !Take(Number(words.owner, std::numeric_limits<std::uint32_t>::max(), "--owner"),
            options.owner, error) ||
      !Take(Signed(words.choice, "--choice"), options.choice, error) ||
      !Take(Signed(words.logLevel, "--log-level"), options.logLevel, error)) {
    return error;
  }
  if (!words.logChannel.empty()) {
    std::uint32_t handle = 0;
    if (!Take(Number(words.logChannel, std::numeric_limits<std::uint32_t>::max(), "--log-channel"),
              handle, error)) {
      return error;
    }
    options.logChannel = handle;
  }
  // The tuples hold pointers, so that one loop body reads either text and writes to its own field
  // in `options`.
  for (auto [text, target, name] :
       {std::tuple{&words.failCall, &options.failCall, "--fail"},
        std::tuple{&words.failFrom, &options.failFrom, "--fail-from"}}) {
    if (text->empty()) continue;
    if (!Take(Number(*text, kMaxInt, name), *target, error)) return error;
    // Number lets 0 through, but ObservedRun reads 0 as "not given", so "--fail 0" would silently
    // do nothing.
    if (*target == 0) return std::string(name) + " counts calls from 1: '0'";
  }
  if (!words.pwdhash.empty() && !Take(ParseHex(words.pwdhash), options.pwdhash, error)) {
    return error;
  }
  // The scripts keep the order of the command line, which decides the dialog that each one plays
  // for.
  for (const std::string& script : words.dialogs) {
    std::vector<DialogAction> actions;
    if (!Take(ParseDialogScript(script), actions, error)) return error;
    options.dialogs.push_back(std::move(actions));
  }
  // With --version no command is needed, and any that were given are not looked at. The option
  // values above are still checked.
  if (options.version) return {};
  return Take(ParseCommands(words.commands), options.commands, error) ? std::string() : error;
}

}  // namespace

// Reads one action, matched exactly and with regard to case; blanks are not trimmed, so " start"
// is unknown.
std::variant<DialogAction, std::string> ParseDialogAction(const std::string& text) {
  using Kind = DialogAction::Kind;
  if (text == "start") return DialogAction{Kind::kStart, {}};
  if (text == "cancel") return DialogAction{Kind::kCancel, {}};
  if (text == "browse-cancel") return DialogAction{Kind::kBrowseCancel, {}};
  if (text == "browse-nopath") return DialogAction{Kind::kBrowseNoPath, {}};
  if (text == "hide") return DialogAction{Kind::kHide, {}};
  if (text == "show") return DialogAction{Kind::kShow, {}};
  // The prefix "browse:" has 7 characters, so the size test demands a path after it; "browse:"
  // alone falls through to the unknown action below. The path is the rest of the text as it
  // stands, further colons included.
  if (text.starts_with("browse:") && text.size() > 7) {
    return DialogAction{Kind::kBrowse, text.substr(7)};
  }
  return "--dialog: unknown action '" + text +
         "' (start, cancel, browse:PATH, browse-cancel, browse-nopath, hide, show)";
}

// Splits at each comma and stops at the first action that does not parse. Empty parts are not
// skipped, so "start," and an empty script are errors. A path for "browse:" cannot contain a
// comma, as it would be split there.
std::variant<std::vector<DialogAction>, std::string> ParseDialogScript(const std::string& text) {
  std::vector<DialogAction> actions;
  std::size_t begin = 0;
  while (true) {
    // For "hide,start" the comma is at 4, which gives "hide", and the next part begins at 5. With
    // no comma left, `comma - begin` is a length beyond the end of the text, and substr cuts it to
    // what remains.
    const std::size_t comma = text.find(',', begin);
    auto action = ParseDialogAction(text.substr(begin, comma - begin));
    if (auto* error = std::get_if<std::string>(&action)) return *error;
    actions.push_back(std::get<DialogAction>(action));
    if (comma == std::string::npos) return actions;
    begin = comma + 1;
  }
}

// Splits at the first colon: "7:10" gives ID 7 and TYPE 10. In "7:10:2" the second part is "10:2",
// which Number refuses, and an empty part on either side is refused in the same way.
std::variant<ItemRef, std::string> ParseItemRef(const std::string& text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return "an item is ID:TYPE, both numbers: '" + text + "'";
  ItemRef item{};
  std::string error;
  if (!Take(Number(std::string_view(text).substr(0, colon),
                   std::numeric_limits<std::uint32_t>::max(), "an item's ID"),
            item.id, error) ||
      !Take(Number(std::string_view(text).substr(colon + 1), kMaxType, "an item's TYPE"), item.type,
            error)) {
    return error + " (an item is ID:TYPE)";
  }
  return item;
}

// Two digits make one byte, in upper or lower case: "0aFF" gives 10 and 255. Empty text gives no
// bytes.
std::variant<std::vector<unsigned char>, std::string> ParseHex(const std::string& text) {
  // Checked first, because the loop reads two characters at every step and would run past the end
  // on an odd length.
  if (text.size() % 2 != 0) return "--pwdhash: an odd number of hex digits: '" + text + "'";
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    auto [stop, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // The stop position matters as well as the error: for "1g" the conversion succeeds with 1
    // after a single character. A prefix such as "0x" is refused in the same way.
    if (error != std::errc() || stop != text.data() + i + 2) {
      return "--pwdhash: not hex digits: '" + text + "'";
    }
    bytes.push_back(static_cast<unsigned char>(value));
  }
  return bytes;
}

namespace {

constexpr std::uint32_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Reads the command at words[i], moving i past its arguments.
std::variant<Command, std::string> ReadCommand(const std::vector<std::string>& words,
                                               std::size_t& i) {
  const std::string& word = words[i];
  // Takes the next word and leaves `i` on it, so that the loop in ParseCommands steps from there
  // to the next command. At the end of the words it returns none and leaves `i` alone.
  auto argument = [&]() -> std::optional<std::string> {
    if (i + 1 >= words.size()) return std::nullopt;
    return words[++i];
  };
  if (word == "list") return ListCommand{};
  if (word == "wait") return WaitCommand{};
  if (word == "doctor") return DoctorCommand{};
  if (word == "doubleclick" || word == "navigate" || word == "explain") {
    auto text = argument();
    if (!text) return word + ": missing ID:TYPE";
    auto item = ParseItemRef(*text);
    if (auto* error = std::get_if<std::string>(&item)) return word + ": " + *error;
    const ItemRef ref = std::get<ItemRef>(item);
    if (word == "doubleclick") return DoubleClickCommand{ref};
    if (word == "navigate") return NavigateCommand{ref};
    return ExplainCommand{ref};
  }
  if (word == "finish") {
    auto text = argument();
    if (!text) return std::string("finish: missing KEY");
    FinishCommand finish{};
    std::string error;
    if (!Take(Number(*text, kMax32, "finish: KEY"), finish.key, error)) return error;
    return finish;
  }
  if (word == "event") {
    // Both arguments are checked for before either is read: "event 5 7" has three words, so with
    // `i` at 0 the test is 2 >= 3 and the command goes on.
    if (i + 2 >= words.size()) return std::string("event: needs ID and KEY");
    EventCommand event{};
    std::string error;
    // The || runs its left side first, so ID is taken from the first word after "event" and KEY
    // from the second.
    if (!Take(Number(words[++i], kMax32, "event: ID"), event.id, error) ||
        !Take(Number(words[++i], kMax32, "event: KEY"), event.key, error)) {
      return error;
    }
    return event;
  }
  return "unknown command '" + word +
         "' (list, doubleclick, navigate, finish, event, wait, explain, doctor)";
}

}  // namespace

// Reads the words from left to right and returns the first error. Nothing runs before the whole
// list has been parsed, so a mistake in the last command also keeps the first from starting.
std::variant<std::vector<Command>, std::string> ParseCommands(
    const std::vector<std::string>& words) {
  std::vector<Command> commands;
  // ReadCommand moves `i` to the last word it used, and the increment here passes on to the next
  // command. For "doubleclick 8:9 wait" the commands begin at 0 and 2.
  for (std::size_t i = 0; i < words.size(); ++i) {
    auto command = ReadCommand(words, i);
    if (auto* error = std::get_if<std::string>(&command)) return *error;
    commands.push_back(std::get<Command>(command));
  }
  if (commands.empty()) return std::string("no command given");
  for (const Command& command : commands) {
    // A lone explain or doctor is allowed. Among several commands either one is refused, even
    // beside another of its own kind, and the first of them in order decides the message.
    if (commands.size() == 1) break;
    if (std::holds_alternative<ExplainCommand>(command)) {
      return std::string("explain stands alone: give it no other command");
    }
    if (std::holds_alternative<DoctorCommand>(command)) {
      return std::string("doctor stands alone: give it no other command");
    }
  }
  return commands;
}

// Writes a command in the form that ParseCommands reads, with its numbers in plain decimal: item
// 007:10 comes back as "7:10".
std::string Describe(const Command& command) {
  auto item = [](const ItemRef& ref) {
    return std::to_string(ref.id) + ":" + std::to_string(ref.type);
  };
  if (std::holds_alternative<ListCommand>(command)) return "list";
  if (std::holds_alternative<WaitCommand>(command)) return "wait";
  if (std::holds_alternative<DoctorCommand>(command)) return "doctor";
  if (auto* click = std::get_if<DoubleClickCommand>(&command)) {
    return "doubleclick " + item(click->item);
  }
  if (auto* navigate = std::get_if<NavigateCommand>(&command)) {
    return "navigate " + item(navigate->item);
  }
  if (auto* explain = std::get_if<ExplainCommand>(&command)) {
    return "explain " + item(explain->item);
  }
  if (auto* finish = std::get_if<FinishCommand>(&command)) {
    return "finish " + std::to_string(finish->key);
  }
  // The last kind left. A new kind of command needs its own branch above, or std::get throws here.
  const auto& event = std::get<EventCommand>(command);
  return "event " + std::to_string(event.id) + " " + std::to_string(event.key);
}

namespace {

// The option among `app`'s nearest to a mistyped `name`, or empty.
std::string Nearest(const CLI::App& app, const std::string& name) {
  std::string best;
  // A name must be closer than this to be suggested, so a distance of 2 is the largest accepted.
  // Each better match lowers the limit, and of two equally near names the one declared first
  // stays.
  std::size_t distance = 3;
  for (const CLI::Option* option : app.get_options()) {
    // CLI11 gives the long names without their dashes, so these are put back before comparing.
    // Short names such as -v are not suggested.
    for (const std::string& known : option->get_lnames()) {
      const std::string candidate = "--" + known;
      if (LooksLikeSlip(name, candidate) && Distance(name, candidate) < distance) {
        best = candidate;
        distance = Distance(name, candidate);
      }
    }
  }
  return best;
}

// The first word that names no option, told in the lobby's own words; empty when there is
// none. A value of an option that takes one is skipped, so that "--user -1" reaches its check.
std::string UnknownOption(const CLI::App& app, int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Command words and a lone "-" are no options and are passed over.
    if (word.size() < 2 || word[0] != '-') continue;
    // "--user=42" is looked up as "--user"; without a '=' the whole word is the name.
    const std::string name = word.substr(0, word.find('='));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) {
      const std::string nearest = Nearest(app, name);
      return "unknown option '" + name + "'" +
             (nearest.empty() ? std::string() : "; did you mean " + nearest + "?");
    }
    // Skips the next word when the option takes a value and the value is not already joined by
    // '='. After "--user=42" the next word is looked at as usual, and a flag such as --json skips
    // nothing.
    if (option->get_items_expected_max() > 0 && name == word) ++i;
  }
  return {};
}

}  // namespace

std::variant<Options, UsageError, Help> ParseCommandLine(int argc, const char* const* argv) {
  Options options;
  Words words;
  CLI::App app{"lobby: plays the lobby host for the external-game module", "lobby"};
  Declare(app, options, words);
  // Comes before the parse, so a mistyped option is reported even when --help stands beside it.
  if (std::string unknown = UnknownOption(app, argc, argv); !unknown.empty()) {
    return UsageError{unknown};
  }
  // CLI11's CallForHelp is itself a kind of ParseError, so it must be caught first, or a request
  // for help would end as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return Help{app.help()};
  } catch (const CLI::ParseError& error) {
    return UsageError{cli_words::Rephrased(error)};
  }
  if (std::string error = Check(words, options); !error.empty()) return UsageError{error};
  return options;
}

}  // namespace lobby
