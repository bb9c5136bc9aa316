#include "printer.h"

#include "glossary.h"
#include "hostsim/core/exact_text.h"

namespace lobby {
namespace {

using hostsim::Event;
using hostsim::EventValue;
using hostsim::JsonString;

std::string ScalarJson(const hostsim::EventScalar& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return std::get<bool>(value) ? "true" : "false";
}

std::string ObjectJson(const hostsim::EventObject& object) {
  std::string text = "{";
  for (const auto& [key, value] : object)
    text += (text.size() > 1 ? "," : "") + JsonString(key) + ":" + ScalarJson(value);
  return text + "}";
}

std::string ToJson(const EventValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* object = std::get_if<hostsim::EventObject>(&value)) return ObjectJson(*object);
  std::string list = "[";
  if (const auto* objects = std::get_if<std::vector<hostsim::EventObject>>(&value)) {
    for (const hostsim::EventObject& object : *objects)
      list += (list.size() > 1 ? "," : "") + ObjectJson(object);
    return list + "]";
  }
  for (const std::string& item : std::get<std::vector<std::string>>(value)) {
    list += (list.size() > 1 ? "," : "") + JsonString(item);
  }
  return list + "]";
}

// The readable forms below escape every text that came from outside (hostsim::Escaped), so
// that a name from the game tree cannot break a line or reach a terminal as a control.
std::string ScalarText(const hostsim::EventScalar& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return hostsim::Escaped(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return std::get<bool>(value) ? "yes" : "no";
}

std::string ObjectText(const hostsim::EventObject& object) {
  std::string text;
  for (const auto& [key, value] : object)
    text += (text.empty() ? "" : " ") + key + "=" + ScalarText(value);
  return text;
}

std::string Text(const EventValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return hostsim::Escaped(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "yes" : "no";
  if (const auto* object = std::get_if<hostsim::EventObject>(&value)) return ObjectText(*object);
  std::string joined;
  if (const auto* objects = std::get_if<std::vector<hostsim::EventObject>>(&value)) {
    for (const hostsim::EventObject& object : *objects)
      joined += (joined.empty() ? "" : "; ") + ObjectText(object);
    return joined;
  }
  for (const std::string& item : std::get<std::vector<std::string>>(value)) {
    joined += (joined.empty() ? "" : " ") + hostsim::Escaped(item);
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

std::string Scalar(const hostsim::EventObject& object, std::string_view key) {
  for (const auto& [name, value] : object) {
    if (name == key) return ScalarText(value);
  }
  return {};
}

const std::vector<std::string>& List(const Event& event, std::string_view key) {
  static const std::vector<std::string> none;
  const auto* list = std::get_if<std::vector<std::string>>(Field(event, key));
  return list != nullptr ? *list : none;
}

// A key as read: `TopKey = "Software\Pine"`, with its file when it is not the game's.
std::string KeyRow(const hostsim::EventObject& key) {
  std::string row = Scalar(key, "name") + " = ";
  for (const auto& [name, value] : key) {
    if (name != "value") continue;
    const auto* text = std::get_if<std::string>(&value);
    row += text != nullptr ? "\"" + hostsim::Escaped(*text) + "\"" : ScalarText(value);
  }
  if (const std::string file = Scalar(key, "file"); !file.empty()) row += "   (in " + file + ")";
  return row;
}

std::string RegistryRow(const hostsim::EventObject& r) {
  return r.empty() ? std::string()
                   : Scalar(r, "root") + "\\" + Scalar(r, "key") + ", value \"" +
                         Scalar(r, "value_name") + "\" -> " +
                         (Scalar(r, "found") == "yes" ? "\"" + Scalar(r, "answer") + "\""
                                                      : std::string("no such value"));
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
  for (const std::string& written : List(event, "written")) {
    if (hostsim::Escaped(written) != file) row("also wrote", hostsim::Escaped(written));
  }
  if (const auto* keys = std::get_if<std::vector<hostsim::EventObject>>(Field(event, "keys"))) {
    for (const hostsim::EventObject& key : *keys)
      row("read", KeyRow(key));
  }
  if (const auto* r = std::get_if<hostsim::EventObject>(Field(event, "registry"))) {
    row("registry", RegistryRow(*r));
    const std::string reg = Scalar(*r, "file");
    const bool given = Scalar(*r, "file_given") == "yes";
    row("registry file", reg.empty() ? "(the system's registry)"
                         : given     ? reg
                                     : reg + " (the default: no --registry given)");
  }
  if (Field(event, "install_exists") != nullptr) {
    row("install path", F(event, "install_path") +
                            (F(event, "install_exists") == "yes" ? " (exists)" : " (missing)"));
  }
  for (const std::string& lookup : List(event, "lookups"))
    row("game tree", hostsim::Escaped(lookup));
  for (const std::string& warning : List(event, "warnings"))
    row("warning", hostsim::Escaped(warning));
  row("decision", F(event, "decision"));
  row("why", F(event, "reason"));
  return text;
}

}  // namespace

// The level of the log's trace lines.
constexpr std::string_view kTraceLevel = "512";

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
  if (name == "launchfailed") {
    return "launch    failed: " + F(event, "file") +
           " could not be started: " + F(event, "reason") + " (error " + F(event, "error") + ")";
  }
  if (name == "navigate") {
    return "browser   " + F(event, "url") + "  \"" + Glossed(F(event, "text")) + "\"";
  }
  if (name == "message") return "message   " + Glossed(F(event, "text"));
  if (name == "choice") {
    return "prompt    [" + Glossed(F(event, "buttons")) + "] -> button " + F(event, "answer");
  }
  if (name == "dialog") {
    return "dialog    \"" + Glossed(F(event, "title")) + "\" path box " + F(event, "pathbox") +
           " -> code " + F(event, "code") + ", path box at the end " + F(event, "pathbox_end") +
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
      text += "\n          " + std::to_string(++number) + " " + hostsim::Escaped(kind);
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
  if (!json_ && !verbose_ && event.name == "log" && F(event, "level") == kTraceLevel) return;
  if (json_) {
    out_ << Json(event) << '\n';
  } else {
    if (event.name == "command") inCommand_ = true;
    if (event.name == "exit") inCommand_ = false;
    const bool indent = calls_ && inCommand_ && event.name != "command";
    out_ << (indent ? "  " : "") << Readable(event) << '\n';
  }
  out_.flush();
}

}  // namespace lobby
