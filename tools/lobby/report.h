// --report FILE.html: the run as one self-contained page to look at: the commands, the
// decision with its reason and fix (explain, doctor) or what the host was made to do, the files
// and registry values that the module read and the files it wrote, and the sequence of host,
// module and OS drawn as inline SVG (a lane for each, an arrow for each call). The page holds
// no script and fetches nothing: its policy forbids every source but its own inline style.
#pragma once

#include <string>
#include <vector>

#include "hostsim/core/events.h"
#include "hostsim/core/os_calls.h"
#include "sequence.h"

namespace lobby {

class ReportWriter {
 public:
  // `title`: the command line as the reader gave it.
  explicit ReportWriter(std::string title) : title_(std::move(title)) {}

  // Told of every event of the run and of the explanations printed at its end.
  void Observe(const hostsim::Event& event);
  // Told of every OS operation of the run.
  void Observe(const hostsim::OsCall& call);
  // The page, with the run's sequence drawn from `steps`.
  std::string Page(const std::vector<SequenceStep>& steps) const;

 private:
  std::string title_;
  std::vector<hostsim::Event> verdicts_;  // the "explain" and "doctor" events
  std::vector<std::string> read_;         // files and registry values, each once, in order
  std::vector<std::string> written_;
};

// `text` with the characters that HTML and SVG read as markup written as entities.
std::string HtmlText(const std::string& text);

// The run's steps as an SVG drawing: three lanes and an arrow or a note for each step.
std::string SequenceSvg(const std::vector<SequenceStep>& steps);

}  // namespace lobby
