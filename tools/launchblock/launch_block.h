// The launch block that a game receives as its one command-line parameter: the lowercase hex
// of AES-128-CBC (a random IV first, PKCS#7 padding) over the UTF-8 text
// "/START ZORUIN:<user> PWDHASH:<hash text> TIME:<tick count>", keyed with 16 ASCII characters.
// Shared by the launchblock tool and the sample game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/aes_cbc.h"

namespace launchblock {

// The cipher's key and IV, as the block's users name them.
using crypto::Iv;
using crypto::Key;

// The key of this build (the module's launch key setting).
inline constexpr std::string_view kDefaultKey = DURVEX_LAUNCH_KEY;
// The environment variable that overrides it for the tool and the sample game.
inline constexpr const char* kKeyVariable = "DURVEX_LAUNCH_KEY";
// The most enciphered bytes a game receives: 260 hex digits.
inline constexpr std::size_t kMaxBlockBytes = 130;

// The fields of the plain text.
struct Fields {
  std::uint32_t user = 0;    // ZORUIN: the user's number
  std::string passwordHash;  // PWDHASH: the host's text of the hash bytes (lowercase hex)
  std::int32_t time = 0;     // TIME: the host's tick count, signed
};

// The outcome of a step that can fail: `value` on success, else `error` says why.
template <class T>
struct Result {
  std::optional<T> value;
  std::string error;

  static Result Ok(T v) { return {std::move(v), {}}; }
  static Result Fail(std::string why) { return {std::nullopt, std::move(why)}; }
  explicit operator bool() const { return value.has_value(); }
};

// The key from `option` when given, else from the environment variable when set and not
// empty, else the build's key; refused unless it has 16 ASCII characters.
Result<Key> ResolveKey(const std::optional<std::string>& option);

std::string FormatPlainText(const Fields& fields);
// The fields of a text of exactly the launch form; why not otherwise.
Result<Fields> ParsePlainText(std::string_view text);

// The block of `plainText`; `iv` for reproducible blocks, a random one otherwise.
Result<std::string> EncodeBlock(const Key& key, std::string_view plainText,
                                const std::optional<Iv>& iv = std::nullopt);
// The plain text of `block`, checked to have the launch form; why not otherwise (not hex,
// wrong length, does not decipher with this key, not the launch form).
Result<std::string> DecodeBlock(const Key& key, std::string_view block);

}  // namespace launchblock
