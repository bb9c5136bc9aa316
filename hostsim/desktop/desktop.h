// The stand-in desktop of the host process: debugger output, the folder picker's scripted
// answers, top-level windows found by caption, and the GDI objects that live. The module's
// operations reach it through the observed module's observer (platform/observer.h), which lets
// the desktop answer them in place of the system.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/observer.h"
#include "platform/platform.h"

namespace hostsim {

class Host;

// What the user does in the next folder picker.
struct PickerAnswer {
  enum class Kind { kCancel, kPath, kNoPath } kind = Kind::kCancel;
  // kPath: the chosen folder's file-system path. One of 260 units or more has no path that
  // fits, and is answered as an item without one.
  std::u16string path;
  std::u16string displayName;  // the chosen item's display name
};

class Desktop {
 public:
  explicit Desktop(Host& host) : host_(host) {}
  ~Desktop();

  // Debugger output, in order.
  const std::vector<std::u16string>& debugLines() const { return debugLines_; }

  // The picker answers queued for the next pickers; a picker with none queued is cancelled.
  std::deque<PickerAnswer> pickerAnswers;

  // A top-level window with that caption; returns its handle.
  durvex::platform::WindowHandle AddWindow(std::u16string caption);
  // The last ShowWindow command for a window, or -1.
  int ShowState(durvex::platform::WindowHandle window) const;

  // A new GDI object (a font, an image), live until deleted. It is named by its kind and
  // number of that kind ("font@1").
  durvex::platform::GdiHandle NewGdiObject(std::string kind);
  std::size_t LiveGdiObjects() const { return gdi_.size(); }
  // Live objects of that kind ("font").
  std::size_t LiveGdiObjects(const std::string& kind) const;
  // The name of a GDI object made here, "0" for none, the number for any other handle.
  std::string GdiName(durvex::platform::GdiHandle handle) const;

  // A font as the module asked for it.
  struct Font {
    durvex::platform::GdiHandle handle;
    durvex::platform::FontAttributes attributes;  // with a null faceName: see `faceName`
    std::u16string faceName;
  };
  // Every font made, in order, deleted ones included.
  const std::vector<Font>& fonts() const { return fonts_; }
  // Wrong deletions so far and, with `atEnd`, the objects still live.
  std::vector<std::string> Problems(bool atEnd) const;

  // Whether the desktop answers this operation: one of the desktop's, on an item of its own.
  bool Answers(const DurvexPlatformCall& call) const;
  // Its answer, as the system would give it (see DurvexPlatformReply); `reply.written` stays
  // valid until the next answer.
  void Answer(const DurvexPlatformCall& call, DurvexPlatformReply& reply);

  // The programs that shell open starts, as the observer sees the calls that the desktop does
  // not answer. `Runs`: a call that the system is about to run; a shell open's program is told
  // as started (the `launch` event), just before it starts. `Ran`: what a call answered; a shell
  // open that answered a code other than kShellStarted, run or failed on purpose, is told as a
  // program that could not start (`launchfailed`, with that code).
  void Runs(const DurvexPlatformCall& call);
  void Ran(const DurvexPlatformCall& call, const DurvexPlatformResult& result);

  // What each operation does here.
  void DebugOutput(const char16_t* text);
  int BrowseForFolder(std::uintptr_t owner, const char16_t* title, char16_t* displayName,
                      char16_t* path);
  std::uintptr_t FindWindow(const char16_t* caption);
  void ShowWindow(std::uintptr_t window, int command);
  void BringWindowToTop(std::uintptr_t window);
  std::uintptr_t CreateFont(const durvex::platform::FontAttributes& attributes);
  void DeleteObject(std::uintptr_t object);

 private:
  void ShellOpened(const char16_t* file, const char16_t* parameters);
  // A program that shell open could not start, with the code it answered the module.
  void ShellOpenFailed(const char16_t* file, std::uint32_t code);

  Host& host_;
  std::vector<std::u16string> debugLines_;
  std::map<std::u16string, durvex::platform::WindowHandle> windows_;
  std::map<durvex::platform::WindowHandle, int> showStates_;
  struct GdiObject {
    std::string kind;
    std::string name;
  };
  std::map<durvex::platform::GdiHandle, GdiObject> gdi_;
  std::map<std::string, int> gdiCounts_;
  std::map<durvex::platform::GdiHandle, std::string> gdiNames_;  // live and deleted
  std::vector<Font> fonts_;
  durvex::platform::GdiHandle nextHandle_ = 0x1000;
  std::vector<std::string> problems_;
  // The folder items that the picker handed out and that were not yet freed, by handle.
  struct PickedItem {
    bool hasPath = false;
    std::u16string path;
  };
  std::map<std::uintptr_t, PickedItem> picked_;
  std::uintptr_t nextItem_ = 0x50000;
  std::u16string written_;  // the text of the last answer
};

// An observer that lets the current host's desktop answer the desktop's operations, runs every
// other and tells the desktop of the programs that shell open starts: for a process that wants
// the stand-in desktop and nothing else observed.
const DurvexPlatformObserver* DesktopObserver();

}  // namespace hostsim
