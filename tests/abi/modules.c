/* One host module, chosen by ABI_MODULE_OXTANE, ABI_MODULE_PLAVIR or ABI_MODULE_SORVENK: its
 * exports, by their plain names and cdecl, forward to what the host program installed. */
#include <stddef.h>

#include "modules.h"

#if defined(ABI_MODULE_OXTANE)
static AbiGetFactoryFn getFactoryTarget;
void AbiOxtane_Forward(AbiGetFactoryFn getFactory) {
  getFactoryTarget = getFactory;
}
ABI_EXPORT void* GetFactory(int which) {
  return getFactoryTarget != NULL ? getFactoryTarget(which) : NULL;
}
#elif defined(ABI_MODULE_PLAVIR)
static AbiGetLogFn getLogTarget;
void AbiPlavir_Forward(AbiGetLogFn getLog) {
  getLogTarget = getLog;
}
ABI_EXPORT void* GetLog(void) {
  return getLogTarget != NULL ? getLogTarget() : NULL;
}
#elif defined(ABI_MODULE_SORVENK)
static AbiLanguageGetFn languageGetTarget;
static AbiConstantGetStringFn constantGetStringTarget;
void AbiSorvenk_Forward(AbiLanguageGetFn languageGet, AbiConstantGetStringFn constantGetString) {
  languageGetTarget = languageGet;
  constantGetStringTarget = constantGetString;
}
ABI_EXPORT int Localization_Language_Get(char16_t* buffer, int capacity) {
  return languageGetTarget != NULL ? languageGetTarget(buffer, capacity) : 0;
}
ABI_EXPORT int Localization_Constant_GetString(const char16_t* language, const char16_t* section,
                                               const char16_t* constantId, char16_t* buffer,
                                               int capacity) {
  return constantGetStringTarget != NULL
             ? constantGetStringTarget(language, section, constantId, buffer, capacity)
             : 0;
}
#else
#error "which host module?"
#endif
