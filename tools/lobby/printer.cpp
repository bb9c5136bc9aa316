#include "printer.h"

#include "hostsim/core/exact_text.h"

namespace lobby {
namespace {

using hostsim::Event;
using hostsim::EventValue;
using hostsim::JsonString;

std::string ToJson(const EventValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  std::string list = "[";
  for (const std::string& item : std::get<std::vector<std::string>>(value)) {
    list += (list.size() > 1 ? "," : "") + JsonString(item);
  }
  return list + "]";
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

std::string ReadableExplanation(const Event& event) {
  std::string text = "explain   " + F(event, "item");
  auto row = [&text](const char* label, const std::string& value) {
    text +=
        "\n  " + std::string(label) + std::string(20 - std::string_view(label).size(), ' ') + value;
  };
  const std::string file = F(event, "config_file");
  row("configuration file",
      file.empty() ? "(none written)" : file + " (" + F(event, "config_bytes") + " bytes)");
  for (const std::string& key : std::get<std::vector<std::string>>(*Field(event, "keys")))
    row("read", key);
  if (!F(event, "registry").empty()) row("registry", F(event, "registry"));
  if (Field(event, "install_exists") != nullptr) {
    row("install path", F(event, "install_path") +
                            (F(event, "install_exists") == "yes" ? " (exists)" : " (missing)"));
  }
  for (const std::string& lookup : std::get<std::vector<std::string>>(*Field(event, "lookups")))
    row("game tree", lookup);
  row("decision", F(event, "decision"));
  row("why", F(event, "reason"));
  return text;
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
           F(event, "code") + ", path box at the end " + F(event, "pathbox_end") +
           (F(event, "ran_out") == "yes" ? " (ran out of actions)" : "");
  }
  if (name == "hide" || name == "show") {
    return name + "      the host told " + F(event, "sinks") + " sink(s) to " + name +
           " their windows";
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
  if (name == "task-ended") {
    return "ended     download key " + F(event, "key") + " reported ended to " + F(event, "sinks") +
           " sink(s)";
  }
  if (name == "task-event") {
    return "event     " + F(event, "id") + " of download key " + F(event, "key") + " reported to " +
           F(event, "sinks") + " sink(s)";
  }
  if (name == "waited") return "wait      " + F(event, "tasks") + " download(s) reported";
  if (name == "command") return "command   " + F(event, "text");
  if (name == "call") {
    const std::string from = F(event, "from");
    const std::string to = F(event, "to");
    return (to == "os"       ? "os        "
            : from == "host" ? "module    "
                             : "host      ") +
           F(event, "text");
  }
  if (name == "explain") return ReadableExplanation(event);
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

std::string Json(const Event& event) {
  std::string line = "{\"event\":" + JsonString(event.name);
  for (const auto& [key, value] : event.fields)
    line += "," + JsonString(key) + ":" + ToJson(value);
  return line + "}";
}

void Printer::Print(const Event& event) {
  const bool transcriptOnly = event.name == "command" || event.name == "call";
  if (transcriptOnly && !calls_) return;
  if (json_) {
    out_ << Json(event) << '\n';
  } else {
    if (event.name == "command") inCommand_ = true;
    if (event.name == "exit") inCommand_ = false;
    const bool indent = calls_ && inCommand_ && event.name != "command";
    out_ << (indent ? "  " : "") << hostsim::Escaped(Readable(event)) << '\n';
  }
  out_.flush();
}

}  // namespace lobby
