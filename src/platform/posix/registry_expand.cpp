// POSIX backend: expandable registry strings, expanded from the environment.
#include "platform/posix/registry_expand.h"

#include <unistd.h>

#include "support/text.h"
#include "support/utf.h"

extern char** environ;

namespace durvex::platform::posix {

std::optional<std::u16string> ExpandVariables(std::u16string_view text,
                                              const VariableLookup& lookup, std::size_t maxUnits) {
  std::u16string result;
  const auto append = [&](std::u16string_view piece) {
    if (result.size() + piece.size() > maxUnits) return false;
    result += piece;
    return true;
  };
  while (!text.empty()) {
    const std::size_t open = text.find(u'%');
    const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
    if (close == std::u16string_view::npos)
      return append(text) ? std::optional(result) : std::nullopt;
    if (!append(text.substr(0, open))) return std::nullopt;
    const auto value = lookup(text.substr(open + 1, close - open - 1));
    if (!append(value ? std::u16string_view(*value) : text.substr(open, close - open + 1))) {
      return std::nullopt;
    }
    text.remove_prefix(close + 1);
  }
  return result;
}

std::optional<std::u16string> EnvironmentVariable(std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  std::optional<std::u16string> found;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view variable(*entry);
    const std::size_t equals = variable.find('=');
    if (equals == std::string_view::npos) continue;
    const std::u16string entryName = support::FromUtf8(variable.substr(0, equals));
    if (!support::EqualsIgnoringCase(entryName, name)) continue;
    std::u16string value = support::FromUtf8(variable.substr(equals + 1));
    if (entryName == name) return value;
    if (!found) found = std::move(value);
  }
  return found;
}

std::optional<std::vector<std::uint8_t>> ExpandedStringData(const std::vector<std::uint8_t>& data) {
  std::u16string units;
  bool terminated = false;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (unit == 0) {
      terminated = true;
      break;
    }
    units += unit;
  }
  const auto expanded =
      ExpandVariables(units, EnvironmentVariable, kMaxExpandedUnits - (terminated ? 1 : 0));
  if (!expanded) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve((expanded->size() + 1) * 2);
  for (const char16_t unit : *expanded) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

}  // namespace durvex::platform::posix
