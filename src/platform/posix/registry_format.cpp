// The .reg format, read as the Windows registry editor imports it.
#include "platform/posix/registry_format.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/posix/text_file.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

using std::u16string;
using std::u16string_view;

constexpr std::uint32_t kString = kRegistryString;
constexpr std::uint32_t kExpandString = kRegistryExpandString;
constexpr std::uint32_t kBinary = 3;
constexpr std::uint32_t kDword = 4;
constexpr std::uint32_t kMultiString = 7;

constexpr u16string_view kVersion5 = u"Windows Registry Editor Version 5.00";
constexpr u16string_view kVersion4 = u"REGEDIT4";

constexpr u16string_view kRoots[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                     u"HKEY_LOCAL_MACHINE", u"HKEY_USERS", u"HKEY_CURRENT_CONFIG"};

// Windows-1252, the ANSI code page taken on POSIX, from 0x80 to 0x9F; the other bytes are
// their own code points. The five bytes that it leaves undefined stand for themselves, as on
// Windows.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

u16string_view TrimStart(u16string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  return text;
}

u16string_view Trim(u16string_view text) {
  text = TrimStart(text);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Nothing but blanks, or blanks and a comment.
bool IsEmptyOrComment(u16string_view text) {
  text = TrimStart(text);
  return text.empty() || text.front() == u';';
}

u16string Folded(u16string_view text) {
  u16string folded(text);
  for (char16_t& c : folded)
    c = support::FoldAscii(c);
  return folded;
}

bool StartsWithIgnoringCase(u16string_view text, u16string_view prefix) {
  return text.size() >= prefix.size() &&
         support::EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A key path without the backslashes at its end: every such spelling names the same key.
u16string_view WithoutTrailingBackslashes(u16string_view path) {
  while (!path.empty() && path.back() == u'\\')
    path.remove_suffix(1);
  return path;
}

bool BeginsWithRoot(u16string_view path) {
  const u16string_view first = path.substr(0, path.find(u'\\'));
  for (const u16string_view root : kRoots) {
    if (support::EqualsIgnoringCase(first, root)) return true;
  }
  return false;
}

// The file's lines one after another, each numbered from 1: CR LF, LF and a lone CR each end
// one, and a last line without a line end counts unless it is empty.
class LineCursor {
 public:
  explicit LineCursor(u16string_view text) : text_(text) {}

  // The next line, or false at the end of the text.
  bool Next(u16string_view& line) {
    if (next_ >= text_.size()) return false;
    std::size_t end = next_;
    while (end < text_.size() && text_[end] != u'\r' && text_[end] != u'\n')
      ++end;
    line = text_.substr(next_, end - next_);
    next_ = end + 1;
    if (end + 1 < text_.size() && text_[end] == u'\r' && text_[end + 1] == u'\n') ++next_;
    ++number_;
    return true;
  }
  // The number of the line that Next gave last.
  std::size_t number() const { return number_; }

 private:
  u16string_view text_;
  std::size_t next_ = 0;    // where the next line begins
  std::size_t number_ = 0;  // of the line given last
};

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

void AppendUnit(std::vector<std::uint8_t>& bytes, char16_t unit) {
  bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
}

// Bytes in the ANSI code page as UTF-16LE.
std::vector<std::uint8_t> WidenAnsi(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> wide;
  wide.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    AppendUnit(wide, byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte});
  }
  return wide;
}

bool IsStringType(std::uint32_t type) {
  return type == kString || type == kExpandString || type == kMultiString;
}

// What a value line holds after its '=': a value, a removal, or the reason it is invalid (and
// the line where that was found).
struct Data {
  std::optional<RegistryValue> value;
  bool remove = false;
  const char* invalid = nullptr;
  std::size_t line = 0;
};

Data Invalid(const char* reason, std::size_t line) {
  return Data{std::nullopt, false, reason, line};
}

}  // namespace

// One pass over the lines of a file, filling a RegistryContent.
class RegistryParser {
 public:
  RegistryParser(RegistryContent& content, u16string_view text) : content_(content), lines_(text) {}

  void Run() {
    u16string_view first;
    // Blanks before the first line are allowed, nothing after it.
    if (!lines_.Next(first) || !IsVersionLine(TrimStart(first))) {
      Problem(1, [] {
        return "not a registry file: the first line is neither \"" + support::ToUtf8(kVersion5) +
               "\" nor \"" + support::ToUtf8(kVersion4) + "\"; nothing is read from it";
      });
      return;
    }
    ansiStrings_ = TrimStart(first) == kVersion4;
    for (u16string_view line; lines_.Next(line);) {
      const std::size_t number = lines_.number();
      line = Trim(line);
      if (line.empty() || line.front() == u';') continue;
      if (line.front() == u'[') {
        Header(line, number);
      } else {
        ValueLine(line, number);
      }
    }
  }

 private:
  static bool IsVersionLine(u16string_view line) { return line == kVersion5 || line == kVersion4; }

  // Counts a problem and, for one of the first few, keeps what `reason()` says of it.
  template <class Reason>
  void Problem(std::size_t line, const Reason& reason) {
    if (content_.problemCount_++ >= kNamedRegistryProblems) return;
    content_.problems_.push_back(RegistryProblem{line, std::string(reason())});
  }

  void Header(u16string_view line, std::size_t number) {
    key_.clear();
    inKey_ = false;
    values_ = nullptr;
    const std::size_t close = line.rfind(u']');
    if (close == u16string_view::npos) {
      Problem(number, [] { return "line skipped: a key header without its closing ']'"; });
      return;
    }
    u16string_view path = line.substr(1, close - 1);
    const bool remove = !path.empty() && path.front() == u'-';
    if (remove) path.remove_prefix(1);
    path = WithoutTrailingBackslashes(path);
    if (!BeginsWithRoot(path)) {
      Problem(number, [] {
        return "line skipped: a key header that does not begin with a root key such as "
               "HKEY_CURRENT_USER; the values after it are dropped";
      });
      return;
    }
    u16string folded = Folded(path);
    if (remove) {
      RemoveKey(folded);
      return;
    }
    key_ = std::move(folded);
    inKey_ = true;
  }

  // The key `folded` goes with its subkeys and every value that earlier lines set in them. Its
  // subkeys follow it at once in the map: only they are visited.
  void RemoveKey(const u16string& folded) {
    auto& keys = content_.keys_;
    auto it = keys.lower_bound(folded);
    const auto inside = [&](const u16string& key) {
      return key.starts_with(folded) &&
             (key.size() == folded.size() || key[folded.size()] == u'\\');
    };
    while (it != keys.end() && inside(it->first))
      it = keys.erase(it);
  }

  // The values of the current key, made with the first of them: a key path is held once.
  RegistryContent::Values& KeyValues() {
    if (values_ == nullptr) values_ = &content_.keys_.try_emplace(key_).first->second;
    return *values_;
  }
  // The values that earlier lines set in the current key, under this header or an earlier one
  // of the same key; null when there are none.
  RegistryContent::Values* ExistingValues() {
    if (values_ != nullptr) return values_;
    const auto found = content_.keys_.find(key_);
    return found == content_.keys_.end() ? nullptr : (values_ = &found->second);
  }

  void ValueLine(u16string_view line, std::size_t number) {
    u16string name;
    u16string_view rest = line;
    if (rest.front() == u'@') {
      rest.remove_prefix(1);
    } else if (rest.front() == u'"') {
      bool holdsNul = false;
      auto quoted = Quoted(rest, holdsNul);
      if (!quoted) {
        Problem(number, [&] {
          return holdsNul ? "line skipped: a value name that holds \\0"
                          : "line skipped: a value name without its closing quote";
        });
        return;
      }
      name = std::move(*quoted);
    } else {
      Problem(number, [] { return "line skipped: not a key header, a value or a comment"; });
      return;
    }
    rest = TrimStart(rest);
    if (rest.empty() || rest.front() != u'=') {
      Problem(number, [] { return "line skipped: no '=' after the value name"; });
      return;
    }
    Data data = ParseData(TrimStart(rest.substr(1)), number);
    const auto shown = [&] {
      return line.front() == u'@' ? std::string("@") : "\"" + support::ToUtf8(name) + "\"";
    };
    if (data.invalid != nullptr) {
      Problem(data.line, [&] { return "value " + shown() + " dropped: " + data.invalid; });
      return;
    }
    if (!inKey_) {
      Problem(number, [&] {
        return "value " + shown() +
               " dropped: it stands in no key (no key header before it, or one that was not "
               "understood)";
      });
      return;
    }
    if (data.remove) {
      if (RegistryContent::Values* values = ExistingValues()) values->erase(Folded(name));
    } else {
      KeyValues().insert_or_assign(Folded(name), std::move(*data.value));
    }
  }

  // A quoted text at the start of `text` with the escapes \\ and \"; any other backslash is
  // kept with the unit after it, but \0 makes it invalid. `text` is left after the closing
  // quote; nullopt when the text is invalid, `holdsNul` telling why.
  static std::optional<u16string> Quoted(u16string_view& text, bool& holdsNul) {
    u16string result;
    for (std::size_t i = 1; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c == u'"') {
        text.remove_prefix(i + 1);
        return result;
      }
      if (c == u'\\' && i + 1 < text.size()) {
        const char16_t next = text[++i];
        if (next == u'0') {
          holdsNul = true;
          return std::nullopt;
        }
        if (next != u'\\' && next != u'"') result += c;
        result += next;
        continue;
      }
      result += c;
    }
    return std::nullopt;
  }

  // The data after '=' (blanks before it dropped): a string, -, dword:, hex: or hex(N):.
  Data ParseData(u16string_view data, std::size_t number) {
    if (!data.empty() && data.front() == u'"') {
      bool holdsNul = false;
      const auto text = Quoted(data, holdsNul);
      if (!text) {
        return Invalid(holdsNul ? "a string that holds \\0" : "a string without its closing quote",
                       number);
      }
      if (!IsEmptyOrComment(data)) return Invalid("text after the string's closing quote", number);
      RegistryValue value{kString, {}};
      value.data.reserve((text->size() + 1) * 2);
      for (const char16_t unit : *text)
        AppendUnit(value.data, unit);
      AppendUnit(value.data, 0);
      return Data{std::move(value)};
    }
    if (!data.empty() && data.front() == u'-') {
      if (!IsEmptyOrComment(data.substr(1))) return Invalid("text after '=-'", number);
      return Data{std::nullopt, true};
    }
    if (StartsWithIgnoringCase(data, u"dword:")) {
      const auto dword = ParseHexNumber(Trim(data.substr(6)), 8);
      if (!dword) return Invalid("dword data that is not one to eight hex digits", number);
      RegistryValue value{kDword, {}};
      for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<std::uint8_t>(*dword >> shift));
      return Data{std::move(value)};
    }
    std::uint32_t type = kBinary;
    if (StartsWithIgnoringCase(data, u"hex:")) {
      data.remove_prefix(4);
    } else if (StartsWithIgnoringCase(data, u"hex(")) {
      const std::size_t close = data.find(u"):");
      const auto number16 = close == u16string_view::npos
                                ? std::nullopt
                                : ParseHexNumber(data.substr(4, close - 4), 8);
      if (!number16) return Invalid("a type that is not hex(N): with N in hex digits", number);
      type = *number16;
      data.remove_prefix(close + 2);
    } else {
      return Invalid("data that is not a string, dword:, hex: or hex(N):", number);
    }
    Data list = HexList(data, number);
    if (list.invalid != nullptr) return list;
    list.value->type = type;
    if (ansiStrings_ && (type == kExpandString || type == kMultiString)) {
      list.value->data = WidenAnsi(list.value->data);
    }
    // String data gets a terminator when it has none; a list of no bytes stays empty.
    auto& bytes = list.value->data;
    if (IsStringType(type) && !bytes.empty() &&
        (bytes.size() < 2 || bytes[bytes.size() - 1] != 0 || bytes[bytes.size() - 2] != 0)) {
      AppendUnit(bytes, 0);
    }
    return list;
  }

  // Comma-separated bytes of one or two hex digits; a comma may end the list, and a backslash
  // right after a comma continues it on the next line that is not blank or a comment. A ';'
  // where a byte, a comma or a backslash could stand begins a comment.
  Data HexList(u16string_view text, std::size_t number) {
    RegistryValue value{kBinary, {}};
    bool afterComma = false;
    bool anyByte = false;
    for (;;) {
      text = TrimStart(text);
      if (text.empty() || text.front() == u';') return Data{std::move(value)};
      if (text.front() == u'\\') {
        if (!afterComma) {
          return Invalid(anyByte ? "a backslash straight after a byte; a list goes on only after "
                                   "a comma"
                                 : "a backslash with no comma before it",
                         number);
        }
        if (!IsEmptyOrComment(text.substr(1))) return Invalid("text after the backslash", number);
        do {
          if (!lines_.Next(text)) return Invalid("the end of the file cuts the hex list", number);
        } while (IsEmptyOrComment(text));
        number = lines_.number();
        continue;
      }
      if (text.front() == u',') {
        if (!anyByte) return Invalid("a hex list that begins with a comma", number);
        if (afterComma) return Invalid("two commas in a row in the hex list", number);
        afterComma = true;
        text.remove_prefix(1);
        continue;
      }
      if (anyByte && !afterComma) return Invalid("two bytes without a comma between them", number);
      std::size_t end = 0;
      while (end < text.size() && !IsBlank(text[end]) && text[end] != u',' && text[end] != u';' &&
             text[end] != u'\\')
        ++end;
      const auto byte = ParseHexNumber(text.substr(0, end), 2);
      if (!byte) return Invalid("a byte that is not one or two hex digits", number);
      value.data.push_back(static_cast<std::uint8_t>(*byte));
      anyByte = true;
      afterComma = false;
      text.remove_prefix(end);
    }
  }

  RegistryContent& content_;
  LineCursor lines_;
  bool ansiStrings_ = false;  // REGEDIT4: hex(2) and hex(7) bytes are in the ANSI code page
  bool inKey_ = false;        // value lines set values in key_
  u16string key_;             // the key that value lines set values in, folded
  RegistryContent::Values* values_ = nullptr;  // key_'s values, once it has any
};

namespace {

// The memory of one allocation of `bytes` as the allocator hands it out: a header and a
// rounding to 16 bytes, 32 at least.
std::size_t Allocation(std::size_t bytes) {
  if (bytes == 0) return 0;
  const std::size_t chunk = (bytes + 8 + 15) / 16 * 16;
  return chunk < 32 ? 32 : chunk;
}

// A map node: the tree's links and color beside the element.
template <class Element>
std::size_t MapNode() {
  return Allocation(4 * sizeof(void*) + sizeof(Element));
}

// The heap bytes of a text beyond the room held inside it.
template <class Text>
std::size_t TextHeap(const Text& text) {
  return text.capacity() > Text().capacity()
             ? Allocation((text.capacity() + 1) * sizeof(typename Text::value_type))
             : 0;
}

}  // namespace

RegistryContent::RegistryContent(std::string_view fileBytes) {
  {
    const u16string text = DecodeText(fileBytes);
    RegistryParser(*this, text).Run();
  }
  heldBytes_ = CountHeldBytes();
}

std::size_t RegistryContent::CountHeldBytes() const {
  std::size_t held = Allocation(problems_.capacity() * sizeof(RegistryProblem));
  for (const RegistryProblem& problem : problems_)
    held += TextHeap(problem.reason);
  for (const auto& [path, values] : keys_) {
    held += MapNode<std::pair<const u16string, Values>>() + TextHeap(path);
    for (const auto& [name, value] : values) {
      held += MapNode<std::pair<const u16string, RegistryValue>>() + TextHeap(name) +
              Allocation(value.data.capacity());
    }
  }
  return held;
}

bool RegistryContent::KeyOrder::operator()(u16string_view a, u16string_view b) const {
  const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (y == b.end()) return false;
  if (x == a.end()) return true;
  const auto rank = [](char16_t c) { return c == u'\\' ? 0u : c + 1u; };
  return rank(*x) < rank(*y);
}

const RegistryValue* RegistryContent::Find(u16string_view keyPath, u16string_view valueName) const {
  const auto key = keys_.find(Folded(WithoutTrailingBackslashes(keyPath)));
  if (key == keys_.end()) return nullptr;
  const auto found = key->second.find(Folded(valueName));
  return found == key->second.end() ? nullptr : &found->second;
}

}  // namespace durvex::platform::posix
