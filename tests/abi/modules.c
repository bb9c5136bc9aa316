/* One host module, chosen by ABI_MODULE_OXTANE, ABI_MODULE_PLAVIR or ABI_MODULE_SORVENK: its
 * exports, by their plain names and cdecl, forward to what the host program installed. */
#include <stddef.h>

#include "modules.h"

#if defined(ABI_MODULE_OXTANE)
/* Holds the host program's functions in static pointers and lets the exports call through them. A
   Forward function has to store its target first; until then the export answers null or 0.
   HostLoadModule installs the targets of all three modules before it loads the module that calls
   the exports. */
static DurvexGetFactoryFn getFactoryTarget;
void AbiOxtane_Forward(DurvexGetFactoryFn getFactory) {
  getFactoryTarget = getFactory;
}
ABI_EXPORT void* DURVEX_CDECL GetFactory(int which) {
  return getFactoryTarget != NULL ? getFactoryTarget(which) : NULL;
}
#elif defined(ABI_MODULE_PLAVIR)
static DurvexGetLogFn getLogTarget;
void AbiPlavir_Forward(DurvexGetLogFn getLog) {
  getLogTarget = getLog;
}
ABI_EXPORT DurvexHostLog* DURVEX_CDECL GetLog(void) {
  return getLogTarget != NULL ? getLogTarget() : NULL;
}
#elif defined(ABI_MODULE_SORVENK)
static DurvexLanguageGetFn languageGetTarget;
static DurvexConstantGetStringFn constantGetStringTarget;
/* Both localization targets are installed together, but each export checks its own, so either may
   be null. */
void AbiSorvenk_Forward(DurvexLanguageGetFn languageGet,
                        DurvexConstantGetStringFn constantGetString) {
  languageGetTarget = languageGet;
  constantGetStringTarget = constantGetString;
}
/* Without a target the answer is 0 and the buffer is left untouched, so a caller must not read it
   then. */
ABI_EXPORT int DURVEX_CDECL Localization_Language_Get(char16_t* buffer, int capacity) {
  return languageGetTarget != NULL ? languageGetTarget(buffer, capacity) : 0;
}
ABI_EXPORT int DURVEX_CDECL Localization_Constant_GetString(const char16_t* language,
                                                            const char16_t* section,
                                                            const char16_t* constantId,
                                                            char16_t* buffer, int capacity) {
  return constantGetStringTarget != NULL
             ? constantGetStringTarget(language, section, constantId, buffer, capacity)
             : 0;
}
#else
#error "which host module?"
#endif
