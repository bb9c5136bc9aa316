// The host's event hub, from the LogicFactory's GetEventHub.
#pragma once

#include <cstdint>

#include "host/ui.h"

namespace durvex::host {

// Under this id the host asks the module to hide its windows and to show them again.
inline constexpr std::uint32_t kShowHideNotification = 20496;

// Subscribed under kShowHideNotification.
class IShowHideSink : public EventSink {
 public:
  virtual void OnHideWindows() = 0;
  virtual void OnShowWindows() = 0;
  virtual void OnShowHideEvent0() = 0;

 protected:
  ~IShowHideSink() = default;
};

class EventHub {
 public:
  virtual int Subscribe(std::uint32_t id, EventSink* sink, int flag) = 0;
  virtual int Unsubscribe(std::uint32_t id, EventSink* sink) = 0;

 protected:
  ~EventHub() = default;
};

}  // namespace durvex::host
