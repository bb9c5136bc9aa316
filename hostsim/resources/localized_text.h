// The host's localized texts: the strings that the resource manager gives by section and id,
// and the constants and current language of the localization module "Sorvenk.dll".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace hostsim {

struct LocalizationState {
  // The current language; none: Localization_Language_Get fails.
  std::optional<std::u16string> language = u"zh-CN";
  // Localization_Constant_GetString's texts by (language, section, constant id).
  std::map<std::tuple<std::u16string, std::u16string, std::u16string>, std::u16string> constants = {
      {{u"zh-CN", u"Other", u"C_ID_S_12"}, u"Lobby Sans"},
  };
  // The resource manager's GetString texts by (section, string id).
  std::map<std::pair<std::u16string, std::u16string>, std::u16string> strings = {
      {{u"Other", u"C_ID_S_6"}, u"游戏主页"},
  };
};

// The work of the localization module's two exports for the current host: writes the current
// language, or the constant's text (empty when there is none), NUL-terminated within
// `capacity` units. A language that does not fit is not written and the call fails.
int LocalizationLanguageGet(char16_t* buffer, int capacity);
int LocalizationConstantGetString(const char16_t* language, const char16_t* section,
                                  const char16_t* constantId, char16_t* buffer, int capacity);

// Writes `text` cut to capacity - 1 units and terminated; returns the units written. Nothing for
// a null buffer or a capacity below 1.
int PutText(std::u16string_view text, char16_t* buffer, int capacity);

}  // namespace hostsim
