// --sequence FILE: the run as a sequence diagram (Mermaid) between the host, the module and the
// OS: every call of the transcript as an arrow, each command as a note across all three, and
// what the host was made to do (a launch, a download, a page, a dialog) as a note on the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostsim/core/events.h"

namespace lobby {

// The parties of the diagram, in the order of their lanes.
enum class Party { kHost, kModule, kOs };

// One step of the run: a call from one party to another, a command (a note across all three) or
// what the host was made to do (a note on the host). Texts are escaped (hostsim::Escaped).
struct SequenceStep {
  enum class Kind { kCall, kCommand, kHostNote } kind;
  Party from = Party::kHost;
  Party to = Party::kHost;
  std::string text;
};

class SequenceWriter {
 public:
  // Told of every event of the run, the transcript's "call" events included.
  void Observe(const hostsim::Event& event);
  // The diagram's text, ready for a ```mermaid block or a .mmd file.
  std::string Text() const;
  // The steps in order, for another drawing of the same run.
  const std::vector<SequenceStep>& steps() const { return steps_; }

 private:
  std::vector<SequenceStep> steps_;
};

// The field `key` of `event` as text: a text as it is, a number in decimal, a flag as yes or no;
// empty when the event has no such field or it is a list or an object.
std::string EventField(const hostsim::Event& event, std::string_view key);

// A text made safe for one Mermaid message: the characters that Mermaid reads as syntax written
// as its entity codes, and a text longer than `limit` characters cut with an ellipsis.
std::string MermaidText(const std::string& text, std::size_t limit = 110);

}  // namespace lobby
