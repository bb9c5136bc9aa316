/*
 * Turns the run's events into a list of steps and writes them as Mermaid text. Observe appends at
 * most one step for an event, in order of arrival, with its text already passed through
 * hostsim::Escaped. Text then adds the Mermaid escaping and the length limit, so steps() hands the
 * same steps uncut to another drawing. EventField gives the typed event fields as text, here and
 * to the report.
 */
#include "sequence.h"

#include "hostsim/core/event_catalog.h"
#include "hostsim/core/exact_text.h"

namespace lobby {
namespace {

using hostsim::Event;

std::string Field(const Event& event, std::string_view key) {
  return EventField(event, key);
}

// A party other than "host" or "os", an empty field included, counts as the module.
Party PartyOf(const std::string& party) {
  if (party == "host") return Party::kHost;
  if (party == "os") return Party::kOs;
  return Party::kModule;
}

// kModule leaves the switch for the final return, which also gives the function a result on every
// path.
const char* Participant(Party party) {
  switch (party) {
    case Party::kHost:
      return "H";
    case Party::kOs:
      return "O";
    case Party::kModule:
      break;
  }
  return "M";
}

// What the host was made to do, shown as a note on the host; other events stay in the
// transcript (a log line is already its WriteLine call).
std::string Note(const Event& event) {
  if (hostsim::kLaunchEvent.Is(event))
    return "launch " + Field(event, hostsim::kLaunchEvent["file"]);
  if (hostsim::kNavigateEvent.Is(event))
    return "browser opens " + Field(event, hostsim::kNavigateEvent["url"]);
  if (hostsim::kDownloadEvent.Is(event)) {
    return "download " + Field(event, hostsim::kDownloadEvent["name"]) + " (key " +
           Field(event, hostsim::kDownloadEvent["key"]) + ") -> " +
           Field(event, hostsim::kDownloadEvent["result"]);
  }
  if (hostsim::kDownloadedEvent.Is(event))
    return "fetched " + Field(event, hostsim::kDownloadedEvent["url"]);
  if (hostsim::kDialogEvent.Is(event)) {
    return "dialog \"" + Field(event, hostsim::kDialogEvent["title"]) + "\" -> code " +
           Field(event, hostsim::kDialogEvent["code"]);
  }
  if (hostsim::kChoiceEvent.Is(event))
    return "prompt answered " + Field(event, hostsim::kChoiceEvent["answer"]);
  if (hostsim::kMessageEvent.Is(event))
    return "message \"" + Field(event, hostsim::kMessageEvent["text"]) + "\"";
  if (hostsim::kFileEvent.Is(event))
    return "file written: " + Field(event, hostsim::kFileEvent["path"]);
  // Empty tells Observe that the event makes no step.
  return {};
}

}  // namespace

std::string EventField(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name != key) continue;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "yes" : "no";
  }
  // Reached for a missing key and for a value of another type alike.
  return {};
}

std::string MermaidText(const std::string& text, std::size_t limit) {
  // Count characters, not bytes, so that a cut never splits one.
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The count goes up only at a byte that starts a character, and by input rather than output: a
    // '#' counts as one although it is written as five bytes. At the default limit the 111th
    // character is replaced by the ellipsis and the rest is dropped.
    if ((byte & 0xC0) != 0x80 && ++characters > limit) {
      out += "…";
      break;
    }
    switch (text[i]) {
      // Each input character is replaced once, so the '#' and ';' of the codes written here are
      // not escaped again.
      case '#':
        out += "#35;";
        break;
      case ';':
        out += "#59;";
        break;
      case '<':
        out += "#lt;";
        break;
      // A line break would end the Mermaid message early.
      case '\n':
      case '\r':
        out += ' ';
        break;
      default:
        out += text[i];
    }
  }
  return out;
}

void SequenceWriter::Observe(const Event& event) {
  using hostsim::kCallEvent;
  using hostsim::kCommandEvent;
  using Kind = SequenceStep::Kind;
  if (kCommandEvent.Is(event)) {
    steps_.push_back({Kind::kCommand, Party::kHost, Party::kOs,
                      hostsim::Escaped(Field(event, kCommandEvent["text"]))});
  } else if (kCallEvent.Is(event)) {
    steps_.push_back({Kind::kCall, PartyOf(Field(event, kCallEvent["from"])),
                      PartyOf(Field(event, kCallEvent["to"])),
                      hostsim::Escaped(Field(event, kCallEvent["text"]))});
  } else if (const std::string note = Note(event); !note.empty()) {
    steps_.push_back({Kind::kHostNote, Party::kHost, Party::kHost, hostsim::Escaped(note)});
  }
}

std::string SequenceWriter::Text() const {
  std::string text =
      "sequenceDiagram\n  participant H as Host\n  participant M as Module\n  participant O as "
      "OS\n";
  for (const SequenceStep& step : steps_) {
    switch (step.kind) {
      case SequenceStep::Kind::kCommand:
        text += "  Note over H,O: " + MermaidText(step.text) + '\n';
        break;
      case SequenceStep::Kind::kCall:
        // A call from host to module with the text Manager.Release() becomes "  H->>M:
        // Manager.Release()".
        text += std::string("  ") + Participant(step.from) + "->>" + Participant(step.to) + ": " +
                MermaidText(step.text) + '\n';
        break;
      case SequenceStep::Kind::kHostNote:
        text += "  Note over H: " + MermaidText(step.text) + '\n';
        break;
    }
  }
  return text;
}

}  // namespace lobby
