#include "launch_block.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace launchblock {
namespace {

constexpr std::size_t kBlockBytes = 16;

// DecodeBlock tests every character for the -1 before it combines digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal digits without a sign or leading zeros (0 itself excepted), as the host prints them.
bool IsPlainNumber(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Reads `prefix` and the field up to the next space (or the end) from `rest`.
std::optional<std::string_view> TakeField(std::string_view& rest, std::string_view prefix,
                                          bool last) {
  if (!rest.starts_with(prefix)) return std::nullopt;
  rest.remove_prefix(prefix.size());
  // The last field runs to the end of the text, so a space inside it fails the later number check.
  // Other fields need a closing space, which is consumed; the field itself may be empty, as in
  // "PWDHASH: TIME:5".
  const std::size_t end = last ? rest.size() : rest.find(' ');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view field = rest.substr(0, end);
  rest.remove_prefix(last ? end : end + 1);
  return field;
}

}  // namespace

Result<Key> ResolveKey(const std::optional<std::string>& option) {
  std::string text(kDefaultKey);
  // A given option wins even when it is empty, and is then refused for its length; an empty
  // variable counts as not set.
  if (option.has_value()) {
    text = *option;
  } else if (const char* variable = std::getenv(kKeyVariable); variable && *variable) {
    text = variable;
  }
  Key key{};
  if (text.size() != key.size()) {
    return Result<Key>::Fail("the key must have 16 ASCII characters, not " +
                             std::to_string(text.size()) + " bytes");
  }
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The range leaves out the space (0x20) as well as control characters.
    if (c < 0x21 || c > 0x7e) return Result<Key>::Fail("the key must be printable ASCII");
    key[i] = c;
  }
  return Result<Key>::Ok(key);
}

std::string FormatPlainText(const Fields& fields) {
  return "/START ZORUIN:" + std::to_string(fields.user) + " PWDHASH:" + fields.passwordHash +
         " TIME:" + std::to_string(fields.time);
}

Result<Fields> ParsePlainText(std::string_view text) {
  using R = Result<Fields>;
  const std::string form =
      "it is not of the form \"/START ZORUIN:<number> PWDHASH:<text> TIME:<number>\"";
  std::string_view rest = text;
  if (!rest.starts_with("/START ")) return R::Fail(form);
  rest.remove_prefix(7);
  const auto user = TakeField(rest, "ZORUIN:", false);
  const auto hash = user ? TakeField(rest, "PWDHASH:", false) : std::nullopt;
  const auto time = hash ? TakeField(rest, "TIME:", true) : std::nullopt;
  if (!time) return R::Fail(form);

  Fields fields;
  std::uint64_t number = 0;
  // The digits are checked first because from_chars would stop quietly at the first other
  // character. Parsing into 64 bits lets 4294967296 be read and then refused by the range test;
  // numbers too long even for that fail in from_chars.
  if (!IsPlainNumber(*user) ||
      std::from_chars(user->data(), user->data() + user->size(), number).ec != std::errc() ||
      number > 0xFFFFFFFFu) {
    return R::Fail("ZORUIN is not an unsigned 32-bit number");
  }
  fields.user = static_cast<std::uint32_t>(number);

  for (char c : *hash) {
    if (c < 0x21 || c > 0x7e)
      return R::Fail("PWDHASH holds a character that is not printable ASCII");
  }
  fields.passwordHash = std::string(*hash);

  const bool negative = time->starts_with('-');
  const std::string_view digits = negative ? time->substr(1) : *time;
  std::int64_t value = 0;
  // Refusing "-0" leaves each value a single spelling. from_chars reads the minus sign itself, so
  // it is given the whole field and not just the digits.
  if (!IsPlainNumber(digits) || (negative && digits == "0") ||
      std::from_chars(time->data(), time->data() + time->size(), value).ec != std::errc() ||
      value < INT32_MIN || value > INT32_MAX) {
    return R::Fail("TIME is not a signed 32-bit number");
  }
  fields.time = static_cast<std::int32_t>(value);
  return R::Ok(std::move(fields));
}

Result<std::string> EncodeBlock(const Key& key, std::string_view plainText,
                                const std::optional<Iv>& iv) {
  using R = Result<std::string>;
  const std::optional<Iv> chosen = iv ? iv : crypto::RandomIv();
  if (!chosen) return R::Fail("no random IV from the system");
  const auto bytes = crypto::EncryptCbc(key, *chosen, plainText);
  if (!bytes) return R::Fail("the crypto library failed");
  if (bytes->size() > kMaxBlockBytes) {
    return R::Fail("the block would have " + std::to_string(bytes->size()) +
                   " bytes; a game receives at most 130");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : *bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return R::Ok(std::move(hex));
}

Result<std::string> DecodeBlock(const Key& key, std::string_view block) {
  using R = Result<std::string>;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (HexValue(block[i]) < 0) {
      return R::Fail("the block is not hexadecimal (character " + std::to_string(i + 1) + ")");
    }
  }
  // An IV and at least one cipher block, in whole blocks, within what a game receives.
  const std::size_t bytes = block.size() / 2;
  if (block.size() % 2 != 0 || bytes < 2 * kBlockBytes || bytes % kBlockBytes != 0 ||
      bytes > kMaxBlockBytes) {
    return R::Fail("the block has the wrong length: " + std::to_string(block.size()) +
                   " digits, where 64 to 256 in steps of 32 are possible");
  }
  Iv iv{};
  std::vector<unsigned char> cipherText(bytes - kBlockBytes);
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto byte =
        static_cast<unsigned char>(HexValue(block[2 * i]) << 4 | HexValue(block[2 * i + 1]));
    if (i < kBlockBytes) {
      iv[i] = byte;
    } else {
      cipherText[i - kBlockBytes] = byte;
    }
  }
  std::optional<std::string> plain = crypto::DecryptCbc(key, iv, cipherText);
  if (!plain) return R::Fail("the block does not decipher with this key");
  Result<Fields> fields = ParsePlainText(*plain);
  if (!fields) return R::Fail("the deciphered text is not a launch text: " + fields.error);
  return R::Ok(std::move(*plain));
}

}  // namespace launchblock
