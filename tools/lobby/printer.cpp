#include "printer.h"

#include <nlohmann/json.hpp>

namespace lobby {
namespace {

using hostsim::Event;
using hostsim::EventValue;

nlohmann::ordered_json ToJson(const EventValue& value) {
  return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

std::string Text(const EventValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "yes" : "no";
  std::string joined;
  for (const std::string& item : std::get<std::vector<std::string>>(value)) {
    joined += (joined.empty() ? "" : " ") + item;
  }
  return joined;
}

const EventValue* Field(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) return &value;
  }
  return nullptr;
}

std::string F(const Event& event, std::string_view key) {
  const EventValue* value = Field(event, key);
  return value != nullptr ? Text(*value) : "";
}

}  // namespace

std::string Readable(const Event& event) {
  const std::string& name = event.name;
  if (name == "log") return "log       " + F(event, "class") + ": " + F(event, "text");
  if (name == "debug") return "debugger  " + F(event, "text");
  if (name == "file") return "file      " + F(event, "path") + " (" + F(event, "bytes") + " bytes)";
  if (name == "launch") {
    return "launch    " + F(event, "file") + " with a " +
           std::to_string(F(event, "params").size() / 2) + "-byte enciphered block " +
           F(event, "params");
  }
  if (name == "navigate") return "browser   " + F(event, "url") + "  \"" + F(event, "text") + "\"";
  if (name == "message") return "message   " + F(event, "text");
  if (name == "choice") {
    return "prompt    [" + F(event, "buttons") + "] -> button " + F(event, "answer");
  }
  if (name == "dialog") {
    return "dialog    \"" + F(event, "title") + "\" path box " + F(event, "pathbox") + " -> code " +
           F(event, "code");
  }
  if (name == "picker") return "picker    -> " + F(event, "answer");
  if (name == "query") return "query     " + F(event, "url") + " -> " + F(event, "result");
  if (name == "download") {
    std::string line =
        "download  key " + F(event, "key") + " " + F(event, "name") + " from " + F(event, "urls");
    if (Field(event, "directory") != nullptr) line += " into " + F(event, "directory");
    if (Field(event, "restart") != nullptr) line += " restart " + F(event, "restart");
    return line + " -> " + F(event, "result");
  }
  if (name == "downloaded") {
    return "fetched   key " + F(event, "key") + " from " + F(event, "url") + " to " +
           F(event, "path");
  }
  if (name == "download-failed") {
    return "failed    key " + F(event, "key") + ": " + F(event, "error");
  }
  if (name == "item") {
    return "item      " + F(event, "id") + ":" + F(event, "type") + " " + F(event, "name") + " (" +
           F(event, "config") + " bytes of configuration)";
  }
  if (name == "failable") {
    std::string text = "failable  " + F(event, "calls") + " calls, " + F(event, "injected") +
                       " failed; call N is:";
    int number = 0;
    for (const std::string& kind : std::get<std::vector<std::string>>(*Field(event, "order"))) {
      text += "\n          " + std::to_string(++number) + " " + kind;
    }
    return text;
  }
  if (name == "exit") {
    return "exit      " + F(event, "objects") + " host objects and " + F(event, "blocks") +
           " memory blocks left behind";
  }
  std::string line = name;
  for (const auto& [key, value] : event.fields)
    line += " " + key + "=" + Text(value);
  return line;
}

void Printer::Print(const Event& event) {
  if (json_) {
    PrintJson(event);
  } else {
    PrintReadable(event);
  }
  out_.flush();
}

void Printer::PrintJson(const Event& event) {
  nlohmann::ordered_json line;
  line["event"] = event.name;
  for (const auto& [key, value] : event.fields)
    line[key] = ToJson(value);
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Printer::PrintReadable(const Event& event) {
  out_ << Readable(event) << '\n';
}

}  // namespace lobby
