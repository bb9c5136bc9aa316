// The host's event hub (from the LogicFactory's GetEventHub): sinks subscribed by notification
// id, and the host's own notifications to them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "host/event_hub.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

class SimEventHub final : public HostObjectOf<durvex::host::EventHub> {
 public:
  explicit SimEventHub(Host& host) : host_(host) {}

  // Subscribing a sink twice under one id keeps it once and answers 0; so does unsubscribing a
  // sink that is not subscribed.
  int Subscribe(std::uint32_t id, durvex::host::EventSink* sink, int flag) override;
  int Unsubscribe(std::uint32_t id, durvex::host::EventSink* sink) override;

  // The subscriptions now, in the order they were made.
  const std::vector<std::pair<std::uint32_t, durvex::host::EventSink*>>& subscriptions() const {
    return subscriptions_;
  }

  // The host asks every sink subscribed under the show/hide id to hide its windows, or to show
  // them again.
  void NotifyHide();
  void NotifyShow();

 private:
  template <class Call>
  // Tells the show/hide sinks subscribed now; returns how many were told.
  std::int64_t NotifyShowHide(const char* what, Call call);

  Host& host_;
  std::vector<std::pair<std::uint32_t, durvex::host::EventSink*>> subscriptions_;
};

}  // namespace hostsim
