#include "hostsim/ui/controls.h"
#include "hostsim/core/exact_text.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "hostsim/core/catalog.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "hostsim/events/event_hub.h"
#include "hostsim/resources/localized_text.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {

using durvex::host::EventSink;
using durvex::host::IButtonEventSink;
using durvex::host::IWindowEventSink;
using durvex::host::Rect;
using durvex::platform::GdiHandle;
using durvex::platform::WindowHandle;

using durvex::support::View;

namespace {

// Every live part in the process, by the style-part pointer that its control hands out. Kept
// outside any host, so that a part can tell it is gone even while its host goes.
std::map<const durvex::host::StylePart*, const SimPart*>& LiveParts() {
  // Built on first use, so that it exists before the first part enlists, whatever the order in
  // which statics are set up.
  static std::map<const durvex::host::StylePart*, const SimPart*> parts;
  return parts;
}

// Raised before it is taken, so the first part gets 1 and 0 belongs to no part.
std::uint64_t nextPartSerial = 0;

std::string Hex(std::uint32_t value) {
  // The longest result, "0xFFFFFFFF", takes 10 characters and a terminator.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string ShowRect(const Rect* rect) {
  if (rect == nullptr) return "null";
  return "{" + std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", " +
         std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + "}";
}

const char* SinkKind(ControlKind kind) {
  switch (kind) {
    case ControlKind::kDialog:
      return "WindowSink";
    case ControlKind::kButton:
      return "ButtonSink";
    default:
      return "Sink";
  }
}

}  // namespace

SimPart::SimPart(SimControl& control, const char* suffix)
    : control_(control), suffix_(suffix), serial_(++nextPartSerial) {}

SimPart::~SimPart() {
  Withdraw();
}

// Runs twice for a control that is given back and then destroyed; the cleared face makes the
// second call do nothing.
void SimPart::Withdraw() {
  if (face_ != nullptr) LiveParts().erase(face_);
  face_ = nullptr;
}

// Called from the derived constructors, because the key is the part's StylePart base, which
// SimPart itself cannot convert to.
void SimPart::Enlist(const durvex::host::StylePart* face) {
  face_ = face;
  LiveParts()[face] = this;
}

std::string SimPart::Name() const {
  return control_.Name() + "." + suffix_;
}

// The pointer is only compared with the keys, never read through, so a part that is gone may be
// asked about.
const SimPart* SimPart::Find(const durvex::host::StylePart* part) {
  auto found = LiveParts().find(part);
  return found != LiveParts().end() ? found->second : nullptr;
}

SimTextPart::SimTextPart(SimControl& control) : SimPart(control, "text") {
  Enlist(this);
}

void SimTextPart::SetFont(GdiHandle font, int redraw) {
  SimControl& owner = control();
  owner.host().accounting().Used(owner.Interface(), "TextPart.SetFont");
  owner.host().recorder().Record(Name() + ".SetFont(" + owner.host().desktop().GdiName(font) +
                                 ", " + std::to_string(redraw) + ")");
}

void SimTextPart::SetColor(int colorNumber, std::uint32_t colorRef, int redraw) {
  control().host().accounting().Used(control().Interface(), "TextPart.SetColor");
  control().host().recorder().Record(Name() + ".SetColor(" + std::to_string(colorNumber) + ", " +
                                     Hex(colorRef) + ", " + std::to_string(redraw) + ")");
}

SimStylePart::SimStylePart(SimControl& control, const char* suffix) : SimPart(control, suffix) {
  Enlist(this);
}

int SimEventSource::AddEventSink(EventSink* sink, int flag) {
  Recorder& recorder = control_.host_.recorder();
  recorder.Name(sink, SinkKind(control_.kind_));
  control_.Record(recorder.Call("AddEventSink", static_cast<const void*>(sink), flag));
  auto& sinks = control_.sinks_;
  // A sink is attached once at most, so one event does not reach it twice. Null and a repeated
  // sink are recorded and answered with 0.
  if (sink == nullptr || std::ranges::find(sinks, sink) != sinks.end()) return 0;
  sinks.push_back(sink);
  return 1;
}

int SimEventSource::RemoveEventSink(EventSink* sink) {
  Recorder& recorder = control_.host_.recorder();
  recorder.Name(sink, SinkKind(control_.kind_));
  control_.Record(recorder.Call("RemoveEventSink", static_cast<const void*>(sink)));
  auto& sinks = control_.sinks_;
  auto found = std::ranges::find(sinks, sink);
  if (found == sinks.end()) return 0;
  sinks.erase(found);
  return 1;
}

// The parts receive the control while it is still being built. Their constructors may only keep
// the reference and enlist; calling into the control there would meet members not yet made.
SimControl::SimControl(Host& host, ControlKind kind)
    : host_(host),
      kind_(kind),
      events_(*this),
      textPart_(*this),
      kind1Part_(*this, "kind1"),
      kind2Part_(*this, "kind2") {}

std::string SimControl::Name() {
  return host_.recorder().Name(Interface());
}

void SimControl::Record(const std::string& operation) {
  host_.accounting().Used(Interface(), "Control." + operation);
  host_.recorder().Record(Name() + "." + operation);
}

// The parts leave the list here and not just in their destructors, so that Find gives null as soon
// as the control is given back, even if the object still exists.
void SimControl::GivenBack() {
  textPart_.Withdraw();
  kind1Part_.Withdraw();
  kind2Part_.Withdraw();
}

durvex::host::StylePart* SimControl::GetStylePart(int kind) {
  // The dialog window has both kinds, a button the second only.
  if (kind == 1 && kind_ == ControlKind::kDialog) return &kind1Part_;
  if (kind == 2 && (kind_ == ControlKind::kDialog || kind_ == ControlKind::kButton)) {
    return &kind2Part_;
  }
  return nullptr;
}

int SimControl::CreateChild(std::uint32_t style, durvex::host::Control* parent, int controlId,
                            const Rect* rect) {
  Recorder& recorder = host_.recorder();
  Record(recorder.Call("CreateChild", Hex(style), static_cast<const void*>(parent), controlId,
                       ShowRect(rect)));
  const bool counted = host_.faults().Countdown("Control.CreateChild");
  auto* parentControl = dynamic_cast<SimControl*>(host_.accounting().Find(parent));
  // Checked before anything changes, so a failed call leaves both parent and child as they were. A
  // control gets a window once: hasWindow_ is never cleared.
  if (counted || parentControl == nullptr || !parentControl->hasWindow_ || hasWindow_) return 0;
  parentControl->children_.push_back(this);
  hasWindow_ = true;
  visible_ = (style & 0x10000000) != 0;  // WS_VISIBLE
  controlId_ = controlId;
  // Children and dialogs draw on the same counter: if a dialog took 0x20010, its first child gets
  // 0x20020.
  hwnd_ = host_.state<UiState>().lastWindow += 0x10;
  return 1;
}

void SimControl::Show() {
  Record("Show()");
  visible_ = true;
}

void SimControl::Hide() {
  Record("Hide()");
  visible_ = false;
}

WindowHandle SimControl::GetHwnd() {
  Record("GetHwnd() -> " + std::to_string(hwnd_));
  return hwnd_;
}

void SimControl::SetButtonOption(int value) {
  Record(host_.recorder().Call("SetButtonOption", value));
}

void SimControl::SetText(const char16_t* text) {
  Record(host_.recorder().Call("SetText", text));
  text_ = std::u16string(View(text));
}

int SimControl::GetText(char16_t* buffer, int capacity) {
  // Copied before recording, because the record shows the units that reached the buffer: "abcdef"
  // with a capacity of 4 gives "abc" and 3.
  const int written = PutText(text_, buffer, capacity);
  Record(host_.recorder().Call("GetText", capacity) + " -> " +
         host_.recorder().Show(std::u16string_view(text_).substr(0, written)));
  return written;
}

void SimControl::SetLabelOptions(int a, int b) {
  Record(host_.recorder().Call("SetLabelOptions", a, b));
}

void SimControl::SetButtonMode(int value) {
  Record(host_.recorder().Call("SetButtonMode", value));
}

void SimControl::SetDialogOptions(int a, int b, int c) {
  Record(host_.recorder().Call("SetDialogOptions", a, b, c));
}

void SimControl::SetIcon(GdiHandle image) {
  Record("SetIcon(" + host_.desktop().GdiName(image) + ")");
}

void SimControl::SetTitle(const char16_t* text) {
  Record(host_.recorder().Call("SetTitle", text));
  title_ = std::u16string(View(text));
}

void SimControl::EndModal(int code) {
  Record(host_.recorder().Call("EndModal", code));
  // Outside DoModal there is no loop to end. Within it, the action being played still finishes,
  // and a second accepted code before the loop's next test replaces the first.
  if (!modal_ || host_.state<UiState>().ignoredEndCodes.contains(code)) return;
  ended_ = true;
  endCode_ = code;
}

void SimControl::Raise() {
  Record("Raise()");
}

std::vector<SimControl*> SimControl::Children() {
  std::vector<SimControl*> out;
  // Children are kept as handed over and looked up anew each time, so one that was given back is
  // skipped instead of followed.
  for (durvex::host::Control* child : children_) {
    if (auto* control = dynamic_cast<SimControl*>(host_.accounting().Find(child))) {
      out.push_back(control);
    }
  }
  return out;
}

SimControl* SimControl::Child(int controlId) {
  for (SimControl* child : Children()) {
    if (child->controlId_ == controlId) return child;
  }
  return nullptr;
}

int SimControl::DoModal(std::uint32_t style, const Rect* rect, WindowHandle owner, int flag) {
  Recorder& recorder = host_.recorder();
  Record(recorder.Call("DoModal", Hex(style), ShowRect(rect), owner, flag));
  if (kind_ != ControlKind::kDialog || modal_ || hasWindow_) return 0;
  hasWindow_ = true;
  visible_ = true;
  hwnd_ = host_.state<UiState>().lastWindow += 0x10;
  modal_ = true;
  ended_ = false;
  endCode_ = 0;

  for (EventSink* sink : std::vector<EventSink*>(sinks_)) {
    // On a dialog window the host takes every sink for a window sink.
    static_cast<IWindowEventSink*>(sink)->OnWindowCreated(0);
  }
  ModalRun run{title_, PathBoxText(), 0, u"", false};
  UiState& ui = host_.state<UiState>();
  if (ui.beforeRun) ui.beforeRun(ui.runs.size());
  while (!ended_) {
    if (ui.actions.empty()) {
      run.ranOut = true;
      Play(UserAction::Close(0));
      break;
    }
    const UserAction action = std::move(ui.actions.front());
    ui.actions.pop_front();
    Play(action);
  }
  modal_ = false;
  visible_ = false;
  run.code = endCode_;
  run.pathBoxEnd = PathBoxText();
  Record("DoModal -> " + std::to_string(endCode_));
  host_.events().Publish(kDialogEvent.New()
                             .With(kDialogEvent["title"], ExactUtf8(run.title))
                             .With(kDialogEvent["pathbox"], ExactUtf8(run.pathBox))
                             .With(kDialogEvent["code"], std::int64_t{run.code})
                             .With(kDialogEvent["pathbox_end"], ExactUtf8(run.pathBoxEnd))
                             .With(kDialogEvent["ran_out"], run.ranOut));
  host_.state<UiState>().runs.push_back(std::move(run));
  return endCode_;
}

std::u16string SimControl::PathBoxText() {
  for (SimControl* child : Children()) {
    if (child->kind_ == ControlKind::kEditBox) return child->text_;
  }
  return u"";
}

void SimControl::Play(const UserAction& action) {
  Recorder& recorder = host_.recorder();
  switch (action.kind) {
    case UserAction::Kind::kClick:
      recorder.Record(recorder.Call("User.Click", action.value));
      Click(action.value, action.value);
      break;
    case UserAction::Kind::kRawClick:
      recorder.Record(recorder.Call("User.RawClick", action.value, action.reportedId));
      Click(action.value, action.reportedId);
      break;
    case UserAction::Kind::kPick:
      host_.desktop().pickerAnswers.push_back(action.answer);
      break;
    case UserAction::Kind::kSetText:
      recorder.Record(recorder.Call("User.SetText", action.value, action.text));
      // Sets the text directly, so the transcript shows the user's edit and no SetText by the
      // module. An id without a child changes nothing.
      if (SimControl* child = Child(action.value)) child->text_ = action.text;
      break;
    case UserAction::Kind::kHide:
      if (auto* hub = host_.GlobalService<SimEventHub>(kEventHubService)) hub->NotifyHide();
      break;
    case UserAction::Kind::kShow:
      if (auto* hub = host_.GlobalService<SimEventHub>(kEventHubService)) hub->NotifyShow();
      break;
    case UserAction::Kind::kClose:
      recorder.Record(recorder.Call("User.Close", action.value));
      // Does not consult ignoredEndCodes, so a close by the user ends the dialog even with a code
      // that EndModal would ignore.
      ended_ = true;
      endCode_ = action.value;
      break;
  }
}

// The two ids differ only for a raw click: with 3 and 99, the sinks of button 3 are told 99. An id
// that belongs to another kind of control tells nobody.
void SimControl::Click(int buttonId, int reportedId) {
  SimControl* button = Child(buttonId);
  if (button == nullptr || button->kind_ != ControlKind::kButton) return;
  for (EventSink* sink : std::vector<EventSink*>(button->sinks_)) {
    // On a button the host takes every sink for a button sink.
    static_cast<IButtonEventSink*>(sink)->OnClick(static_cast<std::uint32_t>(reportedId));
  }
}

static Registration registration([] {
  struct Row {
    std::uint32_t id;
    const char* name;
    ControlKind kind;
  };
  for (const Row& row :
       {Row{durvex::host::kDialogWindowClass, "DialogWindow", ControlKind::kDialog},
        Row{durvex::host::kStaticTextClass, "StaticText", ControlKind::kStaticText},
        Row{durvex::host::kEditBoxClass, "EditBox", ControlKind::kEditBox},
        Row{durvex::host::kButtonClass, "Button", ControlKind::kButton}}) {
    // Copied for the lambda to hold by value, as the rows are gone when it is called to make a
    // control.
    const ControlKind kind = row.kind;
    RegisterObjectClass(u"Trovane.dll", row.id, row.name, [kind](Host& host, void*) {
      return std::make_unique<SimControl>(host, kind);
    });
  }
});

}  // namespace hostsim
