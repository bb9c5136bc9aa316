// The host's localization module: the current language and its constants.
#include "hostsim/resources/localized_text.h"

// C linkage keeps each name unmangled, so it can be looked up as written; default visibility keeps
// it exported even when the build hides symbols.
#define SORVENK_EXPORT extern "C" __attribute__((visibility("default")))

SORVENK_EXPORT int Localization_Language_Get(char16_t* buffer, int capacity) {
  return hostsim::LocalizationLanguageGet(buffer, capacity);
}

// The result and the buffer's contents come straight from the hostsim function.
SORVENK_EXPORT int Localization_Constant_GetString(const char16_t* language,
                                                   const char16_t* section,
                                                   const char16_t* constantId, char16_t* buffer,
                                                   int capacity) {
  return hostsim::LocalizationConstantGetString(language, section, constantId, buffer, capacity);
}
