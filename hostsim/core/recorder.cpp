#include "hostsim/core/recorder.h"

#include "hostsim/core/exact_text.h"

namespace hostsim {

void Recorder::Record(std::string line) {
  lines_.push_back(std::move(line));
  if (observer_) observer_(lines_.back());
}

std::vector<std::string> Recorder::Lines(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    if (line.starts_with(prefix)) out.push_back(line);
  }
  return out;
}

std::string Recorder::Name(const void* object, std::string_view kind) {
  if (object == nullptr) return "null";
  auto found = names_.find(object);
  if (found != names_.end()) return found->second;
  const int number = ++counts_[std::string(kind)];
  std::string name = std::string(kind) + "@" + std::to_string(number);
  names_.emplace(object, name);
  return name;
}

void Recorder::SetName(const void* object, std::string name) {
  names_[object] = std::move(name);
}

std::string Recorder::Show(const char16_t* text) {
  if (text == nullptr) return "null";
  std::size_t n = 0;
  while (text[n] != 0)
    ++n;
  return Quote({text, n});
}

std::string Recorder::Show(std::u16string_view text) {
  return Quote(text);
}

std::string Quote(std::u16string_view text) {
  const std::string utf8 = ExactUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 2);
  AppendQuoted(out, utf8);
  return out;
}

void AppendQuoted(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

}  // namespace hostsim
