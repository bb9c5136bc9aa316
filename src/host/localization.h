// The two functions that the module imports by name from the localization module "Sorvenk.dll".
#pragma once

extern "C" {

// Writes the current language code, NUL-terminated, within `capacity` units; non-zero when it
// did.
int Localization_Language_Get(char16_t* buffer, int capacity);

// Writes the text of the constant `constantId` of `section` for `language`.
int Localization_Constant_GetString(const char16_t* language, const char16_t* section,
                                    const char16_t* constantId, char16_t* buffer, int capacity);
}
