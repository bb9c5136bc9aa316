// The Windows headers, included one way for the whole backend.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h first: the headers below depend on it.
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
