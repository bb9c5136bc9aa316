#include "explain.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "glossary.h"
#include "safe_file.h"
#include "spelling.h"

namespace lobby {
namespace {

using hostsim::Event;
using hostsim::OsCall;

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

std::string Argument(const OsCall& call, std::size_t index) {
  return index < call.arguments.size() ? call.arguments[index].value_or("") : std::string();
}

// Where each profile read has its section, its key and its file: the snapshot reads take the
// snapshot first and their file from the snapshot's opening.
struct ReadShape {
  std::string_view operation;
  std::size_t section;
  std::optional<std::size_t> file;
  bool text;
};
constexpr ReadShape kReads[] = {
    {"readProfileString", 0, 5, true},
    {"readProfileInt", 0, 3, false},
    {"readSnapshotString", 1, std::nullopt, true},
    {"readSnapshotInt", 1, std::nullopt, false},
};

std::string Item(const ItemRef& item) {
  return std::to_string(item.id) + ":" + std::to_string(item.type);
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

Explainer::Explainer(ItemRef item, std::string registryFile, bool given) {
  explanation_.item = item;
  explanation_.registry.file = std::move(registryFile);
  explanation_.registry.given = given;
}

void Explainer::Observe(const OsCall& call) {
  Explanation& e = explanation_;
  const auto read =
      std::find_if(std::begin(kReads), std::end(kReads),
                   [&call](const ReadShape& shape) { return shape.operation == call.operation; });
  if (read != std::end(kReads)) {
    KeyRead key{Argument(call, read->section), Argument(call, read->section + 1),
                read->text ? call.written.value_or("") : call.value, !read->text,
                read->file ? Argument(call, *read->file) : snapshotFile_};
    e.keys.push_back(std::move(key));
  } else if (call.operation == "openProfileSnapshot") {
    snapshotFile_ = Argument(call, 0);
  } else if (call.decisionInput == "installRecord" && call.operation == "readRegistryValue") {
    e.registry.read = true;
    e.registry.root = Argument(call, 0);
    e.registry.key = Argument(call, 1);
    e.registry.valueName = Argument(call, 2);
    e.registry.found = call.value == "true";
    e.registry.answer = call.written.value_or("");
  } else if (call.decisionInput == "installPath") {
    e.installPath = Argument(call, 0);
    e.installExists = call.value == "true";
  } else if (call.decisionInput == "launchTarget") {
    e.launchTargetIsFile = call.value == "true";
  } else if (call.operation == "shellOpen") {
    launched_ = true;
  }
}

void Explainer::Observe(const Event& event) {
  if (event.name == "call") {
    const std::string text = Text(event, "text");
    if (Text(event, "to") == "host" && text.starts_with("GameTree.FindItem(")) {
      explanation_.lookups.push_back(text);
    }
  } else if (event.name == "file") {
    if (explanation_.configFile.empty()) {
      explanation_.configFile = Text(event, "path");
      explanation_.configBytes = Number(event, "bytes").value_or(0);
    }
    explanation_.written.push_back(Text(event, "path"));
  } else if (event.name == "download") {
    downloadResult_ = Number(event, "result");
    downloadName_ = Text(event, "name");
  } else if (event.name == "dialog") {
    dialogCode_ = Number(event, "code");
  } else if (event.name == "choice") {
    promptAnswer_ = Number(event, "answer");
    promptButtons_ = Text(event, "buttons");
  } else if (event.name == "message") {
    message_ = Text(event, "text");
  }
}

namespace {

// The UTF-16 units of a UTF-8 text: one per lead byte, two for a four-byte sequence.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::string Registry(const RegistryLookup& r) {
  return r.root + "\\" + r.key;
}

// Why the game counts as not installed, from what the run read.
std::string NotInstalled(const Explanation& e) {
  const RegistryLookup& r = e.registry;
  if (!r.read) {
    // TopKey and ExeKey are read into 259 units: one of 258 or more may have been cut, and
    // then names no registry key.
    for (const KeyRead& key : e.keys) {
      const bool name = SameName(key.name, "TopKey") || SameName(key.name, "ExeKey");
      if (name && key.file == e.configFile && Utf16Units(key.value) >= 258) {
        return key.name + " is too long for the registry lookup (258 units or more, where 257 " +
               "fit): it may have been cut, so it names no registry key";
      }
    }
    return "no install path was read from the registry";
  }
  if (!r.found) {
    std::string why = "the registry has no value \"" + r.valueName + "\" under " + Registry(r);
    std::error_code error;
    if (!r.file.empty() && !std::filesystem::exists(NativePath(r.file), error)) {
      why += ": the registry file " + r.file + " is missing";
    }
    return why;
  }
  if (r.answer.empty()) {
    return "the registry value \"" + r.valueName + "\" under " + Registry(r) + " is empty";
  }
  if (!e.installExists) {
    return "its install path " + r.answer +
           " names no file here (a drive-letter, drive-relative, stream or network path, "
           "one that does not resolve whole, or a value holding a quote or a '%'), so the "
           "module did not look for it";
  }
  if (!*e.installExists) {
    return "its install path " + e.installPath +
           " does not exist: the folder that the registry names was moved or removed";
  }
  return "it is installed";
}

std::string IfDown(const Explanation& e) {
  for (const KeyRead& key : e.keys) {
    if (key.file == e.configFile && SameName(key.name, "IfDown")) return key.value;
  }
  return "not read";
}

// The button that answered the prompt, by its label.
std::string Button(const std::string& buttons, std::int64_t answer) {
  std::vector<std::string> labels;
  for (std::size_t begin = 0;;) {
    const std::size_t comma = buttons.find(',', begin);
    labels.push_back(buttons.substr(begin, comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  if (answer < 1 || answer > static_cast<std::int64_t>(labels.size())) {
    return std::to_string(answer) + ", which is none of its buttons";
  }
  return "with \"" + Glossed(labels[static_cast<std::size_t>(answer - 1)]) + "\"";
}

// Why an installed game's entry started nothing.
std::string NotStarted(const Explanation& e) {
  std::error_code error;
  const bool directory = std::filesystem::is_directory(NativePath(e.installPath), error);
  return "The install path " + e.installPath + " exists but " +
         (directory ? "names a directory, not a program"
                    : "is not a program file (a link, a device or a FIFO)") +
         ", so the launcher started nothing.";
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
    if (e.launchTargetIsFile == false) return NotStarted(e);
    if (e.launchTargetIsFile) {
      return "The game is installed (" + e.installPath +
             " is a program), but the launcher started nothing: see its log lines.";
    }
    return "The game is installed (" + e.installPath +
           " exists), and a double-click on the game item itself (type 9) starts nothing: its "
           "entries of type 10 or 11 start it.";
  }
  if (IfDown(e) != "1") {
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
    if (promptAnswer_) {
      e.reason += " after the earlier-download prompt was answered " +
                  Button(promptButtons_, *promptAnswer_);
    }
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
               " and IfDown is 1; an earlier download exists, and the prompt was answered " +
               Button(promptButtons_, *promptAnswer_) + ", so no download started.";
  } else if (!message_.empty()) {
    e.decision = "message";
    e.reason = notInstalled + " and IfDown is 1, but the module showed \"" + Glossed(message_) +
               "\" and started no download.";
  } else {
    e.decision = "nothing";
    e.reason = Nothing(e);
  }
  return e;
}

namespace {

constexpr std::string_view kWhitespace = " \t\r\n\v\f\x1a";

std::string_view Trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(kWhitespace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kWhitespace) - begin + 1);
}

// The sections of an INI text and the key names in each, as a person reads the file.
struct Section {
  std::string name;
  std::vector<std::string> keys;
};

std::vector<Section> Sections(const std::string& content) {
  std::vector<Section> sections(1);
  std::size_t begin = 0;
  while (begin < content.size()) {
    std::size_t end = content.find_first_of("\r\n", begin);
    if (end == std::string::npos) end = content.size();
    const std::string_view line = Trimmed(std::string_view(content).substr(begin, end - begin));
    begin = end + 1;
    if (line.starts_with('[') && line.find(']') != std::string_view::npos) {
      sections.push_back({std::string(Trimmed(line.substr(1, line.rfind(']') - 1))), {}});
    } else if (!line.empty()) {
      sections.back().keys.emplace_back(Trimmed(line.substr(0, line.find('='))));
    }
  }
  return sections;
}

// Bytes that look like UTF-16 without a byte-order mark: many NULs, nearly all on one side.
bool LooksLikeBomlessUtf16(const std::string& content) {
  if (content.size() < 4 || content.starts_with("\xEF\xBB\xBF") ||
      content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
    return false;
  }
  std::size_t even = 0;
  std::size_t odd = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  return std::max(even, odd) * 4 >= content.size();
}

}  // namespace

std::vector<std::string> GameFileWarnings(const std::string& content,
                                          const std::vector<KeyRead>& keys,
                                          const std::string& file) {
  std::vector<std::string> warnings;
  if (LooksLikeBomlessUtf16(content)) {
    warnings.push_back(file +
                       ": the bytes look like UTF-16 without a byte-order mark; the module reads "
                       "such a file as UTF-8 and finds none of its keys (save it with a BOM)");
    return warnings;
  }
  std::vector<const KeyRead*> read;
  for (const KeyRead& key : keys) {
    if (key.file == file && SameName(key.section, "Public")) read.push_back(&key);
  }
  if (read.empty()) return warnings;
  const std::vector<Section> sections = Sections(content);
  const auto pub = std::find_if(sections.begin() + 1, sections.end(),
                                [](const Section& s) { return SameName(s.name, "Public"); });
  if (pub == sections.end()) {
    warnings.push_back(file + ": no [Public] section: every key reads as its default");
    return warnings;
  }
  for (const std::string& name : pub->keys) {
    auto same = [&name](const KeyRead* key) { return SameName(key->name, name); };
    if (std::any_of(read.begin(), read.end(), same)) continue;
    for (const KeyRead* key : read) {
      if (LooksLikeSlip(name, key->name)) {
        warnings.push_back(file + ": the module never reads the key " + name + "; did you mean " +
                           key->name + "?");
        break;
      }
    }
  }
  for (const KeyRead* key : read) {
    if ((SameName(key->name, "TopKey") || SameName(key->name, "ExeKey")) && key->value.empty()) {
      warnings.push_back(file + ": " + key->name + " is empty or missing");
    }
  }
  return warnings;
}

namespace {

hostsim::EventObject KeyObject(const KeyRead& key, const std::string& configFile) {
  hostsim::EventObject object{{"section", key.section}, {"name", key.name}};
  std::int64_t number = 0;
  const char* end = key.value.data() + key.value.size();
  if (key.number && std::from_chars(key.value.data(), end, number).ptr == end) {
    object.emplace_back("value", number);
  } else {
    object.emplace_back("value", key.value);
  }
  if (key.file != configFile) object.emplace_back("file", key.file);
  return object;
}

}  // namespace

Event ToEvent(const Explanation& e) {
  std::vector<hostsim::EventObject> keys;
  for (const KeyRead& key : e.keys)
    keys.push_back(KeyObject(key, e.configFile));
  Event event{"explain"};
  event.With("item", Item(e.item))
      .With("config_file", e.configFile)
      .With("config_bytes", e.configBytes)
      .With("written", e.written)
      .With("keys", keys);
  if (e.registry.read) {
    event.With("registry", hostsim::EventObject{{"root", e.registry.root},
                                                {"key", e.registry.key},
                                                {"value_name", e.registry.valueName},
                                                {"found", e.registry.found},
                                                {"answer", e.registry.answer},
                                                {"file", e.registry.file},
                                                {"file_given", e.registry.given}});
  }
  event.With("install_path", e.installPath);
  if (e.installExists) event.With("install_exists", *e.installExists);
  event.With("lookups", e.lookups)
      .With("warnings", e.warnings)
      .With("decision", e.decision)
      .With("reason", e.reason);
  return event;
}

}  // namespace lobby
