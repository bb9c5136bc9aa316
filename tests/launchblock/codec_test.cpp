/*
 * Checks the launch block in both directions: a launch text is enciphered under a 16-character key
 * and written as hexadecimal digits behind its IV, and decoding gives the text back or a reason
 * for refusing. Parsing and formatting the text are checked as inverses of each other. Each call
 * returns a Result, which converts to true when it holds a value and otherwise carries an error
 * text. The key's environment variable is shared by the whole process, so the other tests pass
 * their key as explicit text through KeyOf, which takes precedence over it.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "launch_block.h"

namespace launchblock {
namespace {

using ::testing::HasSubstr;

// A refused text fails the test but does not end it; the caller then goes on with a default Key.
Key KeyOf(const std::string& text) {
  const Result<Key> key = ResolveKey(text);
  EXPECT_TRUE(key) << key.error;
  return key ? *key.value : Key{};
}

const Iv kIv = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

TEST(LaunchBlockTest, PlainTextOfTheLaunchFormOnly) {
  struct Row {
    const char* text;
    bool valid;
  };
  // The number is unsigned 32-bit, so 4294967295 passes and 4294967296 does not; the time is
  // signed, from -2147483648 to 2147483647. The hash may be empty, the number may not.
  const Row rows[] = {
      /* 0 */ {"/START ZORUIN:0 PWDHASH: TIME:0", true},
      /* 1 */ {"/START ZORUIN:4294967295 PWDHASH:0aff TIME:-1294967296", true},
      /* 2 */ {"/START ZORUIN:1 PWDHASH:ab TIME:2147483647", true},
      /* 3 */ {"/START ZORUIN:1 PWDHASH:ab TIME:-2147483648", true},
      /* 4 */ {"/START ZORUIN:4294967296 PWDHASH:ab TIME:1", false},
      /* 5 */ {"/START ZORUIN:01 PWDHASH:ab TIME:1", false},
      /* 6 */ {"/START ZORUIN:1 PWDHASH:ab TIME:2147483648", false},
      /* 7 */ {"/START ZORUIN:1 PWDHASH:ab TIME:-0", false},
      /* 8 */ {"/START ZORUIN:1 PWDHASH:ab TIME:1 ", false},
      /* 9 */ {"/START ZORUIN:1 PWDHASH:a b TIME:1", false},
      /* 10 */ {"/START  ZORUIN:1 PWDHASH:ab TIME:1", false},
      /* 11 */ {"START ZORUIN:1 PWDHASH:ab TIME:1", false},
      /* 12 */ {"/START ZORUIN:-1 PWDHASH:ab TIME:1", false},
      /* 13 */ {"/START ZORUIN:1 TIME:1 PWDHASH:ab", false},
      /* 14 */ {"/START ZORUIN: PWDHASH:ab TIME:1", false},
      /* 15 */ {"/START ZORUIN:1 PWDHASH:\xc3\xbc TIME:1", false},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Result<Fields> fields = ParsePlainText(rows[i].text);
    EXPECT_EQ(static_cast<bool>(fields), rows[i].valid) << i << ": " << fields.error;
    if (fields) {
      // Refusing forms such as "01" and "-0" is what makes this hold, since they would be
      // formatted as "1" and "0".
      EXPECT_EQ(FormatPlainText(*fields.value), rows[i].text) << i;
    }
  }
}

TEST(LaunchBlockTest, BlockRoundTripsAndIsTheIvFollowedByTheCipherText) {
  const Key key = KeyOf("8305169472fdbcea");
  const std::string text = "/START ZORUIN:4242 PWDHASH:00112233445566778899aabbccddeeff TIME:-5";
  const Result<std::string> block = EncodeBlock(key, text, kIv);
  ASSERT_TRUE(block) << block.error;
  EXPECT_THAT(*block.value, ::testing::StartsWith("000102030405060708090a0b0c0d0e0f"));
  // 65 bytes of text: five blocks after padding, and the IV.
  EXPECT_EQ(block.value->size(), 2u * (16 + 80));
  EXPECT_EQ(*DecodeBlock(key, *block.value).value, text);
  EXPECT_NE(*EncodeBlock(key, text).value, *EncodeBlock(key, text).value) << "a random IV";
}

TEST(LaunchBlockTest, DecodeSaysWhyABlockIsRefused) {
  const Key key = KeyOf("8305169472fdbcea");
  // The fixed IV makes the rows below repeatable: with a random one, a wrong key would now and
  // then leave padding that looks right.
  const std::string good = *EncodeBlock(key, "/START ZORUIN:1 PWDHASH:ab TIME:1", kIv).value;
  std::string flipped = good;  // the padding byte of the last block no longer decodes
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  struct Row {
    std::string block;
    Key key;
    const char* reason;
  };
  // The good block has 33 bytes of text, padded to 48, and 16 of IV: 64 bytes or 128 digits. Row 2
  // is an IV with no cipher text. Row 8 shows that EncodeBlock does not check the form of the
  // text, while DecodeBlock does so after deciphering.
  const Row rows[] = {
      /* 0 */ {good.substr(0, 63) + "g", key, "not hexadecimal (character 64)"},
      /* 1 */ {good + "00", key, "wrong length: 130 digits"},
      /* 2 */ {good.substr(0, 32), key, "wrong length: 32 digits"},
      /* 3 */ {"", key, "wrong length: 0 digits"},
      /* 4 */ {std::string(258, '0'), key, "wrong length: 258 digits"},
      /* 5 */ {std::string(288, '0'), key, "wrong length: 288 digits"},  // whole blocks, too many
      /* 6 */ {good, KeyOf("0000000000000000"), "does not decipher with this key"},
      /* 7 */ {flipped, key, "does not decipher with this key"},
      /* 8 */ {*EncodeBlock(key, "/START ZORUIN:1", kIv).value, key, "not a launch text"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Result<std::string> text = DecodeBlock(rows[i].key, rows[i].block);
    EXPECT_FALSE(text) << i;
    EXPECT_THAT(text.error, HasSubstr(rows[i].reason)) << i;
  }
  // Upper-case digits are still the same block.
  std::string upper = good;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(DecodeBlock(key, upper));
}

TEST(LaunchBlockTest, EncodeRefusesABlockLongerThanAGameReceives) {
  const Key key = KeyOf("8305169472fdbcea");
  // 111 bytes of text pad to 112, plus the IV: 128 bytes fit; 112 bytes pad to 128: 144 do not.
  const std::string base = "/START ZORUIN:1 PWDHASH: TIME:1";
  const std::string fits =
      "/START ZORUIN:1 PWDHASH:" + std::string(111 - base.size(), 'a') + " TIME:1";
  ASSERT_EQ(fits.size(), 111u);
  EXPECT_EQ(EncodeBlock(key, fits).value->size(), 256u);
  // The added digit turns TIME:1 into TIME:11, still a launch text, so the length is the sole
  // reason to refuse it.
  const Result<std::string> tooLong = EncodeBlock(key, fits + "1");
  EXPECT_FALSE(tooLong);
  EXPECT_THAT(tooLong.error, HasSubstr("144 bytes"));
}

// Sets the key's environment variable to `value`, or removes it for null. (Windows keeps no
// empty variable: there an empty value removes it.)
void SetKeyVariable(const char* value) {
#if defined(_WIN32)
  _putenv_s(kKeyVariable, value != nullptr ? value : "");
#else
  if (value != nullptr) {
    setenv(kKeyVariable, value, 1);
  } else {
    unsetenv(kKeyVariable);
  }
#endif
}

TEST(LaunchBlockTest, KeyFromOptionThenEnvironmentThenTheBuild) {
  // Removed first, so that a value inherited from the calling environment cannot decide the
  // result.
  SetKeyVariable(nullptr);
  EXPECT_EQ(*ResolveKey(std::nullopt).value, KeyOf(std::string(kDefaultKey)));
  SetKeyVariable("abcdefghijklmnop");
  EXPECT_EQ(*ResolveKey(std::nullopt).value, KeyOf("abcdefghijklmnop"));
  EXPECT_EQ(*ResolveKey("qrstuvwxyz012345").value, KeyOf("qrstuvwxyz012345"));
  // Outside Windows the variable now exists but is empty, and that must count as not set.
  SetKeyVariable("");
  EXPECT_EQ(*ResolveKey(std::nullopt).value, KeyOf(std::string(kDefaultKey)));
  SetKeyVariable(nullptr);
  // Too short, 17 characters, 16 bytes with one beyond ASCII, and 16 with a space. A bad explicit
  // key is an error and does not fall back on the default.
  for (const char* bad : {"short", "0123456789abcdefX", "0123456789abcde\xc3", "0123456789 abcde"})
    EXPECT_FALSE(ResolveKey(std::string(bad))) << bad;
}

}  // namespace
}  // namespace launchblock
