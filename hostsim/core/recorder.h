// The transcript of every call the module makes into the stand-in host, in order, with its
// arguments. Objects are named by kind and order of first sight ("owner@1", "FileStore@2"), so
// that tests can state a whole transcript in one line each.
#pragma once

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
  void Clear() { lines_.clear(); }

  // The name of an object: the name it got at first sight, else "kind@N" now; "null" for null.
  std::string Name(const void* object, std::string_view kind = "object");
  // Gives `object` a name of the caller's choice (a test's own fixture objects).
  void SetName(const void* object, std::string name);
  // Forgets a name, so that a new object at the same address is told apart from the old one.
  void Forget(const void* object) { names_.erase(object); }

  // "op(a, b, c)", each argument shown as Show gives it.
  template <class... Args>
  std::string Call(std::string_view op, const Args&... args) {
    std::string text(op);
    text += '(';
    bool first = true;
    ((text += (first ? "" : ", "), text += Show(args), first = false), ...);
    text += ')';
    return text;
  }

  // Texts in quotes as UTF-8, numbers in decimal, objects by name.
  std::string Show(const char16_t* text);
  std::string Show(char16_t* text) { return Show(static_cast<const char16_t*>(text)); }
  std::string Show(std::u16string_view text);
  std::string Show(const std::u16string& text) { return Show(std::u16string_view(text)); }
  std::string Show(const char* text) { return text == nullptr ? "null" : std::string(text); }
  std::string Show(const std::string& text) { return text; }
  std::string Show(const void* object) { return Name(object); }
  template <class T>
  requires std::is_integral_v<T> std::string Show(T value) { return std::to_string(value); }

 private:
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> observer_;
  std::unordered_map<const void*, std::string>
      names_;  // hashed: named and forgotten by the hundred
  std::map<std::string, int, std::less<>> counts_;
};

// Quoted form of a UTF-16 text, '"' and '\' escaped, as exact UTF-8 (hostsim/core/exact_text.h):
// a lone surrogate keeps its own bytes, for the printers to escape.
std::string Quote(std::u16string_view text);

// Appends the quoted form of text already encoded as exact UTF-8: a caller that also needs the
// encoding encodes once.
void AppendQuoted(std::string& out, std::string_view utf8);

}  // namespace hostsim
