// The UI-style module's message box (class 0xC001 of "Gantrel.dll", made by the LogicFactory's
// Create): records what it shows and answers choices as scripted.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/message_box.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

// One message or choice as the module asked for it.
struct ShownMessage {
  std::string form;     // "ShowMessageBox", "ShowChoiceBox", "ShowMessageBoxFormat", ...
  std::u16string text;  // the text (ShowMessageBoxFormat: formatted); ShowChoiceBox: its buffer
  std::optional<std::u16string> buttons;  // the button label(s); none when null
  std::optional<std::u16string> string1, string2;
  durvex::platform::WindowHandle owner = 0;
  std::string parent;        // ShowMessageBoxFormat's parent control, by name
  std::vector<int> numbers;  // every number, in the order passed
  int answer = 0;            // ShowChoiceBox: the button chosen
};

struct MessageBoxState {
  // ShowChoiceBox's answers, one per choice; with none queued, `defaultChoice`.
  std::deque<int> choices;
  int defaultChoice = 3;
  std::vector<ShownMessage> shown;  // in the order shown
  // Message-box objects used more than once (each is used for one message).
  std::vector<std::string> reused;
};

class SimMessageBox final : public HostObjectOf<durvex::host::MessageBox> {
 public:
  explicit SimMessageBox(Host& host) : host_(host) {}

  int ShowMessageBox(int kind, const char16_t* text, const char16_t* buttonLabel,
                     const char16_t* string1, const char16_t* string2,
                     durvex::platform::WindowHandle owner, int n1, int n2, int n3, int n4,
                     int n5) override;
  int ShowChoiceBox(char16_t* text, const char16_t* buttonLabels,
                    durvex::platform::WindowHandle owner, int n1, int n2, int n3) override;
  int ShowMessageBoxFormat(durvex::host::Control* parent, int n1, int n2, const char16_t* format,
                           ...) override;
  int ShowMessageBoxEx(int kind, const char16_t* text, const char16_t* buttonLabel,
                       const char16_t* string1, const char16_t* string2,
                       durvex::platform::WindowHandle owner, int n1, int n2, int n3, int n4, int n5,
                       int n6, int n7, int n8) override;

 private:
  // Keeps and publishes one message.
  void Show(ShownMessage message);

  Host& host_;
  int uses_ = 0;
};

}  // namespace hostsim
