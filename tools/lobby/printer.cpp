/*
 * Turns a host event into text, as a JSON object or as readable lines, and writes it to the stream
 * the printer holds. Print first decides whether the event is shown at all, then hands it to Json
 * or Readable. Json walks the fields in their stored order, while Readable tests the event's kind
 * and picks fields by the names in the event catalog, with F looking one up and Text rendering it.
 * Two flags live on between events, one for the doctor's table header and one for being inside a
 * command, and only readable output uses them.
 */
#include "printer.h"

#include <algorithm>

#include "glossary.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/exact_text.h"

namespace lobby {
namespace {

using hostsim::Event;
using hostsim::EventValue;
using hostsim::JsonString;

// Tries text, then integer, and takes whatever is left as a bool. An alternative added to
// EventScalar needs a branch here, or std::get throws.
std::string ScalarJson(const hostsim::EventScalar& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return JsonString(*text);
  if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  return std::get<bool>(value) ? "true" : "false";
}

std::string ObjectJson(const hostsim::EventObject& object) {
  std::string text = "{";
  // The opening brace already counts as one character, so a size above 1 means a pair has been
  // written and a comma is due. An object without pairs gives {}.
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
  // Only a list of strings can be left at this point, as the branches above return for the other
  // kinds. An empty list of either sort gives [].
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
  // The callers below compare rendered flags with the word "yes", so changing these words here or
  // in Text means changing those comparisons too.
  return std::get<bool>(value) ? "yes" : "no";
}

std::string ObjectText(const hostsim::EventObject& object) {
  std::string text;
  // Pairs are joined by a space, as in: id=7 found=yes.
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
    // Objects are parted by a semicolon, because a space already parts the pairs inside one: id=7
    // type=9; id=8 type=9.
    for (const hostsim::EventObject& object : *objects)
      joined += (joined.empty() ? "" : "; ") + ObjectText(object);
    return joined;
  }
  for (const std::string& item : std::get<std::vector<std::string>>(value)) {
    joined += (joined.empty() ? "" : " ") + hostsim::Escaped(item);
  }
  return joined;
}

// Returns the first field with that name, or null. The pointer leads into the event itself, so it
// must not outlive the event.
const EventValue* Field(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) return &value;
  }
  return nullptr;
}

// The result is already escaped, so callers must not escape it again. An absent field and an empty
// one both give an empty string; a caller that has to tell them apart asks Field.
std::string F(const Event& event, std::string_view key) {
  const EventValue* value = Field(event, key);
  return value != nullptr ? Text(*value) : "";
}

// Does for an object inside an event what F does for the event: escaped text, or empty when the
// key is absent.
std::string Scalar(const hostsim::EventObject& object, std::string_view key) {
  for (const auto& [name, value] : object) {
    if (name == key) return ScalarText(value);
  }
  return {};
}

const std::vector<std::string>& List(const Event& event, std::string_view key) {
  // The function returns a reference, so the fallback must outlive the call; hence a static empty
  // list.
  static const std::vector<std::string> none;
  // get_if accepts a null pointer, so an absent field and a field of another type both end in the
  // empty list, and callers can loop without a check.
  const auto* list = std::get_if<std::vector<std::string>>(Field(event, key));
  return list != nullptr ? *list : none;
}

// A key as read: `TopKey = "Software\Pine"`, with its file when it is not the game's.
std::string KeyRow(const hostsim::EventObject& key) {
  std::string row = Scalar(key, hostsim::kExplainKeyObject["name"]) + " = ";
  for (const auto& [name, value] : key) {
    if (name != hostsim::kExplainKeyObject["value"]) continue;
    // The raw value is looked at rather than its rendered text, since only the type tells whether
    // quotes belong: the text 80 prints as "80", the integer 80 without quotes.
    const auto* text = std::get_if<std::string>(&value);
    row += text != nullptr ? "\"" + hostsim::Escaped(*text) + "\"" : ScalarText(value);
  }
  if (const std::string file = Scalar(key, hostsim::kExplainKeyObject["file"]); !file.empty())
    row += "   (in " + file + ")";
  return row;
}

// An object without fields gives an empty row. Otherwise the found flag decides the ending, not
// the answer's length, so a value that exists but is empty prints as "" and stays distinct from a
// missing one.
std::string RegistryRow(const hostsim::EventObject& r) {
  return r.empty() ? std::string()
                   : Scalar(r, hostsim::kExplainRegistryObject["root"]) + "\\" +
                         Scalar(r, hostsim::kExplainRegistryObject["key"]) + ", value \"" +
                         Scalar(r, hostsim::kExplainRegistryObject["value_name"]) + "\" -> " +
                         (Scalar(r, hostsim::kExplainRegistryObject["found"]) == "yes"
                              ? "\"" + Scalar(r, hostsim::kExplainRegistryObject["answer"]) + "\""
                              : std::string("no such value"));
}

std::string ReadableExplanation(const Event& event) {
  std::string text = "explain   " + F(event, hostsim::kExplainEvent["item"]);
  // Starts a new indented line and pads the label to 20 columns. A label may have at most 20
  // characters, because the subtraction is unsigned and would wrap to a huge count; the longest
  // one used, "configuration file", has 18.
  auto row = [&text](const char* label, const std::string& value) {
    text +=
        "\n  " + std::string(label) + std::string(20 - std::string_view(label).size(), ' ') + value;
  };
  const std::string file = F(event, hostsim::kExplainEvent["config_file"]);
  row("configuration file",
      file.empty() ? "(none written)"
                   : file + " (" + F(event, hostsim::kExplainEvent["config_bytes"]) + " bytes)");
  for (const std::string& written : List(event, hostsim::kExplainEvent["written"])) {
    // The configuration file has its own row above, so it is left out here. Its name came through
    // F and is escaped, so the written path is escaped as well before the two are compared.
    if (hostsim::Escaped(written) != file) row("also wrote", hostsim::Escaped(written));
  }
  if (const auto* keys = std::get_if<std::vector<hostsim::EventObject>>(
          Field(event, hostsim::kExplainEvent["keys"]))) {
    for (const hostsim::EventObject& key : *keys)
      row("read", KeyRow(key));
  }
  if (const auto* r =
          std::get_if<hostsim::EventObject>(Field(event, hostsim::kExplainEvent["registry"]))) {
    row("registry", RegistryRow(*r));
    const std::string reg = Scalar(*r, hostsim::kExplainRegistryObject["file"]);
    // An absent flag counts as not given, so a file name then carries the remark about the
    // default. With no file name at all the flag does not matter.
    const bool given = Scalar(*r, hostsim::kExplainRegistryObject["file_given"]) == "yes";
    row("registry file", reg.empty() ? "(the system's registry)"
                         : given     ? reg
                                     : reg + " (the default: no --registry given)");
  }
  // The field's presence decides whether there is a row, and its value only the ending: without
  // the field nothing is printed, with a false value the path is marked as missing.
  if (Field(event, hostsim::kExplainEvent["install_exists"]) != nullptr) {
    row("install path",
        F(event, hostsim::kExplainEvent["install_path"]) +
            (F(event, hostsim::kExplainEvent["install_exists"]) == "yes" ? " (exists)"
                                                                         : " (missing)"));
  }
  for (const std::string& lookup : List(event, hostsim::kExplainEvent["lookups"]))
    row("game tree", hostsim::Escaped(lookup));
  for (const std::string& warning : List(event, hostsim::kExplainEvent["warnings"]))
    row("warning", hostsim::Escaped(warning));
  row("decision", F(event, hostsim::kExplainEvent["decision"]));
  row("why", F(event, hostsim::kExplainEvent["reason"]));
  if (const std::string fix = F(event, hostsim::kExplainEvent["fix"]); !fix.empty())
    row("fix", fix);
  return text;
}

// Pads `text` to `width` characters (not bytes), keeping a longer text whole.
std::string Padded(const std::string& text, std::size_t width) {
  const auto characters =
      static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // A UTF-8 continuation byte has 10 as its top two bits and is not counted, so "é", two
        // bytes long, counts as one character.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      }));
  // A text that fills or exceeds the width still gets one space, so columns never run together. At
  // width 8, "7:10" gets four spaces, while "1234:567" gets one and pushes the rest of its row one
  // column to the right.
  return text + std::string(characters < width ? width - characters : 1, ' ');
}

// One row of the doctor's table: the game, its item, detected or not, the decision, and for a
// game that is not what its file says the reason and the fix beneath.
std::string DoctorRow(const Event& event) {
  using hostsim::kDoctorEvent;
  const bool ok = F(event, kDoctorEvent["ok"]) == "yes";
  // The widths 20, 8, 10 and 10 match the column starts in kDoctorHeader; change both together.
  std::string row =
      Padded(F(event, kDoctorEvent["name"]), 20) + Padded(F(event, kDoctorEvent["item"]), 8) +
      Padded(F(event, kDoctorEvent["detected"]) == "yes" ? "yes" : "no", 10) +
      Padded(F(event, kDoctorEvent["decision"]), 10) + (ok ? "ok" : "NOT AS ITS FILE SAYS");
  if (!ok) {
    row += "\n    why  " + F(event, kDoctorEvent["reason"]);
    if (const std::string fix = F(event, kDoctorEvent["fix"]); !fix.empty()) {
      row += "\n    fix  " + fix;
    }
  }
  return row;
}

}  // namespace

// The header of the doctor's table.
constexpr std::string_view kDoctorHeader = "game                item    detected  decision  state";

// The level of the log's trace lines.
constexpr std::string_view kTraceLevel = "512";

// Each kind of event has a branch that returns its own text, mostly behind a label padded to ten
// columns. Fields read through F leave a gap when absent instead of failing.
std::string Readable(const Event& event) {
  const std::string& name = event.name;
  if (hostsim::kLogEvent.Is(event))
    return "log       " + F(event, hostsim::kLogEvent["class"]) + ": " +
           F(event, hostsim::kLogEvent["text"]);
  if (hostsim::kDebugEvent.Is(event)) return "debugger  " + F(event, hostsim::kDebugEvent["text"]);
  if (hostsim::kFileEvent.Is(event))
    return "file      " + F(event, hostsim::kFileEvent["path"]) + " (" +
           F(event, hostsim::kFileEvent["bytes"]) + " bytes)";
  if (hostsim::kLaunchEvent.Is(event)) {
    // The block's text spends two characters on a byte, so its length is halved: 64 characters
    // print as a 32-byte block.
    return "launch    " + F(event, hostsim::kLaunchEvent["file"]) + " with a " +
           std::to_string(F(event, hostsim::kLaunchEvent["params"]).size() / 2) +
           "-byte enciphered block " + F(event, hostsim::kLaunchEvent["params"]);
  }
  if (hostsim::kLaunchFailedEvent.Is(event)) {
    return "launch    failed: " + F(event, hostsim::kLaunchFailedEvent["file"]) +
           " could not be started: " + F(event, hostsim::kLaunchFailedEvent["reason"]) +
           " (error " + F(event, hostsim::kLaunchFailedEvent["error"]) + ")";
  }
  if (hostsim::kNavigateEvent.Is(event)) {
    return "browser   " + F(event, hostsim::kNavigateEvent["url"]) + "  \"" +
           Glossed(F(event, hostsim::kNavigateEvent["text"])) + "\"";
  }
  if (hostsim::kMessageEvent.Is(event))
    return "message   " + Glossed(F(event, hostsim::kMessageEvent["text"]));
  if (hostsim::kChoiceEvent.Is(event)) {
    return "prompt    [" + Glossed(F(event, hostsim::kChoiceEvent["buttons"])) + "] -> button " +
           F(event, hostsim::kChoiceEvent["answer"]);
  }
  if (hostsim::kDialogEvent.Is(event)) {
    return "dialog    \"" + Glossed(F(event, hostsim::kDialogEvent["title"])) + "\" path box " +
           F(event, hostsim::kDialogEvent["pathbox"]) + " -> code " +
           F(event, hostsim::kDialogEvent["code"]) + ", path box at the end " +
           F(event, hostsim::kDialogEvent["pathbox_end"]) +
           (F(event, hostsim::kDialogEvent["ran_out"]) == "yes" ? " (ran out of actions)" : "");
  }
  // Both events share this branch and read the count under the hide event's field name, so the
  // show event must use the same name for it.
  if (hostsim::kHideEvent.Is(event) || hostsim::kShowEvent.Is(event)) {
    return name + "      the host told " + F(event, hostsim::kHideEvent["sinks"]) + " sink(s) to " +
           name + " their windows";
  }
  if (hostsim::kPickerEvent.Is(event))
    return "picker    -> " + F(event, hostsim::kPickerEvent["answer"]);
  if (hostsim::kQueryEvent.Is(event))
    return "query     " + F(event, hostsim::kQueryEvent["url"]) + " -> " +
           F(event, hostsim::kQueryEvent["result"]);
  if (hostsim::kDownloadEvent.Is(event)) {
    std::string line = "download  key " + F(event, hostsim::kDownloadEvent["key"]) + " " +
                       F(event, hostsim::kDownloadEvent["name"]) + " from " +
                       F(event, hostsim::kDownloadEvent["urls"]);
    // Directory and restart are optional. Field is asked first, so that the words "into" and
    // "restart" appear only when the event has them.
    if (Field(event, hostsim::kDownloadEvent["directory"]) != nullptr)
      line += " into " + F(event, hostsim::kDownloadEvent["directory"]);
    if (Field(event, hostsim::kDownloadEvent["restart"]) != nullptr)
      line += " restart " + F(event, hostsim::kDownloadEvent["restart"]);
    return line + " -> " + F(event, hostsim::kDownloadEvent["result"]);
  }
  if (hostsim::kDownloadedEvent.Is(event)) {
    return "fetched   key " + F(event, hostsim::kDownloadedEvent["key"]) + " from " +
           F(event, hostsim::kDownloadedEvent["url"]) + " to " +
           F(event, hostsim::kDownloadedEvent["path"]);
  }
  if (hostsim::kDownloadFailedEvent.Is(event)) {
    return "failed    key " + F(event, hostsim::kDownloadFailedEvent["key"]) + ": " +
           F(event, hostsim::kDownloadFailedEvent["error"]);
  }
  if (hostsim::kItemEvent.Is(event)) {
    return "item      " + F(event, hostsim::kItemEvent["id"]) + ":" +
           F(event, hostsim::kItemEvent["type"]) + " " + F(event, hostsim::kItemEvent["name"]) +
           " (" + F(event, hostsim::kItemEvent["config"]) + " bytes of configuration)";
  }
  if (hostsim::kTaskEndedEvent.Is(event)) {
    return "ended     download key " + F(event, hostsim::kTaskEndedEvent["key"]) +
           " reported ended to " + F(event, hostsim::kTaskEndedEvent["sinks"]) + " sink(s)";
  }
  if (hostsim::kTaskEventEvent.Is(event)) {
    return "event     " + F(event, hostsim::kTaskEventEvent["id"]) + " of download key " +
           F(event, hostsim::kTaskEventEvent["key"]) + " reported to " +
           F(event, hostsim::kTaskEventEvent["sinks"]) + " sink(s)";
  }
  if (hostsim::kWaitedEvent.Is(event))
    return "wait      " + F(event, hostsim::kWaitedEvent["tasks"]) + " download(s) reported";
  if (hostsim::kCommandEvent.Is(event))
    return "command   " + F(event, hostsim::kCommandEvent["text"]);
  if (hostsim::kCallEvent.Is(event)) {
    // The label names the side being called: anything sent to the OS is "os", a call from the host
    // is "module", and the rest is "host".
    const std::string from = F(event, hostsim::kCallEvent["from"]);
    const std::string to = F(event, hostsim::kCallEvent["to"]);
    return (to == "os"       ? "os        "
            : from == "host" ? "module    "
                             : "host      ") +
           F(event, hostsim::kCallEvent["text"]);
  }
  if (hostsim::kExplainEvent.Is(event)) return ReadableExplanation(event);
  if (hostsim::kDoctorEvent.Is(event)) return DoctorRow(event);
  if (hostsim::kFailableEvent.Is(event)) {
    std::string text = "failable  " + F(event, hostsim::kFailableEvent["calls"]) + " calls, " +
                       F(event, hostsim::kFailableEvent["injected"]) + " failed; call N is:";
    // Numbering starts at 1 in the order of the list, matching the N of --fail and --fail-from,
    // where 0 means none.
    int number = 0;
    for (const std::string& kind :
         std::get<std::vector<std::string>>(*Field(event, hostsim::kFailableEvent["order"]))) {
      text += "\n          " + std::to_string(++number) + " " + hostsim::Escaped(kind);
    }
    return text;
  }
  if (hostsim::kExitEvent.Is(event)) {
    return "exit      " + F(event, hostsim::kExitEvent["objects"]) + " host objects and " +
           F(event, hostsim::kExitEvent["blocks"]) + " memory blocks left behind";
  }
  // A kind without a branch above still prints, as its name followed by key=value for every field.
  std::string line = name;
  for (const auto& [key, value] : event.fields)
    line += " " + key + "=" + Text(value);
  return line;
}

std::string Json(const Event& event) {
  // The name always comes first, so each field after it can start with a comma without a test for
  // the first one.
  std::string line = "{\"event\":" + JsonString(event.name);
  for (const auto& [key, value] : event.fields)
    line += "," + JsonString(key) + ":" + ToJson(value);
  return line + "}";
}

void Printer::Print(const Event& event) {
  const bool transcriptOnly = hostsim::kCommandEvent.Is(event) || hostsim::kCallEvent.Is(event);
  if (transcriptOnly && !calls_) return;
  // F renders the level as text, so the comparison with kTraceLevel works on strings even when the
  // field holds a number.
  if (!json_ && !verbose_ && hostsim::kLogEvent.Is(event) &&
      F(event, hostsim::kLogEvent["level"]) == kTraceLevel)
    return;
  if (json_) {
    out_ << Json(event) << '\n';
  } else {
    // The header goes out once per printer, just before the first doctor row.
    if (hostsim::kDoctorEvent.Is(event) && !doctorHeader_) {
      out_ << kDoctorHeader << '\n';
      doctorHeader_ = true;
    }
    // The flag is updated before the indent is worked out: a command turns indenting on for the
    // lines after it but stays at the margin itself, and the exit line clears the flag first and
    // so returns to the margin.
    if (hostsim::kCommandEvent.Is(event)) inCommand_ = true;
    if (hostsim::kExitEvent.Is(event)) inCommand_ = false;
    const bool indent = calls_ && inCommand_ && !hostsim::kCommandEvent.Is(event);
    out_ << (indent ? "  " : "") << Readable(event) << '\n';
  }
  // Flushing after each event lets a reader of a pipe follow the run, and keeps printed lines from
  // being lost in the buffer if the process dies.
  out_.flush();
}

}  // namespace lobby
