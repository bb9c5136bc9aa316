#include "transcript.h"

#include "hostsim/core/event_catalog.h"

namespace lobby {
namespace {

// Lines that the stand-in host records for what the host itself or the user does to the
// module's objects (a click, a close, the show/hide notice): calls into the module.
bool FromHost(const std::string& line) {
  return line.starts_with("User.") || line.starts_with("Host.");
}

// The stand-in host records the observed module's OS operations as "OS op(args) -> result",
// marked " (failed)" or " (pretended)" when they did not reach the system.
constexpr std::string_view kOsPrefix = "OS ";

const char* OsAnswer(const std::string& line) {
  if (line.ends_with(" (failed)")) return "fail";
  if (line.ends_with(" (pretended)")) return "pretend";
  return "run";
}

}  // namespace

Transcript::Transcript(hostsim::Host& host, bool on) : host_(host), on_(on) {
  if (!on_) return;
  host_.recorder().Observe([this](const std::string& line) {
    if (line.starts_with(kOsPrefix)) {
      Publish("module", "os", line.substr(kOsPrefix.size()), OsAnswer(line));
    } else if (FromHost(line)) {
      Publish("host", "module", line, nullptr);
    } else {
      Publish("module", "host", line, nullptr);
    }
  });
}

void Transcript::Command(std::int64_t index, const std::string& text) {
  command_ = index;
  if (on_)
    host_.events().Publish(hostsim::kCommandEvent.New()
                               .With(hostsim::kCommandEvent["index"], index)
                               .With(hostsim::kCommandEvent["text"], text));
}

void Transcript::ToModule(const std::string& text) {
  Publish("host", "module", text, nullptr);
}

void Transcript::Publish(const char* from, const char* to, const std::string& text,
                         const char* how) {
  if (!on_) return;
  hostsim::Event event = hostsim::kCallEvent.New();
  event.With(hostsim::kCallEvent["command"], command_)
      .With(hostsim::kCallEvent["from"], std::string(from))
      .With(hostsim::kCallEvent["to"], std::string(to))
      .With(hostsim::kCallEvent["text"], text);
  if (how != nullptr) event.With(hostsim::kCallEvent["answered"], std::string(how));
  host_.events().Publish(event);
}

}  // namespace lobby
