#include "registry/registry_model.h"

#include "common/text_model.h"

namespace durvex::fuzz::registry_model {
namespace {

using std::u16string;
using std::u16string_view;

u16string_view Trim(u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
    text.remove_suffix(1);
  return text;
}

u16string Folded(u16string_view text) {
  u16string folded(text);
  for (char16_t& c : folded) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  return folded;
}

bool StartsWithFolded(u16string_view text, u16string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         Folded(text.substr(0, lowerPrefix.size())) == lowerPrefix;
}

std::vector<u16string> Lines(u16string_view text) {
  std::vector<u16string> lines;
  u16string line;
  for (const char16_t c : text) {
    if (c != u'\r' && c != u'\n') {
      line += c;
    } else if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// A quoted text at the start of `text`: \\ and \" stand for \ and ", any other backslash stays
// with the unit after it. `text` is left after the closing quote; nullopt when none closes it.
std::optional<u16string> Quoted(u16string_view& text) {
  if (text.empty() || text[0] != u'"') return std::nullopt;
  u16string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == u'"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (text[i] == u'\\' && i + 1 < text.size()) {
      if (text[i + 1] != u'\\' && text[i + 1] != u'"') out += text[i];
      out += text[++i];
    } else {
      out += text[i];
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> Hex(u16string_view digits, std::size_t most) {
  if (digits.empty() || digits.size() > most) return std::nullopt;
  std::uint32_t value = 0;
  for (const char16_t c : digits) {
    const char16_t lower = c >= u'A' && c <= u'F' ? static_cast<char16_t>(c + 32) : c;
    const int digit = lower >= u'0' && lower <= u'9'   ? lower - u'0'
                      : lower >= u'a' && lower <= u'f' ? lower - u'a' + 10
                                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

// Comma-separated bytes of one or two hex digits; the last item may be empty (a comma ends
// the list).
std::optional<std::vector<std::uint8_t>> HexList(u16string_view list) {
  std::vector<std::uint8_t> bytes;
  std::vector<u16string_view> items;
  for (std::size_t comma; (comma = list.find(u',')) != u16string_view::npos;) {
    items.push_back(Trim(list.substr(0, comma)));
    list.remove_prefix(comma + 1);
  }
  items.push_back(Trim(list));
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].empty() && i + 1 == items.size()) break;
    const auto byte = Hex(items[i], 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
  }
  return bytes;
}

// The type of hex data ("hex:" 3, "hex(N):" N) and the list after it; nullopt for other data.
std::optional<std::pair<std::uint32_t, u16string_view>> HexData(u16string_view data) {
  if (StartsWithFolded(data, u"hex:")) return std::pair{3u, data.substr(4)};
  if (!StartsWithFolded(data, u"hex(")) return std::nullopt;
  const std::size_t close = data.find(u"):");
  if (close == u16string_view::npos) return std::nullopt;
  const auto type = Hex(data.substr(4, close - 4), 8);
  if (!type) return std::nullopt;
  return std::pair{*type, data.substr(close + 2)};
}

std::optional<Value> ParseData(u16string_view data) {
  if (!data.empty() && data[0] == u'"') {
    const auto text = Quoted(data);
    if (!text || !Trim(data).empty()) return std::nullopt;
    Value value{1, {}};
    for (const char16_t unit : *text + u'\0') {
      value.data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      value.data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return value;
  }
  if (StartsWithFolded(data, u"dword:")) {
    const auto number = Hex(Trim(data.substr(6)), 8);
    if (!number) return std::nullopt;
    return Value{
        4,
        {static_cast<std::uint8_t>(*number), static_cast<std::uint8_t>(*number >> 8),
         static_cast<std::uint8_t>(*number >> 16), static_cast<std::uint8_t>(*number >> 24)}};
  }
  const auto hex = HexData(data);
  if (!hex) return std::nullopt;
  auto bytes = HexList(hex->second);
  if (!bytes) return std::nullopt;
  return Value{hex->first, std::move(*bytes)};
}

}  // namespace

Store ReadStore(std::string_view file) {
  Store store;
  const std::vector<u16string> lines = Lines(text_model::DecodeFile(file));
  std::optional<u16string> key;  // the key that the lines set values in; none before a header
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const u16string_view line = Trim(lines[i]);
    if (line.empty() || line[0] == u';') continue;
    if (line[0] == u'[') {
      const std::size_t close = line.rfind(u']');
      key.reset();
      if (close != u16string_view::npos) key = Folded(line.substr(1, close - 1));
      continue;
    }
    u16string_view rest = line;
    u16string name;
    if (rest[0] == u'@') {
      rest.remove_prefix(1);
    } else if (auto quoted = Quoted(rest)) {
      name = std::move(*quoted);
    } else {
      continue;
    }
    rest = Trim(rest);
    if (rest.empty() || rest[0] != u'=') continue;
    u16string data(Trim(rest.substr(1)));
    // Data that begins as hex data continues over the lines after one that ends with a
    // backslash, whether or not the rest of it parses.
    if (StartsWithFolded(data, u"hex:") || StartsWithFolded(data, u"hex(")) {
      while (!data.empty() && data.back() == u'\\' && i + 1 < lines.size()) {
        data.pop_back();
        data += Trim(lines[++i]);
      }
      if (!data.empty() && data.back() == u'\\') data.pop_back();
    }
    if (!key) continue;
    const auto where = std::pair{*key, Folded(name)};
    if (data == u"-") {
      store.erase(where);
    } else if (auto value = ParseData(data)) {
      store[where] = std::move(*value);
    }
  }
  return store;
}

std::optional<Value> Find(const Store& store, u16string_view keyPath, u16string_view name) {
  const auto found = store.find({Folded(keyPath), Folded(name)});
  if (found == store.end()) return std::nullopt;
  return found->second;
}

}  // namespace durvex::fuzz::registry_model
