/*
 * Turns the events of a run into the text of a Mermaid sequence diagram. Observe makes at most one
 * line of an event and keeps the lines in order of arrival; Text sets the fixed header with the
 * three participants before them. Event texts pass through Escaped and then MermaidText before
 * they enter a line.
 */
#include "sequence.h"

#include "hostsim/core/exact_text.h"

namespace lobby {
namespace {

using hostsim::Event;

// Takes the first field of this name that holds a string or an integer, the integer in decimal. A
// missing field gives an empty text, not an error.
std::string Field(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name != key) continue;
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  }
  return {};
}

const char* Participant(const std::string& party) {
  if (party == "host") return "H";
  if (party == "os") return "O";
  // Any other party, an empty one too, is drawn as the module.
  return "M";
}

// What the host was made to do, shown as a note on the host; other events stay in the
// transcript (a log line is already its WriteLine call).
std::string Note(const Event& event) {
  const std::string& name = event.name;
  if (name == "launch") return "launch " + Field(event, "file");
  if (name == "navigate") return "browser opens " + Field(event, "url");
  if (name == "download") {
    return "download " + Field(event, "name") + " (key " + Field(event, "key") + ") -> " +
           Field(event, "result");
  }
  if (name == "downloaded") return "fetched " + Field(event, "url");
  if (name == "dialog") {
    return "dialog \"" + Field(event, "title") + "\" -> code " + Field(event, "code");
  }
  if (name == "choice") return "prompt answered " + Field(event, "answer");
  if (name == "message") return "message \"" + Field(event, "text") + "\"";
  if (name == "file") return "file written: " + Field(event, "path");
  // Empty means that the event gets no note; Observe then adds no line.
  return {};
}

}  // namespace

std::string MermaidText(const std::string& text, std::size_t limit) {
  // Count characters, not bytes, so that a cut never splits one.
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only its first byte is counted.
    // With a limit of 3, "abcd" stops at the d and gives "abc…".
    if ((byte & 0xC0) != 0x80 && ++characters > limit) {
      out += "…";
      break;
    }
    // Works on the input one byte at a time, so the # and ; of a code just written are not
    // replaced again. A code counts as the one character it stands for.
    switch (text[i]) {
      case '#':
        out += "#35;";
        break;
      case ';':
        out += "#59;";
        break;
      case '<':
        out += "#lt;";
        break;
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
  if (event.name == "command") {
    lines_.push_back("  Note over H,O: " + MermaidText(hostsim::Escaped(Field(event, "text"))));
  } else if (event.name == "call") {
    lines_.push_back(std::string("  ") + Participant(Field(event, "from")) + "->>" +
                     Participant(Field(event, "to")) + ": " +
                     MermaidText(hostsim::Escaped(Field(event, "text"))));
  } else if (const std::string note = Note(event); !note.empty()) {
    lines_.push_back("  Note over H: " + MermaidText(hostsim::Escaped(note)));
  }
}

std::string SequenceWriter::Text() const {
  std::string text =
      "sequenceDiagram\n  participant H as Host\n  participant M as Module\n  participant O as "
      "OS\n";
  for (const std::string& line : lines_)
    text += line + '\n';
  return text;
}

}  // namespace lobby
