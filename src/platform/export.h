// How the module's builds declare a function they export: by its plain C name, with the C
// calling convention on every target. The shipped module and the observed one share it.
#pragma once

#if defined(_WIN32)
#define DURVEX_EXPORT extern "C" __declspec(dllexport)
#define DURVEX_CDECL __cdecl
#else
#define DURVEX_EXPORT extern "C" __attribute__((visibility("default")))
#define DURVEX_CDECL
#endif
