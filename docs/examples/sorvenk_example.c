/* The host's localization module, as small as it can be: the module imports these two
 * functions by name from "Sorvenk.dll" (libSorvenk.so on POSIX). This host knows no language,
 * so the dialog's label font gets no face name. */
#include <uchar.h>

#if defined(_WIN32)
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

/* Non-zero when the current language code was written, NUL-terminated, within `capacity`. */
EXPORT int Localization_Language_Get(char16_t* buffer, int capacity) {
  (void)buffer, (void)capacity;
  return 0;
}

/* Writes the text of `constantId` in `section` for `language`; the result is not used. */
EXPORT int Localization_Constant_GetString(const char16_t* language, const char16_t* section,
                                           const char16_t* constantId, char16_t* buffer,
                                           int capacity) {
  (void)language, (void)section, (void)constantId;
  if (buffer != 0 && capacity > 0) buffer[0] = 0;
  return 0;
}
