// What the host was made to do, as structured events for a person or a program watching the
// host (the lobby tool prints them). Services publish; observers receive them in order. Their
// names and fields are declared in event_catalog.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hostsim {

// A field of an object inside an event: {"section": "Public", "name": "TopKey", ...}.
using EventScalar = std::variant<std::string, std::int64_t, bool>;
using EventObject = std::vector<std::pair<std::string, EventScalar>>;
using EventValue = std::variant<std::string, std::int64_t, bool, std::vector<std::string>,
                                EventObject, std::vector<EventObject>>;

struct Event {
  std::string name;  // "log", "launch", "download", ...
  std::vector<std::pair<std::string, EventValue>> fields = {};

  Event& With(std::string_view key, EventValue value) {
    fields.emplace_back(std::string(key), std::move(value));
    return *this;
  }
};

class Events {
 public:
  using Observer = std::function<void(const Event&)>;

  void Observe(Observer observer) { observers_.push_back(std::move(observer)); }
  // Someone observes: a service builds an event only then.
  bool observed() const { return !observers_.empty(); }
  void Publish(const Event& event) const {
    for (const Observer& observer : observers_)
      observer(event);
  }

 private:
  std::vector<Observer> observers_;
};

}  // namespace hostsim
