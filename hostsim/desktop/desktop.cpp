#include "hostsim/desktop/desktop.h"
#include "hostsim/core/exact_text.h"

#include <algorithm>

#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {

using durvex::platform::GdiHandle;
using durvex::platform::WindowHandle;
using durvex::support::View;

namespace {

// Writes `text` into a 260-unit buffer, cut and terminated.
void Put260(char16_t* out, const std::u16string& text) {
  // A null buffer is skipped. A text of 300 units keeps its first 259, with the terminator in the
  // last place; an empty text gives just the terminator.
  if (out == nullptr) return;
  const std::size_t n = std::min<std::size_t>(text.size(), 259);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

}  // namespace

Desktop::~Desktop() = default;

WindowHandle Desktop::AddWindow(std::u16string caption) {
  // The first window gets 0x10000 and a second caption 0x10010. No handle is 0, which FindWindow
  // needs for "not found".
  const WindowHandle handle = 0x10000 + windows_.size() * 0x10;
  windows_[std::move(caption)] = handle;
  return handle;
}

int Desktop::ShowState(WindowHandle window) const {
  auto found = showStates_.find(window);
  // -1 means that ShowWindow was not called for this window; 0 would be a real command, the one
  // that hides it.
  return found == showStates_.end() ? -1 : found->second;
}

GdiHandle Desktop::NewGdiObject(std::string kind) {
  const GdiHandle handle = nextHandle_++;
  // The count per kind does not go down on deletion, so a name is not used twice: after "font@1"
  // is deleted the next font is "font@2". `kind` and `name` are moved from only in the last step,
  // after their other uses.
  std::string name = kind + "@" + std::to_string(++gdiCounts_[kind]);
  // gdiNames_ keeps the name after deletion, while gdi_ holds live objects only. A second
  // DeleteObject can therefore still be shown by name.
  gdiNames_[handle] = name;
  gdi_[handle] = GdiObject{std::move(kind), std::move(name)};
  return handle;
}

std::size_t Desktop::LiveGdiObjects(const std::string& kind) const {
  return static_cast<std::size_t>(std::count_if(
      gdi_.begin(), gdi_.end(), [&](const auto& entry) { return entry.second.kind == kind; }));
}

std::string Desktop::GdiName(GdiHandle handle) const {
  if (handle == 0) return "0";
  auto found = gdiNames_.find(handle);
  return found != gdiNames_.end() ? found->second : std::to_string(handle);
}

std::vector<std::string> Desktop::Problems(bool atEnd) const {
  std::vector<std::string> out = problems_;
  // Before the end a live object is no problem, since the module may still delete it; wrong
  // deletions are reported at any time.
  if (!atEnd) return out;
  for (const auto& [handle, object] : gdi_)
    out.push_back("leaked GDI " + object.name);
  return out;
}

void Desktop::DebugOutput(const char16_t* text) {
  debugLines_.emplace_back(View(text));
  host_.events().Publish(
      kDebugEvent.New().With(kDebugEvent["text"], hostsim::ExactUtf8(View(text))));
  host_.recorder().Record(host_.recorder().Call("Debugger.Output", text));
}

void Desktop::ShellOpened(const char16_t* file, const char16_t* parameters) {
  host_.recorder().Record(host_.recorder().Call("Shell.Open", file, parameters));
  host_.events().Publish(kLaunchEvent.New()
                             .With(kLaunchEvent["file"], hostsim::ExactUtf8(View(file)))
                             .With(kLaunchEvent["params"], hostsim::ExactUtf8(View(parameters))));
}

namespace {

// The shell's error codes in words, for the lobby's line about a game that did not start.
const char* ShellErrorText(std::uint32_t code) {
  switch (code) {
    case durvex::platform::kShellFileNotFound:
      return "no such file";
    case durvex::platform::kShellPathNotFound:
      return "no such folder";
    case durvex::platform::kShellAccessDenied:
      return "access denied (is the file executable?)";
    case durvex::platform::kShellOutOfMemory:
      return "out of memory or resources";
    case durvex::platform::kShellBadFormat:
      return "not a program that this system can run";
    default:
      return "nothing could run it";
  }
}

}  // namespace

void Desktop::ShellOpenFailed(const char16_t* file, std::uint32_t code) {
  host_.recorder().Record(host_.recorder().Call("Shell.OpenFailed", file, code));
  host_.events().Publish(kLaunchFailedEvent.New()
                             .With(kLaunchFailedEvent["file"], hostsim::ExactUtf8(View(file)))
                             .With(kLaunchFailedEvent["error"], std::int64_t{code})
                             .With(kLaunchFailedEvent["reason"], ShellErrorText(code)));
}

int Desktop::BrowseForFolder(std::uintptr_t owner, const char16_t* title, char16_t* displayName,
                             char16_t* path) {
  PickerAnswer answer;
  if (!pickerAnswers.empty()) {
    answer = pickerAnswers.front();
    pickerAnswers.pop_front();
  }
  static constexpr const char* kShown[] = {"cancel", "path", "nopath"};
  host_.recorder().Record(host_.recorder().Call("Desktop.BrowseForFolder", owner, title) + " -> " +
                          kShown[static_cast<int>(answer.kind)]);
  host_.events().Publish(
      kPickerEvent.New().With(kPickerEvent["answer"], answer.kind == PickerAnswer::Kind::kPath
                                                          ? hostsim::ExactUtf8(answer.path)
                                                          : kShown[static_cast<int>(answer.kind)]));
  switch (answer.kind) {
    case PickerAnswer::Kind::kCancel:
      return 0;
    case PickerAnswer::Kind::kPath:
      Put260(displayName, answer.displayName);
      // A path that does not fit is no path: never a cut one, which would name another folder.
      if (answer.path.size() >= 260) return 2;
      Put260(path, answer.path);
      return 1;
    case PickerAnswer::Kind::kNoPath:
      Put260(displayName, answer.displayName);
      return 2;
  }
  return 0;
}

std::uintptr_t Desktop::FindWindow(const char16_t* caption) {
  // The whole caption must match. The transcript shows the handle in decimal, so 0x10000 appears
  // as 65536.
  auto found = windows_.find(std::u16string(View(caption)));
  const WindowHandle handle = found == windows_.end() ? 0 : found->second;
  host_.recorder().Record(host_.recorder().Call("Desktop.FindWindow", caption) + " -> " +
                          std::to_string(handle));
  return handle;
}

void Desktop::ShowWindow(std::uintptr_t window, int command) {
  // Only the last command is kept, for ShowState to return; the handle need not be one from
  // AddWindow.
  showStates_[window] = command;
  host_.recorder().Record(host_.recorder().Call("Desktop.ShowWindow", window, command));
}

void Desktop::BringWindowToTop(std::uintptr_t window) {
  host_.recorder().Record(host_.recorder().Call("Desktop.BringWindowToTop", window));
}

std::uintptr_t Desktop::CreateFont(const durvex::platform::FontAttributes& attributes) {
  const GdiHandle font = NewGdiObject("font");
  const durvex::platform::FontAttributes& a = attributes;
  fonts_.push_back(Font{font, a, std::u16string(View(a.faceName))});
  // The face name belongs to the caller and may not outlive the call. Font has its own copy of the
  // text, so the pointer in the stored attributes is cleared. `a` still refers to the caller's
  // attributes, which is why the record below can show the name.
  fonts_.back().attributes.faceName = nullptr;
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Call("Gdi.CreateFont", a.height, a.width, a.escapement, a.orientation,
                                a.weight, a.italic, a.underline, a.strikeOut, a.charSet,
                                a.outPrecision, a.clipPrecision, a.quality, a.pitchAndFamily,
                                a.faceName) +
                  " -> " + GdiName(font));
  return font;
}

void Desktop::DeleteObject(std::uintptr_t object) {
  auto found = gdi_.find(object);
  host_.recorder().Record("Gdi.DeleteObject(" + GdiName(object) + ")");
  // The call is recorded even when the handle is not live. Deleting a handle twice, or deleting 0,
  // adds a problem and changes nothing else.
  if (found == gdi_.end()) {
    problems_.push_back("DeleteObject of an unknown GDI handle " + std::to_string(object));
    return;
  }
  gdi_.erase(found);
}

namespace {

// The argument `index` of `call` in its own type.
template <class T>
const T& Argument(const DurvexPlatformCall& call, unsigned index) {
  return *static_cast<const T*>(call.argumentData[index]);
}

bool Is(const DurvexPlatformCall& call, std::u16string_view name) {
  return call.operation != nullptr && View(call.operation) == name;
}

// A shell open as the observed module hands it over: its file and parameters in their own types.
bool IsShellOpen(const DurvexPlatformCall& call) {
  return Is(call, u"shellOpen") && call.argumentCount == 2 && call.argumentData != nullptr;
}

// The code that a call returned, from its result's decimal value ("0", "31").
std::uint32_t ReturnedCode(const DurvexPlatformResult& result) {
  std::uint32_t code = 0;
  for (const char16_t* c = result.value; c != nullptr && *c >= u'0' && *c <= u'9'; ++c)
    code = code * 10 + static_cast<std::uint32_t>(*c - u'0');
  return code;
}

}  // namespace

void Desktop::Runs(const DurvexPlatformCall& call) {
  if (!IsShellOpen(call)) return;
  const char16_t* parameters = Argument<const char16_t*>(call, 1);
  ShellOpened(Argument<const char16_t*>(call, 0), parameters != nullptr ? parameters : u"");
}

void Desktop::Ran(const DurvexPlatformCall& call, const DurvexPlatformResult& result) {
  if (!IsShellOpen(call)) return;
  const std::uint32_t code = ReturnedCode(result);
  if (code != durvex::platform::kShellStarted)
    ShellOpenFailed(Argument<const char16_t*>(call, 0), code);
}

bool Desktop::Answers(const DurvexPlatformCall& call) const {
  if ((call.flags & DURVEX_PLATFORM_ANSWERABLE) == 0 || call.argumentData == nullptr) return false;
  if (Is(call, u"pathFromFolderItem") || Is(call, u"freeFolderItem")) {
    const auto item = reinterpret_cast<std::uintptr_t>(Argument<void*>(call, 0));
    return picked_.contains(item);
  }
  return true;
}

void Desktop::Answer(const DurvexPlatformCall& call, DurvexPlatformReply& reply) {
  reply = DurvexPlatformReply{};
  if (Is(call, u"debugOutput")) {
    DebugOutput(Argument<const char16_t*>(call, 0));
  } else if (Is(call, u"browseForFolder")) {
    char16_t name[260] = {};
    char16_t path[260] = {};
    const int answer = BrowseForFolder(Argument<WindowHandle>(call, 0),
                                       Argument<const char16_t*>(call, 1), name, path);
    if (answer == 0) return;
    reply.value = nextItem_ += 0x10;
    picked_[reply.value] = PickedItem{answer == 1, path};
    written_ = name;
    reply.written = written_.c_str();
  } else if (Is(call, u"pathFromFolderItem")) {
    const PickedItem& item = picked_.at(reinterpret_cast<std::uintptr_t>(Argument<void*>(call, 0)));
    if (!item.hasPath) return;
    reply.value = 1;
    written_ = item.path;
    reply.written = written_.c_str();
  } else if (Is(call, u"freeFolderItem")) {
    picked_.erase(reinterpret_cast<std::uintptr_t>(Argument<void*>(call, 0)));
  } else if (Is(call, u"findWindowByCaption")) {
    reply.value = FindWindow(Argument<const char16_t*>(call, 0));
  } else if (Is(call, u"showWindow")) {
    ShowWindow(Argument<WindowHandle>(call, 0), Argument<int>(call, 1));
  } else if (Is(call, u"bringWindowToTop")) {
    BringWindowToTop(Argument<WindowHandle>(call, 0));
  } else if (Is(call, u"makeFont")) {
    const auto& a = Argument<DurvexFontAttributes>(call, 0);
    reply.value = CreateFont(durvex::platform::FontAttributes{
        a.height, a.width, a.escapement, a.orientation, a.weight, a.italic, a.underline,
        a.strikeOut, a.charSet, a.outPrecision, a.clipPrecision, a.quality, a.pitchAndFamily,
        a.faceName});
  } else if (Is(call, u"deleteGdiObject")) {
    DeleteObject(Argument<GdiHandle>(call, 0));
  }
}

namespace {

// Called from the module through a C interface: nothing may escape.
int AnswerWhereTheDesktopCan(void*, const DurvexPlatformCall* call) noexcept {
  try {
    Host* host = Host::Current();
    if (host == nullptr) return DURVEX_PLATFORM_RUN;
    if (host->desktop().Answers(*call)) return DURVEX_PLATFORM_ANSWER;
    host->desktop().Runs(*call);
  } catch (...) {
  }
  return DURVEX_PLATFORM_RUN;
}

void TellTheDesktop(void*, const DurvexPlatformCall* call,
                    const DurvexPlatformResult* result) noexcept {
  try {
    if (Host* host = Host::Current()) host->desktop().Ran(*call, *result);
  } catch (...) {
  }
}

void AnswerFromTheDesktop(void*, const DurvexPlatformCall* call,
                          DurvexPlatformReply* reply) noexcept {
  try {
    if (Host* host = Host::Current()) host->desktop().Answer(*call, *reply);
  } catch (...) {
    *reply = DurvexPlatformReply{};
  }
}

}  // namespace

const DurvexPlatformObserver* DesktopObserver() {
  static const DurvexPlatformObserver observer = [] {
    DurvexPlatformObserver made{};
    made.before = &AnswerWhereTheDesktopCan;
    made.after = &TellTheDesktop;
    made.answer = &AnswerFromTheDesktop;
    return made;
  }();
  return &observer;
}

}  // namespace hostsim
