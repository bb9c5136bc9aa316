/*
 * Gathers what a run read, wrote and decided, and builds it into one HTML page with an SVG
 * drawing. The two Observe overloads fill verdicts_, read_ and written_ while the run goes on;
 * Page only reads them, so it gives a full picture only after the last event has been observed.
 * The drawing comes from steps that the caller passes in, not from the writer's own state.
 * SequenceSvg keeps track of the vertical place, and Step draws a single row at the height it is
 * given.
 */
#include "report.h"

#include <algorithm>
#include <array>

#include "hostsim/core/event_catalog.h"
#include "hostsim/core/exact_text.h"
#include "os_reads.h"

namespace lobby {
namespace {

using hostsim::Event;

std::string Field(const Event& event, std::string_view key) {
  return EventField(event, key);
}

// An index past the end and an argument without a value both give an empty string, which AddOnce
// drops when it is the whole entry.
std::string Argument(const hostsim::OsCall& call, std::size_t index) {
  return index < call.arguments.size() ? call.arguments[index].value_or("") : std::string();
}

// The linear search keeps the order of first appearance, which a set would lose; an empty entry is
// ignored.
void AddOnce(std::vector<std::string>& list, std::string entry) {
  if (!entry.empty() && std::find(list.begin(), list.end(), entry) == list.end()) {
    list.push_back(std::move(entry));
  }
}

// A text of the page: escaped for the markup and for the terminal-safe form of the run.
std::string PageText(const std::string& text) {
  return HtmlText(hostsim::Escaped(text));
}

// The lanes' places, left to right: host, module, OS.
constexpr std::array<int, 3> kLaneX = {140, 520, 900};
// The OS lane at 900 leaves 140 to the right edge, the same margin as the host lane has on the
// left.
constexpr int kWidth = 1040;
constexpr int kTop = 60;
constexpr int kRow = 26;
constexpr std::size_t kLabelCharacters = 50;
constexpr std::size_t kMostSteps = 3000;

// Uses the enum value as the index, so the order of Party must match kLaneX: kHost gives 140,
// kModule 520, kOs 900.
int LaneX(Party party) {
  return kLaneX[static_cast<std::size_t>(party)];
}

// A label short enough for the space between two lanes, cut by characters with an ellipsis;
// the whole text stays in the step's title.
std::string Label(const std::string& text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0;
  for (char c : text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a cut falls
    // only before a new character. With a limit of 3, "abcd" becomes "abc…", while "abc" stays
    // whole.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > limit) {
      out += "…";
      break;
    }
    out += c;
  }
  return out;
}

std::string Step(const SequenceStep& step, int y) {
  // The steps from SequenceWriter have already been through hostsim::Escaped, so only the markup
  // is escaped here. The title takes the uncut text.
  const std::string title = "<title>" + HtmlText(step.text) + "</title>";
  if (step.kind == SequenceStep::Kind::kCall) {
    const int from = LaneX(step.from);
    const int to = LaneX(step.to);
    // The label starts at the left lane whichever way the arrow points: a call from OS to module
    // runs from 900 to 520, and its text begins at 528.
    const int left = std::min(from, to);
    return "<g class=\"step call\">" + title + "<line class=\"arrow\" x1=\"" +
           std::to_string(from) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" + std::to_string(to) +
           "\" y2=\"" + std::to_string(y) + "\" marker-end=\"url(#head)\"/><text x=\"" +
           std::to_string(left + 8) + "\" y=\"" + std::to_string(y - 5) + "\">" +
           HtmlText(Label(step.text, kLabelCharacters)) + "</text></g>\n";
  }
  const bool command = step.kind == SequenceStep::Kind::kCommand;
  // A command spans the drawing from 20 to 1020; a host note is 220 wide, from 30 to 250, which
  // centres it on the host lane at 140.
  const int left = command ? 20 : LaneX(Party::kHost) - 110;
  const int width = command ? kWidth - 40 : 220;
  return std::string("<g class=\"step note") + (command ? " command" : "") + "\">" + title +
         "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y - 17) + "\" width=\"" +
         std::to_string(width) + "\" height=\"22\" rx=\"4\"/><text x=\"" +
         std::to_string(left + 8) + "\" y=\"" + std::to_string(y - 2) + "\">" +
         HtmlText(Label(step.text, command ? 140 : 30)) + "</text></g>\n";
}

constexpr std::string_view kStyle = R"(body{font:15px/1.45 sans-serif;margin:2em;color:#1b1b1b}
h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.6em}
.decision{font-weight:bold;font-size:1.1em}.fix{color:#7a3d00}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.25em .6em;text-align:left;vertical-align:top}
tr.unwell td{background:#fff4e5}code,li{font-family:monospace;font-size:13px}
svg{font:12px monospace;background:#fafafa;border:1px solid #ddd}
.lane line{stroke:#888;stroke-dasharray:4 3}.lane text{font:bold 14px sans-serif;text-anchor:middle}
.call line{stroke:#1f5fa8}.note rect{fill:#fff3c4;stroke:#c9a600}.command rect{fill:#e3ecf7;stroke:#7d9cc4}
#head path{fill:#1f5fa8})";

}  // namespace

// Works byte by byte, since the five characters are ASCII and never occur inside a multi-byte
// UTF-8 character. Both quotes are replaced too, so the result also fits in an attribute value.
std::string HtmlText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Sorts by kind: verdicts keep every occurrence, while a file written twice is listed once. Other
// events are ignored.
void ReportWriter::Observe(const Event& event) {
  if (hostsim::kExplainEvent.Is(event) || hostsim::kDoctorEvent.Is(event)) {
    verdicts_.push_back(event);
  } else if (hostsim::kFileEvent.Is(event)) {
    AddOnce(written_, Field(event, hostsim::kFileEvent["path"]));
  }
}

void ReportWriter::Observe(const hostsim::OsCall& call) {
  if (const ProfileReadShape* read = FindProfileRead(call.operation)) {
    // The shape holds the index of the argument that names the file; an operation without one
    // leaves no entry.
    if (read->file) AddOnce(read_, Argument(call, *read->file));
  } else if (call.operation == kOpenSnapshot) {
    AddOnce(read_, Argument(call, 0));
  } else if (call.operation == kReadRegistry) {
    AddOnce(read_, "registry " + Argument(call, 0) + "\\" + Argument(call, 1) + ", value \"" +
                       Argument(call, 2) + "\"");
  }
}

std::string SequenceSvg(const std::vector<SequenceStep>& steps) {
  // A run of thousands of clicks (doctor over a catalogue) would make a drawing no browser
  // shows well: the first steps are drawn, and a note says how many follow.
  const std::size_t drawn = std::min(steps.size(), kMostSteps);
  // One row more when steps are left out, for the closing note. With 3005 steps, 3000 are drawn,
  // there are 3001 rows, and the height is 60 + 26 * 3001 + 30 = 78116.
  const int rows = static_cast<int>(drawn) + (drawn < steps.size() ? 1 : 0);
  const int height = kTop + kRow * rows + 30;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
                    "\" height=\"" + std::to_string(height) +
                    "\" role=\"img\" aria-label=\"the run's sequence of host, module and OS\">\n"
                    "<defs><marker id=\"head\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
                    "markerWidth=\"8\" markerHeight=\"8\" orient=\"auto\"><path d=\"M0,0 L10,5 "
                    "L0,10 z\"/></marker></defs>\n";
  constexpr std::array<std::string_view, 3> kNames = {"Host", "Module", "OS"};
  for (std::size_t lane = 0; lane < kNames.size(); ++lane) {
    const std::string x = std::to_string(kLaneX[lane]);
    svg += "<g class=\"lane\" id=\"lane-" + std::string(kNames[lane]) + "\"><text x=\"" + x +
           "\" y=\"28\">" + std::string(kNames[lane]) + "</text><line x1=\"" + x +
           "\" y1=\"38\" x2=\"" + x + "\" y2=\"" + std::to_string(height - 10) + "\"/></g>\n";
  }
  int y = kTop;
  for (std::size_t i = 0; i < drawn; ++i, y += kRow)
    svg += Step(steps[i], y);
  // The loop leaves y at the first free row, which is the one counted for the note.
  if (drawn < steps.size()) {
    svg += Step({SequenceStep::Kind::kCommand, Party::kHost, Party::kOs,
                 "… and " + std::to_string(steps.size() - drawn) +
                     " more steps, not drawn (--sequence writes them all)"},
                y);
  }
  return svg + "</svg>";
}

namespace {

std::string Verdict(const Event& event) {
  using hostsim::kExplainEvent;
  std::string html =
      "<h2>Decision for " + PageText(Field(event, kExplainEvent["item"])) +
      "</h2>\n<p class=\"decision\">" + PageText(Field(event, kExplainEvent["decision"])) +
      "</p>\n<p class=\"reason\">" + PageText(Field(event, kExplainEvent["reason"])) + "</p>\n";
  if (const std::string fix = Field(event, kExplainEvent["fix"]); !fix.empty()) {
    html += "<p class=\"fix\">Fix: " + PageText(fix) + "</p>\n";
  }
  return html;
}

std::string DoctorTable(const std::vector<Event>& rows) {
  using hostsim::kDoctorEvent;
  std::string html =
      "<h2>Every game</h2>\n<table>\n<tr><th>game</th><th>item</th><th>detected</th>"
      "<th>decision</th><th>as its file says</th><th>reason</th><th>fix</th></tr>\n";
  for (const Event& row : rows) {
    // EventField turns a true flag into "yes"; a false or missing one marks the row unwell.
    const bool ok = Field(row, kDoctorEvent["ok"]) == "yes";
    html += std::string("<tr class=\"") + (ok ? "well" : "unwell") + "\"><td>" +
            PageText(Field(row, kDoctorEvent["name"])) + "</td><td>" +
            PageText(Field(row, kDoctorEvent["item"])) + "</td><td>" +
            Field(row, kDoctorEvent["detected"]) + "</td><td>" +
            PageText(Field(row, kDoctorEvent["decision"])) + "</td><td>" + (ok ? "yes" : "no") +
            "</td><td>" + PageText(Field(row, kDoctorEvent["reason"])) + "</td><td>" +
            PageText(Field(row, kDoctorEvent["fix"])) + "</td></tr>\n";
  }
  return html + "</table>\n";
}

std::string List(const std::vector<std::string>& entries) {
  if (entries.empty()) return "<p>none</p>\n";
  std::string html = "<ul>\n";
  for (const std::string& entry : entries)
    html += "<li>" + PageText(entry) + "</li>\n";
  return html + "</ul>\n";
}

}  // namespace

std::string ReportWriter::Page(const std::vector<SequenceStep>& steps) const {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n<title>lobby " +
      PageText(title_) + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n" +
      "<h1>lobby " + PageText(title_) + "</h1>\n<section id=\"decision\">\n";
  // Doctor rows are held back to form one table after the explain verdicts, which are written in
  // the order observed.
  std::vector<Event> doctor;
  for (const Event& verdict : verdicts_) {
    if (hostsim::kDoctorEvent.Is(verdict)) {
      doctor.push_back(verdict);
    } else {
      html += Verdict(verdict);
    }
  }
  if (!doctor.empty()) html += DoctorTable(doctor);
  // Without explain or doctor verdicts the section would be empty, so the host notes from the
  // steps fill it.
  if (verdicts_.empty()) {
    std::vector<std::string> done;
    for (const SequenceStep& step : steps) {
      if (step.kind == SequenceStep::Kind::kHostNote) done.push_back(step.text);
    }
    html += "<h2>What the host was made to do</h2>\n" + List(done);
  }
  html += "</section>\n<section id=\"files\">\n<h2>Read by the module</h2>\n" + List(read_) +
          "<h2>Written by the module</h2>\n" + List(written_) +
          "</section>\n<section id=\"sequence\">\n<h2>Host, module and OS</h2>\n" +
          SequenceSvg(steps) + "\n</section>\n</body>\n</html>\n";
  return html;
}

}  // namespace lobby
