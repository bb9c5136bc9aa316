// CUILogicBase: a component that listens to host controls. It answers the four event
// interfaces that the host's controls and event hub call; an operation that a class does not
// override does nothing, and the show/hide operations are the class's own to give.
#pragma once

#include <cstdint>

#include "component/component_base.h"
#include "host/event_hub.h"
#include "host/ui.h"

namespace durvex::dialog {

template <class Interface>
class CUILogicBase : public component::ComponentBase<Interface>,
                     public host::IWindowEventSink,
                     public host::IButtonEventSink,
                     public host::IControlEventSink,
                     public host::IShowHideSink {
 public:
  // The first operation of the primary interface and of every sink.
  int GetVersion() override { return 1; }

  void OnWindowCreated(std::uint32_t) override {}
  void OnWindowEvent2a(std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent2b(std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent2c(std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent2d(std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent4a(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent4b(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent4c(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent3(std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnWindowEvent1a(std::uint32_t) override {}
  void OnWindowEvent1b(std::uint32_t) override {}
  void OnWindowEvent0() override {}
  void OnWindowEvent1c(std::uint32_t) override {}
  void OnWindowEvent1d(std::uint32_t) override {}

  void OnClick(std::uint32_t) override {}
  void OnButtonEvent1a(std::uint32_t) override {}
  void OnButtonEvent1b(std::uint32_t) override {}
  void OnButtonEvent4a(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnButtonEvent4b(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}

  void OnControlEvent1a(std::uint32_t) override {}
  void OnControlEvent2(std::uint32_t, std::uint32_t) override {}
  void OnControlEvent4(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  void OnControlEvent1b(std::uint32_t) override {}
  void OnControlEvent5a(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t) override {}
  void OnControlEvent5b(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                        std::uint32_t) override {}
  void OnControlEvent1c(std::uint32_t) override {}

 protected:
  // Each sink as the host receives it.
  host::EventSink* WindowSink() { return static_cast<host::IWindowEventSink*>(this); }
  host::EventSink* ButtonSink() { return static_cast<host::IButtonEventSink*>(this); }
  host::EventSink* ShowHideSink() { return static_cast<host::IShowHideSink*>(this); }
  // This component as the owner of the host objects it makes.
  void* Self() { return static_cast<host::Component*>(this); }
};

}  // namespace durvex::dialog
