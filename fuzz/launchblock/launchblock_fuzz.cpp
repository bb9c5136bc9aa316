// The launch block's codec: any text offered as a block, any plain text enciphered and
// deciphered again, and the launch text's fields formatted and parsed again.
//
// Input: [mode] ...
//   mode % 4 == 0: the rest is a block, deciphered with the build's key.
//   mode % 4 == 1: [16 key bytes] [16 IV bytes] the rest is a plain text, enciphered, then
//                  deciphered.
//   mode % 4 == 2: [16 IV bytes] [user, 4 bytes] [time, 4 bytes] the rest is the hash text: the
//                  fields as a launch text, parsed, and as a block, deciphered.
//   mode % 4 == 3: the rest is a key as the tool's --key option gives it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/fuzz_input.h"
#include "launch_block.h"

namespace {

using durvex::fuzz::FuzzInput;
using durvex::fuzz::ShowBytes;
using launchblock::Fields;

// The most plain bytes whose block (IV, then whole padded cipher blocks) fits 130 bytes.
constexpr std::size_t kMostPlainBytes = 111;

// The next bytes of the input, zeros past its end. Copied as one piece: GCC 12 at -O3 took a
// byte-by-byte loop here for a write past the array.
template <class Array>
Array Take(FuzzInput& input) {
  Array bytes{};
  const std::string_view taken = input.Bytes(bytes.size());
  std::copy(taken.begin(), taken.end(), bytes.begin());
  return bytes;
}

std::uint32_t Take32(FuzzInput& input) {
  const std::uint32_t high = input.Number16();
  return high << 16 | input.Number16();
}

bool IsHashText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return text;
}

// A block that deciphers holds a launch text in the one form the host writes, and is the
// block that its IV and plain text encipher to.
void DecodeAny(std::string_view block) {
  const auto key = launchblock::ResolveKey(std::string(launchblock::kDefaultKey));
  const auto plain = launchblock::DecodeBlock(*key.value, block);
  if (!plain) return;
  const auto fields = launchblock::ParsePlainText(*plain.value);
  FUZZ_CHECK(fields, "a decoded block is no launch text: " + ShowBytes(*plain.value));
  FUZZ_CHECK(launchblock::FormatPlainText(*fields.value) == *plain.value,
             "a decoded launch text is not in the host's form: " + ShowBytes(*plain.value));
  launchblock::Iv iv{};
  for (std::size_t i = 0; i < iv.size(); ++i)
    iv[i] = static_cast<unsigned char>(std::stoi(std::string(block.substr(2 * i, 2)), nullptr, 16));
  const auto again = launchblock::EncodeBlock(*key.value, *plain.value, iv);
  FUZZ_CHECK(again && *again.value == Lower(std::string(block)),
             "the block " + ShowBytes(block) + " does not encode again from its text");
}

void RoundTrip(const launchblock::Key& key, const launchblock::Iv& iv, std::string_view plain) {
  const auto block = launchblock::EncodeBlock(key, plain, iv);
  FUZZ_CHECK(bool(block) == (plain.size() <= kMostPlainBytes),
             "encoding " + std::to_string(plain.size()) + " bytes: " + block.error);
  if (!block) return;
  const std::string& hex = *block.value;
  FUZZ_CHECK(
      hex.size() == 2 * (16 + (plain.size() / 16 + 1) * 16) &&
          std::all_of(hex.begin(), hex.end(),
                      [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }),
      "not a block of lowercase hex: " + hex);
  const auto decoded = launchblock::DecodeBlock(key, hex);
  const auto fields = launchblock::ParsePlainText(plain);
  const bool launchText = bool(fields);
  FUZZ_CHECK(!fields || launchblock::FormatPlainText(*fields.value) == plain,
             "a launch text that is not in the host's form is taken: " + ShowBytes(plain));
  FUZZ_CHECK(bool(decoded) == launchText, "deciphering " + ShowBytes(plain) + ": " + decoded.error);
  FUZZ_CHECK(!decoded || *decoded.value == plain,
             "deciphered " + ShowBytes(*decoded.value) + " from " + ShowBytes(plain));
}

void FieldsRoundTrip(FuzzInput& input) {
  const auto iv = Take<launchblock::Iv>(input);
  Fields fields;
  fields.user = Take32(input);
  fields.time = static_cast<std::int32_t>(Take32(input));
  fields.passwordHash = std::string(input.Rest());
  const std::string text = launchblock::FormatPlainText(fields);
  const auto parsed = launchblock::ParsePlainText(text);
  FUZZ_CHECK(bool(parsed) == IsHashText(fields.passwordHash),
             "parsing " + ShowBytes(text) + ": " + parsed.error);
  if (!parsed) return;
  FUZZ_CHECK(parsed.value->user == fields.user && parsed.value->time == fields.time &&
                 parsed.value->passwordHash == fields.passwordHash,
             "the fields of " + ShowBytes(text) + " changed on the way");
  const auto key = launchblock::ResolveKey(std::string(launchblock::kDefaultKey));
  RoundTrip(*key.value, iv, text);
}

void Key(std::string_view option) {
  const auto key = launchblock::ResolveKey(std::string(option));
  const bool valid = option.size() == 16 && IsHashText(option);
  FUZZ_CHECK(bool(key) == valid, "the key " + ShowBytes(option) + ": " + key.error);
  FUZZ_CHECK(!key || std::equal(option.begin(), option.end(), key.value->begin()),
             "the key " + ShowBytes(option) + " changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  switch (input.Byte() % 4) {
    case 0:
      DecodeAny(input.Rest());
      break;
    case 1: {
      const auto key = Take<launchblock::Key>(input);
      const auto iv = Take<launchblock::Iv>(input);
      RoundTrip(key, iv, input.Rest());
      break;
    }
    case 2:
      FieldsRoundTrip(input);
      break;
    default:
      Key(input.Rest());
      break;
  }
  return 0;
}
