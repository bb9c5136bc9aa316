// POSIX backend: the registry store, a .reg text file.
#include "platform/posix/registry_store.h"

#include <cstdlib>
#include <cstring>

#include "platform/posix/native_path.h"
#include "platform/posix/text_file.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::platform::posix {
namespace {

using std::u16string_view;

constexpr std::uint32_t kString = 1;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;

// Set by the embedding process; empty means the default place.
std::string& ConfiguredFile() {
  static std::string path;
  return path;
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

u16string_view Trim(u16string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Lines of the file: any run of CR and LF ends one.
class Lines {
 public:
  explicit Lines(u16string_view text) : text_(text) {}
  bool Next(u16string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != u'\r' && text_[end] != u'\n')
      ++end;
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    while (pos_ < text_.size() && (text_[pos_] == u'\r' || text_[pos_] == u'\n'))
      ++pos_;
    return true;
  }

 private:
  u16string_view text_;
  std::size_t pos_ = 0;
};

bool StartsWithIgnoringCase(u16string_view text, u16string_view prefix) {
  return text.size() >= prefix.size() &&
         support::EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// 1 to `maxDigits` hex digits and nothing else.
std::optional<std::uint32_t> ParseHexNumber(u16string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char16_t c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// A quoted string at the start of `text` with the escapes \\ and \"; `text` is left after the
// closing quote. nullopt when it is not closed.
std::optional<std::u16string> ParseQuoted(u16string_view& text) {
  if (text.empty() || text.front() != u'"') return std::nullopt;
  std::u16string result;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      text.remove_prefix(i + 1);
      return result;
    }
    if (c == u'\\' && i + 1 < text.size()) {
      const char16_t next = text[++i];
      if (next != u'\\' && next != u'"') result += c;
      result += next;
      continue;
    }
    result += c;
  }
  return std::nullopt;
}

// Comma-separated bytes of one or two hex digits; one comma may end the list.
std::optional<std::vector<std::uint8_t>> ParseHexList(u16string_view list) {
  std::vector<std::uint8_t> bytes;
  while (!list.empty()) {
    const std::size_t comma = list.find(u',');
    const u16string_view item = Trim(list.substr(0, comma));
    if (item.empty() && comma == u16string_view::npos) break;  // nothing after the last comma
    list = comma == u16string_view::npos ? u16string_view() : list.substr(comma + 1);
    const auto byte = ParseHexNumber(item, 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
  }
  return bytes;
}

bool IsHexData(u16string_view data) {
  return StartsWithIgnoringCase(data, u"hex:") || StartsWithIgnoringCase(data, u"hex(");
}

// The data after '=' with the continuation lines of a hex list joined to it: a list that ends
// in '\' goes on on the next line. Every value line is read this way, whichever value is looked
// up, so that a continuation line is never taken for a value or a key of its own.
std::u16string JoinContinuations(u16string_view data, Lines& lines) {
  std::u16string joined(Trim(data));
  if (!IsHexData(joined)) return joined;
  u16string_view next;
  while (!joined.empty() && joined.back() == u'\\') {
    joined.pop_back();
    if (!lines.Next(next)) break;
    joined += Trim(next);
  }
  return joined;
}

// The data after '=', continuation lines joined: a string, dword:, hex: or hex(N):.
std::optional<RegistryValue> ParseData(u16string_view data) {
  if (!data.empty() && data.front() == u'"') {
    const auto text = ParseQuoted(data);
    if (!text || !Trim(data).empty()) return std::nullopt;
    RegistryValue value{kString, {}};
    value.data.reserve((text->size() + 1) * 2);
    for (const char16_t unit : *text) {
      value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    value.data.insert(value.data.end(), {0, 0});
    return value;
  }
  if (StartsWithIgnoringCase(data, u"dword:")) {
    const auto number = ParseHexNumber(Trim(data.substr(6)), 8);
    if (!number) return std::nullopt;
    RegistryValue value{kDword, {}};
    for (int shift = 0; shift < 32; shift += 8) {
      value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    }
    return value;
  }
  std::uint32_t type = kBinary;
  if (StartsWithIgnoringCase(data, u"hex:")) {
    data.remove_prefix(4);
  } else if (StartsWithIgnoringCase(data, u"hex(")) {
    const std::size_t close = data.find(u"):");
    if (close == u16string_view::npos) return std::nullopt;
    const auto number = ParseHexNumber(data.substr(4, close - 4), 8);
    if (!number) return std::nullopt;
    type = *number;
    data.remove_prefix(close + 2);
  } else {
    return std::nullopt;
  }
  auto bytes = ParseHexList(Trim(data));
  if (!bytes) return std::nullopt;
  return RegistryValue{type, std::move(*bytes)};
}

}  // namespace

std::optional<RegistryValue> FindRegistryValue(std::string_view content, u16string_view keyPath,
                                               u16string_view valueName) {
  const std::u16string text = DecodeText(content);
  Lines lines(text);
  std::optional<RegistryValue> found;
  bool inKey = false;
  u16string_view line;
  while (lines.Next(line)) {
    line = Trim(line);
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      // "[-key]" removes a key: it is never the one looked up.
      const std::size_t close = line.rfind(u']');
      inKey = close != u16string_view::npos &&
              support::EqualsIgnoringCase(line.substr(1, close - 1), keyPath);
      continue;
    }
    std::u16string name;
    u16string_view rest = line;
    if (rest.front() == u'@') {
      rest.remove_prefix(1);
    } else {
      auto quoted = ParseQuoted(rest);
      if (!quoted) continue;
      name = std::move(*quoted);
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != u'=') continue;
    const std::u16string data = JoinContinuations(rest.substr(1), lines);
    if (!inKey || !support::EqualsIgnoringCase(name, valueName)) continue;
    if (data == u"-") {
      found.reset();
      continue;
    }
    if (auto value = ParseData(data)) found = std::move(value);
  }
  return found;
}

void SetRegistryFile(std::string nativePath) {
  ConfiguredFile() = std::move(nativePath);
}

std::string RegistryFile() {
  if (!ConfiguredFile().empty()) return ConfiguredFile();
  const char* fromEnvironment = std::getenv("DURVEX_REGISTRY");
  if (fromEnvironment != nullptr && fromEnvironment[0] != 0) return fromEnvironment;
  const std::u16string directory = support::GetHostDirectory();
  if (directory.empty()) return {};
  return NativePath((directory + u"\\registry.reg").c_str());
}

bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize) {
  if (byteSize == nullptr) return false;
  try {
    std::u16string keyPath(RegistryRootName(root));
    if (const u16string_view sub = support::View(subKey); !sub.empty()) {
      keyPath += u'\\';
      keyPath += sub;
    }
    const auto content = ReadFileBytes(RegistryFile());
    if (!content) return false;
    const auto value = FindRegistryValue(*content, keyPath, support::View(valueName));
    if (!value) return false;
    // Without a buffer, the size alone is asked for.
    if (data != nullptr) {
      if (value->data.size() > *byteSize) return false;
      if (!value->data.empty()) std::memcpy(data, value->data.data(), value->data.size());
    }
    *byteSize = static_cast<std::uint32_t>(value->data.size());
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace durvex::platform::posix
