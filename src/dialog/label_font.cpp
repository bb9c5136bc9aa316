#include "dialog/label_font.h"

#include "host/localization.h"

namespace durvex::dialog {
namespace {

// The face name last looked up; the host's UI thread is its only user.
char16_t faceName[kFaceNameCapacity] = {};

}  // namespace

const char16_t* GetLocalizedFontFace() {
  char16_t language[kLanguageCapacity] = {};
  char16_t face[kFaceNameCapacity] = {};
  if (Localization_Language_Get(language, kLanguageCapacity) != 0) {
    Localization_Constant_GetString(language, u"Other", u"C_ID_S_12", face, kFaceNameCapacity);
  }
  // The copy stays terminated even if the host filled the whole buffer.
  int n = 0;
  for (; n < kFaceNameCapacity - 1 && face[n] != 0; ++n)
    faceName[n] = face[n];
  faceName[n] = 0;
  return faceName;
}

platform::FontAttributes LabelFontAttributes(const char16_t* face) {
  return platform::FontAttributes{
      .height = 16,
      .width = 0,
      .escapement = 0,
      .orientation = 0,
      .weight = 400,  // FW_NORMAL
      .italic = 0,
      .underline = 0,
      .strikeOut = 0,
      .charSet = 1,            // DEFAULT_CHARSET
      .outPrecision = 2,       // OUT_CHARACTER_PRECIS
      .clipPrecision = 0,      // CLIP_DEFAULT_PRECIS
      .quality = 2,            // PROOF_QUALITY
      .pitchAndFamily = 0x22,  // VARIABLE_PITCH | FF_SWISS
      .faceName = face,
  };
}

}  // namespace durvex::dialog
