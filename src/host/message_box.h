// The message-box object of the host's UI-style module "Gantrel.dll": made with the
// LogicFactory's Create (owner, "Gantrel.dll", kMessageBoxClass), used once, given back with
// its Destroy (object, 0). Only ShowChoiceBox's result is used.
#pragma once

#include <cstdint>

#include "platform/handles.h"

namespace durvex::host {

class Control;

inline constexpr std::uint32_t kMessageBoxClass = 0xC001;
// The one button of the module's notices: "OK".
inline constexpr char16_t kOkLabel[] = u"确定";

class MessageBox {
 public:
  virtual int ShowMessageBox(int kind, const char16_t* text, const char16_t* buttonLabel,
                             const char16_t* string1, const char16_t* string2,
                             platform::WindowHandle owner, int n1, int n2, int n3, int n4,
                             int n5) = 0;
  // `text` is a 260-unit buffer passed empty; `buttonLabels` are separated by commas.
  // Returns the 1-based number of the button chosen.
  virtual int ShowChoiceBox(char16_t* text, const char16_t* buttonLabels,
                            platform::WindowHandle owner, int n1, int n2, int n3) = 0;
  virtual int ShowMessageBoxFormat(Control* parent, int n1, int n2, const char16_t* format,
                                   ...) = 0;
  virtual int ShowMessageBoxEx(int kind, const char16_t* text, const char16_t* buttonLabel,
                               const char16_t* string1, const char16_t* string2,
                               platform::WindowHandle owner, int n1, int n2, int n3, int n4, int n5,
                               int n6, int n7, int n8) = 0;

 protected:
  ~MessageBox() = default;
};

}  // namespace durvex::host
