// --sequence FILE: the run as a sequence diagram (Mermaid) between the host, the module and the
// OS: every call of the transcript as an arrow, each command as a note across all three, and
// what the host was made to do (a launch, a download, a page, a dialog) as a note on the host.
#pragma once

#include <string>
#include <vector>

#include "hostsim/core/events.h"

namespace lobby {

class SequenceWriter {
 public:
  // Told of every event of the run, the transcript's "call" events included.
  void Observe(const hostsim::Event& event);
  // The diagram's text, ready for a ```mermaid block or a .mmd file.
  std::string Text() const;

 private:
  std::vector<std::string> lines_;
};

// A text made safe for one Mermaid message: the characters that Mermaid reads as syntax written
// as its entity codes, and a text longer than `limit` characters cut with an ellipsis.
std::string MermaidText(const std::string& text, std::size_t limit = 110);

}  // namespace lobby
