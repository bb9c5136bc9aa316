#include "hostsim/core/recorder.h"

#include "hostsim/core/exact_text.h"
#include "support/text.h"

#include <charconv>

namespace hostsim {

void Recorder::Record(std::string line) {
  lines_.push_back(std::move(line));
  if (observer_) observer_(lines_.back());
}

void Recorder::Clear() {
  for (std::string& line : lines_)
    spareLines_.push_back(std::move(line));
  lines_.clear();
}

std::string Recorder::SpareLine() {
  if (spareLines_.empty()) return {};
  std::string line = std::move(spareLines_.back());
  spareLines_.pop_back();
  line.clear();
  return line;
}

void Recorder::Forget(const void* object) {
  Names::node_type node = names_.extract(object);
  if (!node.empty()) spareNames_.push_back(std::move(node));
}

std::vector<std::string> Recorder::Lines(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    if (line.starts_with(prefix)) out.push_back(line);
  }
  return out;
}

const std::string& Recorder::Name(const void* object, std::string_view kind) {
  static const std::string null = "null";
  if (object == nullptr) return null;
  auto found = names_.find(object);
  if (found != names_.end()) return found->second;
  // Objects of one kind come by the hundred (the blocks of a URL array): the last kind's count
  // is at hand.
  if (lastCount_ == nullptr || lastCount_->first != kind) {
    auto count = counts_.find(kind);
    if (count == counts_.end()) count = counts_.emplace(std::string(kind), 0).first;
    lastCount_ = &*count;
  }
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, ++lastCount_->second).ptr;
  if (spareNames_.empty())
    names_.emplace(object, std::string());
  else {
    Names::node_type node = std::move(spareNames_.back());
    spareNames_.pop_back();
    node.key() = object;
    names_.insert(std::move(node));
  }
  std::string& name = names_.find(object)->second;
  name.clear();
  name.reserve(kind.size() + 1 + static_cast<std::size_t>(end - digits));
  name += kind;
  name += '@';
  name.append(digits, end);
  return name;
}

void Recorder::SetName(const void* object, std::string name) {
  names_[object] = std::move(name);
}

void Recorder::Append(std::string& out, const char16_t* text) {
  if (text == nullptr) {
    out += "null";
    return;
  }
  std::size_t n = 0;
  while (text[n] != 0)
    ++n;
  AppendQuoted(out, std::u16string_view(text, n));
}

void Recorder::Append(std::string& out, std::u16string_view text) {
  AppendQuoted(out, text);
}

std::string Quote(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  AppendQuoted(out, text);
  return out;
}

void AppendQuoted(std::string& out, std::u16string_view text) {
  // ASCII a unit a byte; from the first other unit of a run on, its exact UTF-8.
  durvex::support::AppendQuoted(out, text, [](std::string& to, std::u16string_view run) {
    std::size_t i = 0;
    for (; i < run.size() && run[i] < 0x80; ++i)
      to += static_cast<char>(run[i]);
    if (i < run.size()) to += ExactUtf8(run.substr(i));
  });
}

}  // namespace hostsim
