// The dialog's label font: its attributes and its face name from the host's localization
// module.
#pragma once

#include "platform/platform.h"

namespace durvex::dialog {

// Units of the face-name buffer, terminator included.
inline constexpr int kFaceNameCapacity = 260;
// Units of the language-code buffer: at most five characters and a terminator.
inline constexpr int kLanguageCapacity = 6;

// The face name that the localization module gives for the current language (section "Other",
// constant "C_ID_S_12"); empty when the language or the constant cannot be had. Points to one
// module-wide buffer that every call overwrites.
const char16_t* GetLocalizedFontFace();

// What the label font is made with: 16 units high, normal weight, a proportional sans-serif face
// named `faceName` (empty: the system picks one that matches the rest).
platform::FontAttributes LabelFontAttributes(const char16_t* faceName);

}  // namespace durvex::dialog
