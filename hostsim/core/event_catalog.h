// Every event that the stand-in host and the lobby publish, by name with its fields: the one
// home of the events' interface. Producers make events and consumers read their fields through
// these declarations only; a field that an event does not declare does not compile
// (`kLaunch["file"]` does, `kLaunch["path"]` does not). docs/lobby.md's event table is checked
// against kEventCatalog by a test.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "hostsim/core/events.h"

namespace hostsim {

template <std::size_t N>
struct EventKind {
  std::string_view name;
  std::array<std::string_view, N> fields;

  // A field of this event, by its name, checked while compiling.
  consteval std::string_view operator[](std::string_view field) const {
    for (std::string_view declared : fields) {
      if (declared == field) return declared;
    }
    throw "the event declares no such field";
  }
  // A new event of this kind, without fields yet.
  Event New() const { return Event{std::string(name)}; }
  bool Is(const Event& event) const { return event.name == name; }
};

// What the host was made to do (the stand-in's services).
inline constexpr EventKind<3> kLogEvent{"log", {"class", "level", "text"}};
inline constexpr EventKind<1> kDebugEvent{"debug", {"text"}};
inline constexpr EventKind<2> kFileEvent{"file", {"path", "bytes"}};
inline constexpr EventKind<2> kLaunchEvent{"launch", {"file", "params"}};
inline constexpr EventKind<3> kLaunchFailedEvent{"launchfailed", {"file", "error", "reason"}};
inline constexpr EventKind<2> kNavigateEvent{"navigate", {"url", "text"}};
inline constexpr EventKind<2> kMessageEvent{"message", {"form", "text"}};
inline constexpr EventKind<2> kChoiceEvent{"choice", {"buttons", "answer"}};
inline constexpr EventKind<5> kDialogEvent{"dialog",
                                           {"title", "pathbox", "code", "pathbox_end", "ran_out"}};
inline constexpr EventKind<1> kHideEvent{"hide", {"sinks"}};
inline constexpr EventKind<1> kShowEvent{"show", {"sinks"}};
inline constexpr EventKind<1> kPickerEvent{"picker", {"answer"}};
inline constexpr EventKind<2> kQueryEvent{"query", {"url", "result"}};
inline constexpr EventKind<7> kDownloadEvent{
    "download", {"op", "key", "name", "urls", "restart", "directory", "result"}};

// What the lobby itself reports.
inline constexpr EventKind<4> kItemEvent{"item", {"id", "type", "name", "config"}};
inline constexpr EventKind<3> kDownloadedEvent{"downloaded", {"key", "url", "path"}};
inline constexpr EventKind<2> kDownloadFailedEvent{"download-failed", {"key", "error"}};
inline constexpr EventKind<2> kTaskEndedEvent{"task-ended", {"key", "sinks"}};
inline constexpr EventKind<3> kTaskEventEvent{"task-event", {"id", "key", "sinks"}};
inline constexpr EventKind<1> kWaitedEvent{"waited", {"tasks"}};
inline constexpr EventKind<2> kCommandEvent{"command", {"index", "text"}};
inline constexpr EventKind<5> kCallEvent{"call", {"command", "from", "to", "text", "answered"}};
inline constexpr EventKind<13> kExplainEvent{
    "explain",
    {"item", "config_file", "config_bytes", "written", "keys", "registry", "install_path",
     "install_exists", "lookups", "warnings", "decision", "reason", "fix"}};
// The objects inside an explanation: each key read, and the registry lookup.
inline constexpr EventKind<4> kExplainKeyObject{"keys", {"section", "name", "value", "file"}};
inline constexpr EventKind<7> kExplainRegistryObject{
    "registry", {"root", "key", "value_name", "found", "answer", "file", "file_given"}};
inline constexpr EventKind<7> kDoctorEvent{
    "doctor", {"item", "name", "detected", "decision", "ok", "reason", "fix"}};
inline constexpr EventKind<4> kFailableEvent{"failable", {"calls", "injected", "order", "left"}};
inline constexpr EventKind<1> kErrorEvent{"error", {"message"}};
inline constexpr EventKind<2> kExitEvent{"exit", {"objects", "blocks"}};

// The catalogue: each event's name with its fields, for checks and documentation.
struct DeclaredEvent {
  std::string_view name;
  std::span<const std::string_view> fields;
};
template <std::size_t N>
constexpr DeclaredEvent Declared(const EventKind<N>& kind) {
  return {kind.name, kind.fields};
}
inline constexpr std::array kEventCatalog{
    Declared(kItemEvent),       Declared(kLaunchFailedEvent),   Declared(kLogEvent),
    Declared(kDebugEvent),      Declared(kFileEvent),           Declared(kLaunchEvent),
    Declared(kNavigateEvent),   Declared(kMessageEvent),        Declared(kChoiceEvent),
    Declared(kDialogEvent),     Declared(kHideEvent),           Declared(kShowEvent),
    Declared(kPickerEvent),     Declared(kQueryEvent),          Declared(kDownloadEvent),
    Declared(kDownloadedEvent), Declared(kDownloadFailedEvent), Declared(kTaskEndedEvent),
    Declared(kTaskEventEvent),  Declared(kWaitedEvent),         Declared(kCommandEvent),
    Declared(kCallEvent),       Declared(kExplainEvent),        Declared(kDoctorEvent),
    Declared(kFailableEvent),   Declared(kErrorEvent),          Declared(kExitEvent)};

}  // namespace hostsim
