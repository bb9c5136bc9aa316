/*
 * Keeps pairs of notification id and sink, and tells those under the show/hide id to hide or show
 * their windows. Subscribe and Unsubscribe record the call before they decide, so refused calls
 * appear in the transcript too. NotifyHide and NotifyShow share NotifyShowHide, differing in the
 * sink method they pass it, and publish the number of sinks told.
 */
#include "hostsim/events/event_hub.h"

#include <algorithm>

#include "hostsim/core/catalog.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"

namespace hostsim {

using durvex::host::EventSink;
using durvex::host::IShowHideSink;

namespace {

const char* SinkKind(std::uint32_t id) {
  return id == durvex::host::kShowHideNotification ? "ShowHideSink" : "Sink";
}

}  // namespace

int SimEventHub::Subscribe(std::uint32_t id, EventSink* sink, int flag) {
  Recorder& recorder = host_.recorder();
  recorder.Name(sink, SinkKind(id));
  recorder.Record(recorder.Call("EventHub.Subscribe", id, static_cast<const void*>(sink), flag));
  const std::pair<std::uint32_t, EventSink*> entry{id, sink};
  // The whole pair is compared, so one sink may stand under two ids, as {7, s} and {9, s}; the
  // flag plays no part.
  if (sink == nullptr || std::ranges::find(subscriptions_, entry) != subscriptions_.end()) {
    return 0;
  }
  subscriptions_.push_back(entry);
  return 1;
}

int SimEventHub::Unsubscribe(std::uint32_t id, EventSink* sink) {
  Recorder& recorder = host_.recorder();
  recorder.Name(sink, SinkKind(id));
  recorder.Record(recorder.Call("EventHub.Unsubscribe", id, static_cast<const void*>(sink)));
  auto found = std::ranges::find(subscriptions_, std::pair{id, sink});
  if (found == subscriptions_.end()) return 0;
  subscriptions_.erase(found);
  return 1;
}

template <class Call>
std::int64_t SimEventHub::NotifyShowHide(const char* what, Call call) {
  host_.recorder().Record(std::string("Host.") + what);
  // A sink may unsubscribe while it is told; tell those subscribed when the notice went out.
  const auto subscribed = subscriptions_;
  std::int64_t told = 0;
  for (const auto& [id, sink] : subscribed) {
    if (id != durvex::host::kShowHideNotification) continue;
    // Looked up again in the live list: if A and B are subscribed and A unsubscribes B while told,
    // B is skipped and the count is 1. A sink subscribed during the notice is not in the copy and
    // waits for the next one.
    if (std::ranges::find(subscriptions_, std::pair{id, sink}) == subscriptions_.end()) continue;
    // Under this id the host takes every sink for a show/hide sink.
    call(static_cast<IShowHideSink*>(sink));
    ++told;
  }
  return told;
}

void SimEventHub::NotifyHide() {
  const std::int64_t told =
      NotifyShowHide("HideWindows", [](IShowHideSink* sink) { sink->OnHideWindows(); });
  // Published after the last sink returns, so the count is final; with nobody subscribed it still
  // goes out, with 0.
  host_.events().Publish(kHideEvent.New().With(kHideEvent["sinks"], told));
}

void SimEventHub::NotifyShow() {
  const std::int64_t told =
      NotifyShowHide("ShowWindows", [](IShowHideSink* sink) { sink->OnShowWindows(); });
  host_.events().Publish(kShowEvent.New().With(kShowEvent["sinks"], told));
}

static Registration registration([] {
  RegisterGlobalService(kEventHubService, "EventHub",
                        [](Host& host) { return std::make_unique<SimEventHub>(host); });
});

}  // namespace hostsim
