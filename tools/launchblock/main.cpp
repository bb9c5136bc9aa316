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
#include <chrono>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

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

// The password hash as the host prints its bytes: hex digits, two per byte, none for no hash.
const CLI::Validator kHashText(
    [](const std::string& text) -> std::string {
      if (text.size() % 2 == 0 && text.find_first_not_of("0123456789abcdefABCDEF") == text.npos)
        return {};
      return "must be hex digits, two per byte";
    },
    "HEX");

const CLI::Validator kKeyText(
    [](const std::string& text) { return launchblock::ResolveKey(text).error; }, "KEY");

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

struct CommandLine {
  std::optional<std::string> key;
  std::int64_t user = 0;
  std::string passwordHash;  // none by default, as when the host hands over no hash
  std::optional<std::int64_t> time;
  std::string block;
  CLI::App* encode = nullptr;
};

void Declare(CLI::App& app, CommandLine& line) {
  app.require_subcommand(1);
  app.set_version_flag("--version", "launchblock " DURVEX_LAUNCHBLOCK_VERSION);
  CLI::App* encode = app.add_subcommand("encode", "Print the block of the given fields");
  encode->add_option("--user", line.user, "The user's number (ZORUIN)")
      ->required()
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{0xFFFFFFFF}));
  encode
      ->add_option("--pwdhash", line.passwordHash,
                   "The password hash as hex text (PWDHASH). Default: none")
      ->check(kHashText);
  encode
      ->add_option("--time", line.time,
                   "The tick count (TIME); above 2147483647 it wraps to negative, as the "
                   "host prints it. Default: this system's")
      ->check(CLI::Range(std::int64_t{INT32_MIN}, std::int64_t{0xFFFFFFFF}));
  encode->add_option("--key", line.key, "The 16-character key")->check(kKeyText);
  line.encode = encode;

  CLI::App* decode = app.add_subcommand("decode", "Print the plain text of a block");
  decode->add_option("--key", line.key, "The 16-character key")->check(kKeyText);
  decode
      ->add_option("block", line.block,
                   "The block, as the game received it; - reads it from standard input")
      ->required();
}

int Encode(const launchblock::Key& key, const CommandLine& line) {
  launchblock::Fields fields;
  fields.user = static_cast<std::uint32_t>(line.user);
  fields.passwordHash = Lower(line.passwordHash);
  fields.time =
      line.time ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*line.time)) : TickCount();
  const auto encoded = launchblock::EncodeBlock(key, FormatPlainText(fields));
  if (!encoded) return Fail(encoded.error);
  std::cout << *encoded.value << "\n";
  return 0;
}

int Decode(const launchblock::Key& key, const CommandLine& line) {
  const std::optional<std::string> block = ReadBlock(line.block);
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
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::cerr << "launchblock: " << e.what() << "\nRun with --help for more information.\n";
    return kUsage;
  }

  // A key from the environment is checked here: the command line was right.
  const launchblock::Result<launchblock::Key> key = launchblock::ResolveKey(line.key);
  if (!key) return Fail(key.error);
  return line.encode->parsed() ? Encode(*key.value, line) : Decode(*key.value, line);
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
