#include "explain.h"

#include <regex>

namespace lobby {
namespace {

using hostsim::Event;

std::string Text(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) {
      if (const auto* text = std::get_if<std::string>(&value)) return *text;
    }
  }
  return {};
}

std::optional<std::int64_t> Number(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) {
      if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    }
  }
  return std::nullopt;
}

// A text as the transcript quotes it ("a\\b \"c\""), without its quotes and escapes.
std::string Unquote(const std::string& quoted) {
  std::string text;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 2 < quoted.size()) ++i;
    text += quoted[i];
  }
  return text;
}

const std::string kQuoted = R"("(?:[^"\\]|\\.)*")";
// readProfileString(section, key, default, out, capacity, file), readSnapshotInt(ptr, section,
// key, default), ... -> answer
const std::regex kRead("^read(?:Profile|Snapshot)(String|Int)\\((?:ptr, )?(" + kQuoted + "), (" +
                       kQuoted + ")(.*)\\) -> (.*)$");
const std::regex kRegistry("^readRegistryValue\\((\\w+), (" + kQuoted + "), (" + kQuoted +
                           "), .*\\) -> (true|false)(?: (.*))?$");
const std::regex kExists("^pathExists\\((" + kQuoted + ")\\) -> (true|false)");
const std::regex kLastQuoted(".*, (" + kQuoted + ")$");

// A value as the transcript gave it, a quoted text shown in plain quotes.
std::string Shown(const std::string& value) {
  return value.starts_with('"') ? "\"" + Unquote(value) + "\"" : value;
}

// The answer of a string read ("12 \"Software\\\\Pine\"", or "0" for none) as a quoted text.
std::string StringAnswer(const std::string& answer) {
  const std::size_t space = answer.find(' ');
  return space == std::string::npos ? "\"\"" : answer.substr(space + 1);
}

}  // namespace

void Explainer::Observe(const Event& event) {
  if (event.name == "call") {
    if (Text(event, "to") == "os") OsCall(Text(event, "text"));
    if (Text(event, "to") == "host") HostCall(Text(event, "text"));
  } else if (event.name == "file" && explanation_.configFile.empty()) {
    explanation_.configFile = Text(event, "path");
    explanation_.configBytes = Number(event, "bytes").value_or(0);
  } else if (event.name == "download") {
    downloadResult_ = Number(event, "result");
    downloadName_ = Text(event, "name");
  } else if (event.name == "dialog") {
    dialogCode_ = Number(event, "code");
  } else if (event.name == "choice") {
    promptAnswer_ = Number(event, "answer");
  } else if (event.name == "message") {
    message_ = Text(event, "text");
  }
}

void Explainer::OsCall(const std::string& text) {
  std::smatch m;
  if (std::regex_match(text, m, kRead)) {
    const std::string key = Unquote(m[3]);
    std::string shown = key + " = " + (m[1] == "Int" ? m[5].str() : Shown(StringAnswer(m[5])));
    std::smatch file;
    const std::string rest = m[4];
    if (std::regex_match(rest, file, kLastQuoted) && Unquote(file[1]) != explanation_.configFile) {
      shown += "   (in " + Unquote(file[1]) + ")";
    }
    explanation_.keys.push_back(shown);
    if (key == "IfDown" && m[1] == "Int") explanation_.ifDown = std::stoll(m[5]);
  } else if (std::regex_match(text, m, kRegistry)) {
    explanation_.registryRead = true;
    explanation_.registryFound = m[4] == "true";
    explanation_.registryKey = m[1].str() + "\\" + Unquote(m[2]);
    explanation_.registryValue = Unquote(m[3]);
    explanation_.registry = explanation_.registryKey + ", value \"" + explanation_.registryValue +
                            "\" -> " + (explanation_.registryFound ? Shown(m[5]) : "no such value");
    afterRegistry_ = true;
  } else if (afterRegistry_ && std::regex_search(text, m, kExists)) {
    explanation_.installPath = Unquote(m[1]);
    explanation_.installExists = m[2] == "true";
    afterRegistry_ = false;
  } else if (text.starts_with("shellOpen(")) {
    launched_ = true;
  }
}

void Explainer::HostCall(const std::string& text) {
  if (text.starts_with("GameTree.FindItem(")) explanation_.lookups.push_back(text);
}

namespace {

// Why the game counts as not installed, from what the run read.
std::string NotInstalled(const Explanation& e) {
  if (!e.registryRead) return "no install path was read from the registry";
  if (!e.registryFound) {
    return "the registry has no value \"" + e.registryValue + "\" under " + e.registryKey;
  }
  if (e.installPath.empty() || !e.installExists) {
    return "its install path " +
           (e.installPath.empty() ? std::string("is empty") : e.installPath + " does not exist");
  }
  return "it is installed";
}

std::string IfDown(const Explanation& e) {
  return e.ifDown ? std::to_string(*e.ifDown) : std::string("not read");
}

std::string Item(const ItemRef& item) {
  return std::to_string(item.id) + ":" + std::to_string(item.type);
}

// The sentence for a run that started nothing.
std::string Nothing(const Explanation& e) {
  if (e.configFile.empty()) {
    std::string found = e.lookups.empty() ? "looked up no game item" : "found no game item";
    std::string sentence = "The module " + found + " for " + Item(e.item) +
                           ", so it wrote no configuration file and read nothing";
    if (!e.lookups.empty()) sentence += " (" + e.lookups.back() + ")";
    return sentence + ".";
  }
  if (e.installExists.value_or(false)) {
    return "The game is installed (" + e.installPath +
           " exists), and a double-click on the game item itself (type 9) starts nothing: its "
           "entries of type 10 or 11 start it.";
  }
  if (e.ifDown != 1) {
    return "The game is not installed (" + NotInstalled(e) + ") and IfDown is " + IfDown(e) +
           ", not 1, so it may not be downloaded.";
  }
  return "The game is not installed (" + NotInstalled(e) +
         ") and IfDown is 1, but the module found no download URLs under the game's TopKey.";
}

}  // namespace

Explanation Explainer::Finish() {
  Explanation& e = explanation_;
  const std::string notInstalled = "The game is not installed (" + NotInstalled(e) + ")";
  if (launched_) {
    e.decision = "launch";
    e.reason = "The install path " + e.installPath + " exists and " + Item(e.item) +
               " is an entry of the game, so the module starts the game with the entry's "
               "configuration data (the dry run pretended the shell open: nothing was started).";
  } else if (downloadResult_) {
    e.decision = "download";
    e.reason = notInstalled + " and IfDown is 1, so the module asked the download service for " +
               downloadName_;
    if (promptAnswer_)
      e.reason +=
          " after the earlier-download prompt was answered " + std::to_string(*promptAnswer_);
    if (dialogCode_) e.reason += ", into the directory that the dialog gave";
    e.reason += *downloadResult_ != 0 ? " (the dry run fetched nothing)."
                                      : ", and the service refused the start.";
  } else if (dialogCode_) {
    e.decision = "dialog";
    e.reason = notInstalled +
               " and IfDown is 1; IsMosk asks for a directory, and the dialog "
               "ended with code " +
               std::to_string(*dialogCode_) + ", so no download started.";
  } else if (promptAnswer_) {
    e.decision = "prompt";
    e.reason = notInstalled +
               " and IfDown is 1; an earlier download exists, and the prompt was "
               "answered " +
               std::to_string(*promptAnswer_) + ", so no download started.";
  } else if (!message_.empty()) {
    e.decision = "message";
    e.reason = notInstalled + " and IfDown is 1, but the module showed \"" + message_ +
               "\" and started no download.";
  } else {
    e.decision = "nothing";
    e.reason = Nothing(e);
  }
  return e;
}

Event ToEvent(const Explanation& e) {
  Event event{"explain"};
  event.With("item", Item(e.item))
      .With("config_file", e.configFile)
      .With("config_bytes", e.configBytes)
      .With("keys", e.keys)
      .With("registry", e.registry)
      .With("install_path", e.installPath);
  if (e.installExists) event.With("install_exists", *e.installExists);
  event.With("lookups", e.lookups).With("decision", e.decision).With("reason", e.reason);
  return event;
}

}  // namespace lobby
