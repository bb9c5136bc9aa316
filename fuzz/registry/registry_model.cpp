#include "registry/registry_model.h"

#include <unistd.h>

#include "common/text_model.h"
#include "support/utf.h"

extern char** environ;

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

// Lines end at CR LF, LF or a lone CR; empty lines count.
std::vector<u16string> Lines(u16string_view text) {
  std::vector<u16string> lines;
  u16string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.push_back(std::move(line));
      line.clear();
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += text[i];
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool BlankOrComment(u16string_view text) {
  text = Trim(text);
  return text.empty() || text[0] == u';';
}

// A quoted text at the start of `text`: \\ and \" stand for \ and ", \0 makes it invalid, any
// other backslash stays with the unit after it. `text` is left after the closing quote; nullopt
// when none closes it.
std::optional<u16string> Quoted(u16string_view& text) {
  if (text.empty() || text[0] != u'"') return std::nullopt;
  u16string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == u'"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (text[i] == u'\\' && i + 1 < text.size()) {
      if (text[i + 1] == u'0') return std::nullopt;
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

// The bytes of a whole list, its lines' pieces joined: items between commas, each one or two hex
// digits; the last item may be empty (a comma ends the list), and an empty text is no bytes.
std::optional<std::vector<std::uint8_t>> HexBytes(u16string_view list) {
  std::vector<u16string_view> items;
  for (std::size_t comma; (comma = list.find(u',')) != u16string_view::npos;) {
    items.push_back(Trim(list.substr(0, comma)));
    list.remove_prefix(comma + 1);
  }
  items.push_back(Trim(list));
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].empty() && i + 1 == items.size()) break;
    const auto byte = Hex(items[i], 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
  }
  return bytes;
}

// A hex list from its first piece on, over the lines that it continues on: a piece ends at its
// first ';'; one that ends with a backslash right after a comma (blanks between allowed) goes on
// on the next line that is not blank or only a comment. The list is checked up to each
// backslash before a line is taken, so that a broken list takes no further line. `i` is left
// at the last line taken.
std::optional<std::vector<std::uint8_t>> HexList(u16string_view first,
                                                 const std::vector<u16string>& lines,
                                                 std::size_t& i) {
  u16string joined;
  for (u16string_view piece = first;;) {
    piece = Trim(piece.substr(0, piece.find(u';')));
    const bool goesOn = !piece.empty() && piece.back() == u'\\';
    if (goesOn) piece.remove_suffix(1);
    if (piece.find(u'\\') != u16string_view::npos) return std::nullopt;
    joined += piece;
    if (!goesOn) return HexBytes(joined);
    const u16string_view sofar = Trim(joined);
    if (sofar.empty() || sofar.back() != u',' || !HexBytes(joined)) return std::nullopt;
    do {
      if (++i == lines.size()) return std::nullopt;
    } while (BlankOrComment(lines[i]));
    piece = lines[i];
  }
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

// Windows-1252 from 0x80 to 0x9F; the other bytes are their own code points.
constexpr char16_t kCodePageHigh[] =
    u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D"
    u"\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D"
    u"\u017E\u0178";

void PushUnit(std::vector<std::uint8_t>& data, char16_t unit) {
  data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  data.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// What a value line's data gives: a value, a removal (nullopt inside), or nothing when invalid.
// `i` is left at the last line that the data took.
std::optional<std::optional<Value>> ParseData(u16string_view data, bool ansi,
                                              const std::vector<u16string>& lines, std::size_t& i) {
  if (!data.empty() && data[0] == u'"') {
    const auto text = Quoted(data);
    if (!text || !BlankOrComment(data)) return std::nullopt;
    Value value{1, {}};
    for (const char16_t unit : *text + u'\0')
      PushUnit(value.data, unit);
    return std::optional<Value>(std::move(value));
  }
  if (!data.empty() && data[0] == u'-') {
    if (!BlankOrComment(data.substr(1))) return std::nullopt;
    return std::optional<Value>();
  }
  if (StartsWithFolded(data, u"dword:")) {
    const auto number = Hex(Trim(data.substr(6)), 8);
    if (!number) return std::nullopt;
    return std::optional<Value>(Value{
        4,
        {static_cast<std::uint8_t>(*number), static_cast<std::uint8_t>(*number >> 8),
         static_cast<std::uint8_t>(*number >> 16), static_cast<std::uint8_t>(*number >> 24)}});
  }
  const auto hex = HexData(data);
  if (!hex) return std::nullopt;
  auto bytes = HexList(hex->second, lines, i);
  if (!bytes) return std::nullopt;
  Value value{hex->first, std::move(*bytes)};
  if (ansi && (value.type == 2 || value.type == 7)) {
    std::vector<std::uint8_t> wide;
    for (const std::uint8_t byte : value.data)
      PushUnit(wide, byte >= 0x80 && byte <= 0x9F ? kCodePageHigh[byte - 0x80] : byte);
    value.data = std::move(wide);
  }
  // A list of no bytes is an empty value of its type, with no terminator.
  const std::size_t n = value.data.size();
  if ((value.type == 1 || value.type == 2 || value.type == 7) && n > 0 &&
      !(n >= 2 && value.data[n - 1] == 0 && value.data[n - 2] == 0)) {
    PushUnit(value.data, 0);
  }
  return std::optional<Value>(std::move(value));
}

constexpr u16string_view kRoots[] = {u"hkey_classes_root", u"hkey_current_user",
                                     u"hkey_local_machine", u"hkey_users", u"hkey_current_config"};

// A header's key path, folded, without the backslashes at its end; nullopt unless it begins
// with a root.
std::optional<u16string> HeaderKey(u16string_view path) {
  while (!path.empty() && path.back() == u'\\')
    path.remove_suffix(1);
  u16string key = Folded(path);
  const u16string root = key.substr(0, key.find(u'\\'));
  for (const u16string_view known : kRoots) {
    if (root == known) return key;
  }
  return std::nullopt;
}

// The environment variable `name`: among those whose names fold to the same, the one spelled
// exactly so, else the first.
std::optional<u16string> Variable(const u16string& name) {
  std::vector<std::pair<u16string, u16string>> alike;
  for (char** entry = environ; !name.empty() && entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    u16string entryName = support::FromUtf8(text.substr(0, equals));
    if (Folded(entryName) != Folded(name)) continue;
    alike.emplace_back(std::move(entryName), support::FromUtf8(text.substr(equals + 1)));
  }
  for (const auto& [spelled, value] : alike) {
    if (spelled == name) return value;
  }
  if (alike.empty()) return std::nullopt;
  return alike.front().second;
}

}  // namespace

std::optional<Value> Answer(const Value& value) {
  if (value.type != 2) return value;
  u16string text;
  bool terminated = false;
  for (std::size_t i = 0; i + 1 < value.data.size() && !terminated; i += 2) {
    const char16_t unit = static_cast<char16_t>(value.data[i] | value.data[i + 1] << 8);
    terminated = unit == 0;
    if (!terminated) text += unit;
  }
  u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t close = text[i] == u'%' ? text.find(u'%', i + 1) : u16string::npos;
    if (close == u16string::npos) {
      out += text[i++];
      continue;
    }
    const auto variable = Variable(text.substr(i + 1, close - i - 1));
    out += variable ? *variable : text.substr(i, close - i + 1);
    i = close + 1;
  }
  if (terminated) out += u'\0';
  if (out.size() > 32768) return std::nullopt;
  Value answer{2, {}};
  for (const char16_t unit : out)
    PushUnit(answer.data, unit);
  return answer;
}

Store ReadStore(std::string_view file) {
  Store store;
  const std::vector<u16string> lines = Lines(text_model::DecodeFile(file));
  // Blanks and tabs may stand before the first line, nothing after it.
  u16string_view first = lines.empty() ? u16string_view() : u16string_view(lines[0]);
  while (!first.empty() && (first[0] == u' ' || first[0] == u'\t'))
    first.remove_prefix(1);
  if (first != u"Windows Registry Editor Version 5.00" && first != u"REGEDIT4") return store;
  const bool ansi = first == u"REGEDIT4";
  std::optional<u16string> key;  // the key that the lines set values in; none before a header
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const u16string_view line = Trim(lines[i]);
    if (line.empty() || line[0] == u';') continue;
    if (line[0] == u'[') {
      const std::size_t close = line.rfind(u']');
      key.reset();
      if (close == u16string_view::npos) continue;
      u16string_view path = line.substr(1, close - 1);
      const bool removal = !path.empty() && path[0] == u'-';
      if (removal) path.remove_prefix(1);
      const auto named = HeaderKey(path);
      if (!named) continue;
      if (!removal) {
        key = *named;
        continue;
      }
      std::erase_if(store, [&](const auto& entry) {
        const u16string& k = entry.first.first;
        return k == *named || k.starts_with(*named + u'\\');
      });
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
    const auto data = ParseData(Trim(rest.substr(1)), ansi, lines, i);
    if (!data || !key) continue;
    const auto where = std::pair{*key, Folded(name)};
    if (!*data) {
      store.erase(where);
    } else {
      store[where] = **data;
    }
  }
  return store;
}

std::optional<Value> Find(const Store& store, u16string_view keyPath, u16string_view name) {
  while (!keyPath.empty() && keyPath.back() == u'\\')
    keyPath.remove_suffix(1);
  const auto found = store.find({Folded(keyPath), Folded(name)});
  if (found == store.end()) return std::nullopt;
  return found->second;
}

}  // namespace durvex::fuzz::registry_model
