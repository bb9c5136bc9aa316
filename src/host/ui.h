// The controls of the host's common-UI module "Trovane.dll", as the module uses them.
//
// A control is made by the ObjectFactory that the LogicFactory's GetUIFactory returns and given
// back through the same factory. Its operations stand in their table order; the accessors for
// the control's event-source, text and style parts follow them.
#pragma once

#include <cstdint>

#include "platform/handles.h"

namespace durvex::host {

// Class ids of the controls, all made in "Trovane.dll".
inline constexpr std::uint32_t kDialogWindowClass = 0x1FFF00B;
inline constexpr std::uint32_t kStaticTextClass = 0x1FFF013;
inline constexpr std::uint32_t kEditBoxClass = 0x1FFF004;
inline constexpr std::uint32_t kButtonClass = 0x1FFF001;

struct Rect {
  int left, top, right, bottom;
};

// Every event interface the module hands the host begins with an operation that returns 1.
class EventSink {
 public:
  virtual int GetVersion() = 0;

 protected:
  ~EventSink() = default;
};

// Attached to a dialog window: told once its window exists, inside DoModal.
class IWindowEventSink : public EventSink {
 public:
  virtual void OnWindowCreated(std::uint32_t unused) = 0;
  virtual void OnWindowEvent2a(std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent2b(std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent2c(std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent2d(std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent4a(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent4b(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent4c(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent3(std::uint32_t, std::uint32_t, std::uint32_t) = 0;
  virtual void OnWindowEvent1a(std::uint32_t) = 0;
  virtual void OnWindowEvent1b(std::uint32_t) = 0;
  virtual void OnWindowEvent0() = 0;
  virtual void OnWindowEvent1c(std::uint32_t) = 0;
  virtual void OnWindowEvent1d(std::uint32_t) = 0;

 protected:
  ~IWindowEventSink() = default;
};

// Attached to a button: told its control id when it is clicked.
class IButtonEventSink : public EventSink {
 public:
  virtual void OnClick(std::uint32_t controlId) = 0;
  virtual void OnButtonEvent1a(std::uint32_t) = 0;
  virtual void OnButtonEvent1b(std::uint32_t) = 0;
  virtual void OnButtonEvent4a(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = 0;
  virtual void OnButtonEvent4b(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = 0;

 protected:
  ~IButtonEventSink() = default;
};

// The generic control events; the module implements it but never attaches it.
class IControlEventSink : public EventSink {
 public:
  virtual void OnControlEvent1a(std::uint32_t) = 0;
  virtual void OnControlEvent2(std::uint32_t, std::uint32_t) = 0;
  virtual void OnControlEvent4(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = 0;
  virtual void OnControlEvent1b(std::uint32_t) = 0;
  virtual void OnControlEvent5a(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                std::uint32_t) = 0;
  virtual void OnControlEvent5b(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                std::uint32_t) = 0;
  virtual void OnControlEvent1c(std::uint32_t) = 0;

 protected:
  ~IControlEventSink() = default;
};

// Where a control's sinks are attached.
class EventSource {
 public:
  virtual int AddEventSink(EventSink* sink, int flag) = 0;
  virtual int RemoveEventSink(EventSink* sink) = 0;

 protected:
  ~EventSource() = default;
};

// A part of a control that UIStyleManager styles. The module only hands it back to the host
// and calls nothing on it, so it declares no operation: its layout is the host's.
class StylePart {
 protected:
  StylePart() = default;
  ~StylePart() = default;
};

// The part of a control that draws its text: SetFont, then SetColor, and no other slot. Its
// style-part base is empty, so the text part and its style part are one address.
class TextPart : public StylePart {
 public:
  virtual void SetFont(platform::GdiHandle font, int redraw) = 0;
  virtual void SetColor(int colorNumber, std::uint32_t colorRef, int redraw) = 0;

 protected:
  ~TextPart() = default;
};

class Control {
 public:
  virtual int CreateChild(std::uint32_t style, Control* parent, int controlId,
                          const Rect* rect) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual platform::WindowHandle GetHwnd() = 0;
  virtual void SetButtonOption(int value) = 0;  // button set-up with 0
  virtual void SetText(const char16_t* text) = 0;
  // Writes the text, NUL-terminated, within `capacity` units.
  virtual int GetText(char16_t* buffer, int capacity) = 0;
  virtual void SetLabelOptions(int a, int b) = 0;  // label set-up (15, 0)
  virtual void SetButtonMode(int value) = 0;       // button set-up with 1
  // Makes the window and runs a modal loop; returns the code given to EndModal.
  virtual int DoModal(std::uint32_t style, const Rect* rect, platform::WindowHandle owner,
                      int flag) = 0;
  virtual void SetDialogOptions(int a, int b, int c) = 0;  // dialog set-up (1, 0, 0)
  virtual void SetIcon(platform::GdiHandle image) = 0;
  virtual void SetTitle(const char16_t* text) = 0;
  virtual void EndModal(int code) = 0;
  virtual void Raise() = 0;  // dialog raise, right after Show when shown again

  virtual EventSource* GetEventSource() = 0;
  virtual TextPart* GetTextPart() = 0;
  // The style part of that kind (1 or 2), or null when the control has none.
  virtual StylePart* GetStylePart(int kind) = 0;

 protected:
  ~Control() = default;
};

}  // namespace durvex::host
