// The common-UI module's controls ("Trovane.dll", made by the UIFactory): dialog window, static
// text, edit box and button, each with its event source, text part and style parts. A dialog
// window's DoModal makes its window, tells the attached window sinks, then plays the user's
// scripted actions until the dialog is ended.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/ui.h"
#include "hostsim/core/host_object.h"
#include "hostsim/desktop/desktop.h"

namespace hostsim {

class Host;
class SimControl;

// The download-directory dialog's buttons, by the control ids a user finds them under.
inline constexpr int kStartButtonId = 3;
inline constexpr int kCancelButtonId = 4;
inline constexpr int kBrowseButtonId = 5;

// What the user does while a dialog runs.
struct UserAction {
  enum class Kind { kClick, kRawClick, kPick, kSetText, kHide, kShow, kClose };
  Kind kind = Kind::kClose;
  int value = 0;        // kClick, kRawClick, kSetText: the control id; kClose: the end code
  PickerAnswer answer;  // kPick
  std::u16string text;  // kSetText
  int reportedId = 0;   // kRawClick: the id that the button's sinks are told

  // Clicks the button with that control id; when the dialog has no such button, nothing
  // happens.
  static UserAction Click(int controlId) { return {Kind::kClick, controlId, {}, u"", 0}; }
  // The button with id `buttonId` tells its sinks `reportedId` instead of its own id: a click
  // as from a control that the module does not know, for the tests that need one.
  static UserAction RawClick(int buttonId, int reportedId) {
    return {Kind::kRawClick, buttonId, {}, u"", reportedId};
  }
  // Answers the next folder picker (the picker that a following click opens).
  static UserAction Pick(PickerAnswer answer) {
    return {Kind::kPick, 0, std::move(answer), u"", 0};
  }
  static UserAction PickPath(std::u16string path, std::u16string displayName = u"") {
    return Pick({PickerAnswer::Kind::kPath, std::move(path), std::move(displayName)});
  }
  static UserAction PickNoPath(std::u16string displayName = u"") {
    return Pick({PickerAnswer::Kind::kNoPath, u"", std::move(displayName)});
  }
  static UserAction PickCancel() { return Pick({}); }
  // The text of the child with that control id changes (the host or the user edits it).
  static UserAction SetText(int controlId, std::u16string text) {
    return {Kind::kSetText, controlId, {}, std::move(text), 0};
  }
  // The host asks the module to hide its windows, or to show them again.
  static UserAction Hide() { return {Kind::kHide, 0, {}, u"", 0}; }
  static UserAction Show() { return {Kind::kShow, 0, {}, u"", 0}; }
  // The user closes the dialog window otherwise than through the module: DoModal returns `code`.
  static UserAction Close(int code) { return {Kind::kClose, code, {}, u"", 0}; }
};

// One DoModal as the user saw it.
struct ModalRun {
  std::u16string title;
  std::u16string pathBox;     // the first edit box's text once the window was created
  int code;                   // what DoModal returned
  std::u16string pathBoxEnd;  // that edit box's text when DoModal returned
  bool ranOut = false;        // closed with 0 because no action was left
};

struct UiState {
  // Played by the dialogs' DoModal, in order; a dialog still open when they run out is closed
  // by the user with end code 0.
  std::deque<UserAction> actions;
  // Told as each DoModal begins, with its number (0, 1, ...), before any action plays: a script
  // can queue that dialog's own actions here.
  std::function<void(std::size_t run)> beforeRun;
  std::vector<ModalRun> runs;
  // EndModal with one of these codes is recorded and ends nothing: a host that ignores it.
  std::set<int> ignoredEndCodes;
  // The last window handle given to a control of this host: 0x20010, 0x20020, ...
  durvex::platform::WindowHandle lastWindow = 0x20000;
};

enum class ControlKind { kDialog, kStaticText, kEditBox, kButton };

// A part of a control: its name for the transcript is the control's and a suffix.
class SimPart {
 public:
  SimPart(SimControl& control, const char* suffix);
  ~SimPart();
  SimPart(const SimPart&) = delete;
  SimPart& operator=(const SimPart&) = delete;

  std::string Name() const;
  SimControl& control() const { return control_; }
  // Told apart from an earlier part at the same address.
  std::uint64_t serial() const { return serial_; }

  // The live part behind a style part that a control handed out, or null.
  static const SimPart* Find(const durvex::host::StylePart* part);
  // Its control was given back: the part is no longer found.
  void Withdraw();

 protected:
  void Enlist(const durvex::host::StylePart* face);

 private:
  SimControl& control_;
  const char* suffix_;
  std::uint64_t serial_;
  const durvex::host::StylePart* face_ = nullptr;
};

class SimTextPart final : public durvex::host::TextPart, public SimPart {
 public:
  explicit SimTextPart(SimControl& control);
  void SetFont(durvex::platform::GdiHandle font, int redraw) override;
  void SetColor(int colorNumber, std::uint32_t colorRef, int redraw) override;
};

class SimStylePart final : public durvex::host::StylePart, public SimPart {
 public:
  SimStylePart(SimControl& control, const char* suffix);
};

class SimEventSource final : public durvex::host::EventSource {
 public:
  explicit SimEventSource(SimControl& control) : control_(control) {}
  int AddEventSink(durvex::host::EventSink* sink, int flag) override;
  int RemoveEventSink(durvex::host::EventSink* sink) override;

 private:
  SimControl& control_;
};

class SimControl final : public HostObjectOf<durvex::host::Control> {
 public:
  SimControl(Host& host, ControlKind kind);

  int CreateChild(std::uint32_t style, durvex::host::Control* parent, int controlId,
                  const durvex::host::Rect* rect) override;
  void Show() override;
  void Hide() override;
  durvex::platform::WindowHandle GetHwnd() override;
  void SetButtonOption(int value) override;
  void SetText(const char16_t* text) override;
  int GetText(char16_t* buffer, int capacity) override;
  void SetLabelOptions(int a, int b) override;
  void SetButtonMode(int value) override;
  int DoModal(std::uint32_t style, const durvex::host::Rect* rect,
              durvex::platform::WindowHandle owner, int flag) override;
  void SetDialogOptions(int a, int b, int c) override;
  void SetIcon(durvex::platform::GdiHandle image) override;
  void SetTitle(const char16_t* text) override;
  void EndModal(int code) override;
  void Raise() override;

  durvex::host::EventSource* GetEventSource() override { return &events_; }
  durvex::host::TextPart* GetTextPart() override { return &textPart_; }
  durvex::host::StylePart* GetStylePart(int kind) override;

  // What the control holds now.
  ControlKind kind() const { return kind_; }
  bool hasWindow() const { return hasWindow_; }
  bool visible() const { return visible_; }
  int controlId() const { return controlId_; }
  const std::u16string& text() const { return text_; }
  const std::vector<durvex::host::EventSink*>& sinks() const { return sinks_; }

  std::string Name();
  Host& host() { return host_; }
  void GivenBack() override;

 private:
  friend class SimEventSource;
  friend class SimTextPart;

  void Record(const std::string& operation);
  // The live children that were made with this control as their parent.
  std::vector<SimControl*> Children();
  SimControl* Child(int controlId);
  void Play(const UserAction& action);
  // The first edit box's text: the path box of the download-directory dialog.
  std::u16string PathBoxText();
  // The button with id `buttonId` tells its sinks `reportedId`.
  void Click(int buttonId, int reportedId);

  Host& host_;
  ControlKind kind_;
  SimEventSource events_;
  SimTextPart textPart_;
  SimStylePart kind1Part_;
  SimStylePart kind2Part_;
  std::vector<durvex::host::EventSink*> sinks_;
  std::vector<durvex::host::Control*> children_;  // as handed to CreateChild; may be gone
  bool hasWindow_ = false;
  bool visible_ = false;
  int controlId_ = 0;
  durvex::platform::WindowHandle hwnd_ = 0;
  std::u16string text_;  // SetText's text; the title of a dialog window is `title_`
  std::u16string title_;
  bool modal_ = false;  // inside DoModal
  bool ended_ = false;  // EndModal (or the user) ended the modal loop
  int endCode_ = 0;
};

}  // namespace hostsim
