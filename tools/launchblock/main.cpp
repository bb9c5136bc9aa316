// launchblock: makes and reads the launch block that a game receives on its command line.
//
//   launchblock encode --user N --pwdhash HEX [--time T] [--key KEY]   prints the block
//   launchblock decode [--key KEY] BLOCK                               prints the plain text
//
// The key comes from --key, else from DURVEX_LAUNCH_KEY in the environment, else it is the
// build's key. Errors go to standard error with exit status 1; a wrong command line exits 2.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "launch_block.h"

namespace {

int Fail(const std::string& why) {
  std::cerr << "launchblock: " << why << "\n";
  return 1;
}

// The system's tick count as the host reads it: milliseconds since start, 32 bits, signed.
std::int32_t TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms.count()));
}

bool IsHex(const std::string& text) {
  return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

int Run(int argc, char** argv) {
  CLI::App app("Makes and reads the launch block that an external game receives");
  app.require_subcommand(1);

  std::optional<std::string> key;
  std::int64_t user = 0;
  std::string passwordHash;
  std::optional<std::int64_t> time;
  CLI::App* encode = app.add_subcommand("encode", "Print the block of the given fields");
  encode->add_option("--user", user, "The user's number (ZORUIN)")
      ->required()
      ->check(CLI::Range(std::int64_t{0}, std::int64_t{0xFFFFFFFF}));
  encode->add_option("--pwdhash", passwordHash, "The password hash as hex text (PWDHASH)")
      ->required();
  encode
      ->add_option("--time", time,
                   "The tick count (TIME); above 2147483647 it wraps to negative, as the "
                   "host prints it. Default: this system's")
      ->check(CLI::Range(std::int64_t{INT32_MIN}, std::int64_t{0xFFFFFFFF}));
  encode->add_option("--key", key, "The 16-character key");

  std::string block;
  CLI::App* decode = app.add_subcommand("decode", "Print the plain text of a block");
  decode->add_option("--key", key, "The 16-character key");
  decode->add_option("block", block, "The block, as the game received it")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }

  const launchblock::Result<launchblock::Key> resolved = launchblock::ResolveKey(key);
  if (!resolved) return Fail(resolved.error);

  if (encode->parsed()) {
    if (passwordHash.size() % 2 != 0 || !IsHex(passwordHash)) {
      return Fail("--pwdhash must be hex digits, two per byte");
    }
    for (char& c : passwordHash)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    launchblock::Fields fields;
    fields.user = static_cast<std::uint32_t>(user);
    fields.passwordHash = passwordHash;
    fields.time = time ? static_cast<std::int32_t>(static_cast<std::uint32_t>(*time)) : TickCount();
    const auto encoded = launchblock::EncodeBlock(*resolved.value, FormatPlainText(fields));
    if (!encoded) return Fail(encoded.error);
    std::cout << *encoded.value << "\n";
    return 0;
  }

  const auto decoded = launchblock::DecodeBlock(*resolved.value, block);
  if (!decoded) return Fail(decoded.error);
  std::cout << *decoded.value << "\n";
  return 0;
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
