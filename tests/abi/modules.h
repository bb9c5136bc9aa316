/* The host modules that the module finds loaded: each export forwards to the host program. */
#ifndef DURVEX_ABI_MODULES_H
#define DURVEX_ABI_MODULES_H

#include <uchar.h>

#include "durvex/durvex.h"

#ifdef _WIN32
#define ABI_EXPORT __declspec(dllexport)
#define ABI_IMPORT __declspec(dllimport)
#else
#define ABI_EXPORT __attribute__((visibility("default")))
#define ABI_IMPORT
#endif

#if defined(ABI_MODULE_OXTANE)
#define ABI_OXTANE ABI_EXPORT
#else
#define ABI_OXTANE ABI_IMPORT
#endif
#if defined(ABI_MODULE_PLAVIR)
#define ABI_PLAVIR ABI_EXPORT
#else
#define ABI_PLAVIR ABI_IMPORT
#endif
#if defined(ABI_MODULE_SORVENK)
#define ABI_SORVENK ABI_EXPORT
#else
#define ABI_SORVENK ABI_IMPORT
#endif

/* Each export forwards to a function of the host program of the export's own type. */
ABI_OXTANE void AbiOxtane_Forward(DurvexGetFactoryFn getFactory);
ABI_PLAVIR void AbiPlavir_Forward(DurvexGetLogFn getLog);
ABI_SORVENK void AbiSorvenk_Forward(DurvexLanguageGetFn languageGet,
                                    DurvexConstantGetStringFn constantGetString);

#endif
