// launchblock: makes and reads the launch block that a game receives on its command line.
//
//   launchblock encode --user N [--pwdhash HEX] [--time T] [--key KEY]   prints the block
//   launchblock decode [--key KEY] BLOCK|-                               prints the plain text
//   launchblock --version
//
// The key comes from --key, else from DURVEX_LAUNCH_KEY in the environment, else it is the
// build's key. A block that cannot be made or read exits 1 with its reason; a wrong command
// line (an option missing, out of range or of the wrong form) exits 2.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli_words.h"
#include "launch_block.h"

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

// More than any block has (260 digits), and little enough to hold whatever the input is.
constexpr std::size_t kMostInputBytes = 4096;

int Fail(const std::string& why) {
  std::cerr << "launchblock: " << why << "\n";
  return kRefused;
}

// The system's tick count as the host reads it: milliseconds since start, 32 bits, signed.
std::int32_t TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The block given, or standard input's text, without the line end, for "-".
std::optional<std::string> ReadBlock(const std::string& argument) {
  if (argument != "-") return argument;
  std::string text;
  std::istreambuf_iterator<char> in(std::cin), end;
  for (; in != end && text.size() <= kMostInputBytes; ++in)
    text += *in;
  if (text.size() > kMostInputBytes) return std::nullopt;
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  text.erase(last == text.npos ? 0 : last + 1);
  return text.substr(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
}

// The command line's texts as given; they are checked after the parse, in the tool's words.
struct CommandLine {
  std::optional<std::string> key;
  std::optional<std::string> user;
  std::string passwordHash;  // none by default, as when the host hands over no hash
  std::optional<std::string> time;
  std::optional<std::string> block;
  CLI::App* encode = nullptr;
  CLI::App* decode = nullptr;
};

// What the checks make of the texts.
struct Fields {
  std::uint32_t user = 0;
  std::optional<std::int32_t> time;
};

void Declare(CLI::App& app, CommandLine& line) {
  app.footer(
      "\nThe key comes from --key, else from DURVEX_LAUNCH_KEY, else it is the build's key.\n"
      "Exit status: 0 when done; 1 when a block cannot be made or read, or DURVEX_LAUNCH_KEY\n"
      "holds no key of 16 ASCII characters; 2 for a wrong command line.");
  app.set_version_flag("--version", "launchblock " DURVEX_LAUNCHBLOCK_VERSION,
                       "print the version and exit");
  app.set_help_flag("-h,--help", "print this help and exit");
  CLI::App* encode = app.add_subcommand("encode", "print the block of the given fields");
  encode->set_help_flag("-h,--help", "print this help and exit");
  encode->add_option("--user", line.user, "the user's number (ZORUIN), 0 to 4294967295")
      ->type_name("N");
  encode
      ->add_option("--pwdhash", line.passwordHash,
                   "the password hash as hex text (PWDHASH), two digits per byte; default: none")
      ->type_name("HEX");
  encode
      ->add_option("--time", line.time,
                   "the tick count (TIME), -2147483648 to 4294967295; above 2147483647 it wraps "
                   "to negative, as the host prints it; default: this system's")
      ->type_name("T");
  encode->add_option("--key", line.key, "the 16-character key")->type_name("KEY");
  line.encode = encode;

  CLI::App* decode = app.add_subcommand("decode", "print the plain text of a block");
  decode->set_help_flag("-h,--help", "print this help and exit");
  decode->add_option("--key", line.key, "the 16-character key")->type_name("KEY");
  decode->add_option("block", line.block,
                     "the block, as the game received it; - reads it from standard input");
  line.decode = decode;
}

// The subcommand named among the words, or null.
CLI::App* SubcommandOf(CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    for (CLI::App* sub : app.get_subcommands({})) {
      if (sub->get_name() == argv[i]) return sub;
    }
  }
  return nullptr;
}

// The first word that names no option of the tool or of its subcommand, or one given twice,
// in the tool's words; empty when there is none. The value of an option is skipped.
std::string OptionProblem(CLI::App& app, int argc, char** argv) {
  CLI::App* sub = SubcommandOf(app, argc, argv);
  std::vector<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.size() < 2 || word[0] != '-') continue;
    const std::string name = word.substr(0, word.find('='));
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr && sub != nullptr) option = sub->get_option_no_throw(name);
    if (option == nullptr) {
      return "unknown option '" + name + "'" +
             (sub != nullptr ? " for " + sub->get_name() : std::string(" (encode, decode)"));
    }
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      return name + " is given more than once; it takes one value";
    }
    seen.push_back(name);
    if (option->get_items_expected_max() > 0 && name == word) ++i;
  }
  return {};
}

// A whole decimal number from `low` to `high`, or why not.
std::variant<std::int64_t, std::string> Number(const std::string& name, const std::string& text,
                                               std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || stop != end || error == std::errc::invalid_argument) {
    return name + " must be a number: '" + text + "'";
  }
  if (error == std::errc::result_out_of_range || value < low || value > high) {
    return name + " must be from " + std::to_string(low) + " to " + std::to_string(high) + ": '" +
           text + "'";
  }
  return value;
}

// Checks what the parse left as text; returns why the command line is wrong, or empty.
std::string Check(const CommandLine& line, Fields& fields) {
  if (!line.encode->parsed() && !line.decode->parsed())
    return "give a subcommand: encode or decode";
  if (line.key) {
    if (const auto key = launchblock::ResolveKey(line.key); !key) return "--key: " + key.error;
  }
  if (line.decode->parsed()) {
    return line.block ? std::string() : "decode needs the block (or - for standard input)";
  }
  if (!line.user) return "encode needs --user N";
  auto user = Number("--user", *line.user, 0, 0xFFFFFFFF);
  if (auto* why = std::get_if<std::string>(&user)) return *why;
  fields.user = static_cast<std::uint32_t>(std::get<std::int64_t>(user));
  if (line.time) {
    auto time = Number("--time", *line.time, INT32_MIN, 0xFFFFFFFF);
    if (auto* why = std::get_if<std::string>(&time)) return *why;
    fields.time =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(std::get<std::int64_t>(time)));
  }
  const std::string& hash = line.passwordHash;
  if (hash.size() % 2 != 0 || hash.find_first_not_of("0123456789abcdefABCDEF") != hash.npos) {
    return "--pwdhash must be hex digits, two per byte: '" + hash + "'";
  }
  return {};
}

int Usage(const std::string& why) {
  std::cerr << "launchblock: " << why << "\n(launchblock --help for the usage)\n";
  return kUsage;
}

int Encode(const launchblock::Key& key, const CommandLine& line, const Fields& checked) {
  launchblock::Fields fields;
  fields.user = checked.user;
  fields.passwordHash = Lower(line.passwordHash);
  fields.time = checked.time ? *checked.time : TickCount();
  const auto encoded = launchblock::EncodeBlock(key, FormatPlainText(fields));
  if (!encoded) return Fail(encoded.error);
  std::cout << *encoded.value << "\n";
  return 0;
}

int Decode(const launchblock::Key& key, const CommandLine& line) {
  const std::optional<std::string> block = ReadBlock(*line.block);
  if (!block) return Fail("standard input holds more than any block");
  const auto decoded = launchblock::DecodeBlock(key, *block);
  if (!decoded) return Fail(decoded.error);
  std::cout << *decoded.value << "\n";
  return 0;
}

int Run(int argc, char** argv) {
  CLI::App app("Makes and reads the launch block that an external game receives");
  CommandLine line;
  Declare(app, line);
  if (const std::string problem = OptionProblem(app, argc, argv); !problem.empty()) {
    return Usage(problem);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    return Usage(cli_words::Rephrased(e));
  }
  Fields fields;
  if (const std::string problem = Check(line, fields); !problem.empty()) return Usage(problem);

  // A key from the environment is checked here: the command line was right.
  const launchblock::Result<launchblock::Key> key = launchblock::ResolveKey(line.key);
  if (!key) {
    return Fail(std::string(launchblock::kKeyVariable) + " in the environment: " + key.error);
  }
  return line.encode->parsed() ? Encode(*key.value, line, fields) : Decode(*key.value, line);
}

}  // namespace

// A failure that no check above foresaw (out of memory, say) is reported like any other.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    return Fail(e.what());
  } catch (...) {
    return Fail("unexpected failure");
  }
}
