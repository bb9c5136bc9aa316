#include "locator/game_config.h"

#include <algorithm>
#include <iterator>

#include "host/host_paths.h"
#include "platform/platform.h"
#include "support/format.h"
#include "support/paths.h"

namespace durvex::locator {

bool FormatGameConfigPath(const char16_t* name, char16_t* path, int capacity) {
  if (support::Format(path, static_cast<std::size_t>(capacity), u"%s\\Temp\\%s.cfg",
                      host::GetHostDirectory(), name)
          .fitted) {
    return true;
  }
  path[0] = 0;
  return false;
}

int DownUrlKeyName(int n, char16_t (&name)[kDownUrlKeyCapacity]) {
  constexpr int kPrefix = std::size(kDownUrlKey) - 1;
  std::copy_n(kDownUrlKey, kPrefix, name);
  int length = kPrefix;
  if (n < 0) name[length++] = u'-';
  // The magnitude as unsigned: the smallest int has no positive counterpart.
  std::uint32_t rest = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  // The largest magnitude, 2147483648, has ten digits; with the 7 units of "DownURL", a sign and
  // the terminator it fills the 19 units of name exactly.
  char16_t digits[10];
  int count = 0;
  // Digits come out lowest first, and testing after the body gives 0 its one digit. For n = 120
  // the array holds 0, 2, 1, which the next loop copies backwards to end the name in "120".
  do {
    digits[count++] = static_cast<char16_t>(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (count > 0)
    name[length++] = digits[--count];
  name[length] = 0;
  return length;
}

std::uint32_t ReadGameConfigInt(const char16_t* configPath, const char16_t* key, int defaultValue) {
  char16_t absolute[support::kPathCapacity] = {};
  if (!host::MakeWholeAbsolutePath(configPath, absolute, support::kPathCapacity)) return 0;
  return platform::ReadProfileInt(kConfigSection, key, defaultValue, absolute);
}

int ReadGameConfigString(const char16_t* configPath, const char16_t* key, char16_t* out,
                         int capacity) {
  if (out == nullptr || capacity < 1) return 0;
  char16_t absolute[support::kPathCapacity] = {};
  if (!host::MakeWholeAbsolutePath(configPath, absolute, support::kPathCapacity)) return 0;
  return static_cast<int>(platform::ReadProfileString(
      kConfigSection, key, u"", out, static_cast<std::uint32_t>(capacity), absolute));
}

GameConfigFile::GameConfigFile(const char16_t* configPath) : path_(configPath) {
  if (host::MakeWholeAbsolutePath(configPath, absolute_, support::kPathCapacity)) {
    file_.emplace(absolute_);
  }
}

std::uint32_t GameConfigFile::ReadInt(const char16_t* key, int defaultValue,
                                      const char16_t* section) const {
  return file_ ? file_->ReadInt(section, key, defaultValue) : 0;
}

int GameConfigFile::ReadTopKey(char16_t* out, int capacity) const {
  if (out == nullptr || capacity < 1 || !file_) return 0;
  if (capacity > kTopKeyCapacity) return ReadString(kTopKeyKey, out, capacity);
  if (topKeyLength_ < 0) topKeyLength_ = ReadString(kTopKeyKey, topKey_, kTopKeyCapacity);
  // Cut as the read with `capacity` would have cut it: by units.
  const int stored = std::min(topKeyLength_, capacity - 1);
  std::copy_n(topKey_, stored, out);
  out[stored] = 0;
  return stored;
}

int GameConfigFile::ReadString(const char16_t* key, char16_t* out, int capacity) const {
  if (out == nullptr || capacity < 1 || !file_) return 0;
  return static_cast<int>(
      file_->ReadString(kConfigSection, key, u"", out, static_cast<std::uint32_t>(capacity)));
}

}  // namespace durvex::locator
