// The transcript of every call the module makes into the stand-in host, in order, with its
// arguments. Objects are named by kind and order of first sight ("owner@1", "FileStore@2"), so
// that tests can state a whole transcript in one line each.
#pragma once

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace hostsim {

class Recorder {
 public:
  // Appends one line.
  void Record(std::string line);
  // Tells `observer` of every line from now on, as it is recorded (the lobby's transcript).
  void Observe(std::function<void(const std::string& line)> observer) {
    observer_ = std::move(observer);
  }

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines that begin with `prefix` ("HostLog.WriteLine").
  std::vector<std::string> Lines(std::string_view prefix) const;
  // Forgets the lines; their strings are kept for the lines to come (a benchmark's host records
  // the same calls again and again).
  void Clear();

  // The name of an object: the name it got at first sight, else "kind@N" now; "null" for null.
  // The reference holds until the object is forgotten.
  const std::string& Name(const void* object, std::string_view kind = "object");
  // Gives `object` a name of the caller's choice (a test's own fixture objects).
  void SetName(const void* object, std::string name);
  // Forgets a name, so that a new object at the same address is told apart from the old one.
  void Forget(const void* object);

  // "op(a, b, c)", each argument shown as Show gives it, built in one string.
  template <class... Args>
  std::string Call(std::string_view op, const Args&... args) {
    std::string text = SpareLine();
    text.reserve(op.size() + 2 + 24 * sizeof...(args));
    text += op;
    text += '(';
    bool first = true;
    ((text += (first ? "" : ", "), Append(text, args), first = false), ...);
    text += ')';
    return text;
  }

  // Texts in quotes as UTF-8, numbers in decimal, objects by name.
  template <class T>
  std::string Show(const T& value) {
    std::string text;
    Append(text, value);
    return text;
  }

  // Show's form of each kind of argument, appended to `out`.
  void Append(std::string& out, const char16_t* text);
  void Append(std::string& out, char16_t* text) { Append(out, static_cast<const char16_t*>(text)); }
  void Append(std::string& out, std::u16string_view text);
  void Append(std::string& out, const std::u16string& text) {
    Append(out, std::u16string_view(text));
  }
  void Append(std::string& out, const char* text) { out += text == nullptr ? "null" : text; }
  void Append(std::string& out, std::string_view text) { out += text; }
  void Append(std::string& out, const std::string& text) { out += text; }
  void Append(std::string& out, const void* object) { out += Name(object); }
  template <class T>
  requires std::is_integral_v<T>
  void Append(std::string& out, T value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  }

 private:
  // An empty string for a line, with the room of one that was cleared when there is one.
  std::string SpareLine();

  using Names = std::unordered_map<const void*, std::string>;

  std::vector<std::string> lines_;
  std::vector<std::string> spareLines_;
  std::function<void(const std::string&)> observer_;
  Names names_;  // hashed: named and forgotten by the hundred (the blocks of a URL array)
  std::vector<Names::node_type> spareNames_;  // the entries forgotten, for the names to come
  std::map<std::string, int, std::less<>> counts_;
  std::pair<const std::string, int>* lastCount_ = nullptr;  // the count named last
};

// Quoted form of a UTF-16 text, '"' and '\' escaped, as exact UTF-8 (hostsim/core/exact_text.h):
// a lone surrogate keeps its own bytes, for the printers to escape.
std::string Quote(std::u16string_view text);
// Appends the quoted form of a UTF-16 text, ASCII copied as it stands.
void AppendQuoted(std::string& out, std::u16string_view text);

}  // namespace hostsim
