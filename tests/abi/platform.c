/* What the C host needs of the operating system: its own directory, loading the module, files,
 * the registry value a game's installer leaves, the desktop the module's system calls reach,
 * and waiting for a started game. */
#define _POSIX_C_SOURCE 200809L
#include "platform.h"

#include <stdlib.h>
#include <string.h>

#include "host.h"
#include "modules.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>
#endif

#include "observer.h"

/* Ties the host program to Windows or POSIX, with a body for each system behind the same function
   names. HostFindDirectory has to run first: it sets nativeDirectory and hostDirectory, from which
   the paths of the module, the game and the host's files are built. HostLoadModule then installs
   the export targets, loads the module and returns its CreateObject. The module's desktop calls
   arrive through patched import slots on Windows and through exported functions on POSIX, and both
   lead to HostPickFolder, HostCreateFont and HostDeleteObject. */
static char nativeDirectory[1024]; /* the host directory in the system's own form */

const char* HostNativeDirectory(void) {
  return nativeDirectory;
}

/* The module's form of a path to the system's: UTF-8 with '/' on POSIX. */
#ifndef _WIN32
static void NativePath(const char16_t* path, char* out, size_t capacity) {
  /* The loop goes on while more than four bytes are free, enough for a three-byte unit and the
     terminator. A path that is too long is therefore cut between units. */
  size_t used = 0;
  for (size_t i = 0; path[i] != 0 && used + 4 < capacity; ++i) {
    const unsigned unit = path[i];
    if (unit == '\\')
      out[used++] = '/';
    else if (unit < 0x80)
      out[used++] = (char)unit;
    else {
      /* The unit is split into 4, 6 and 6 bits: 0x4E2D becomes E4 B8 AD. */
      out[used++] = (char)(0xE0 | (unit >> 12));
      out[used++] = (char)(0x80 | ((unit >> 6) & 0x3F));
      out[used++] = (char)(0x80 | (unit & 0x3F));
    }
  }
  out[used] = 0;
}
#endif

FILE* HostOpenFile(const char16_t* path, const char* mode) {
#ifdef _WIN32
  wchar_t wideMode[8];
  for (size_t i = 0; i < 8; ++i)
    wideMode[i] = (wchar_t)mode[i];
  return _wfopen((const wchar_t*)path, wideMode);
#else
  /* A path of 259 units, the most that Store_Open accepts, takes at most 777 bytes here. */
  char native[1100];
  NativePath(path, native, sizeof native);
  return fopen(native, mode);
#endif
}

void HostFindDirectory(void) {
#ifdef _WIN32
  wchar_t path[260];
  const DWORD length = GetModuleFileNameW(NULL, path, 260);
  /* When the path does not fit, the call returns the buffer size, 260, so this also rejects a path
     that was cut. */
  EXPECT(length > 0 && length < 260, "host", "no executable path");
  wchar_t* cut = wcsrchr(path, L'\\');
  *cut = 0;
  /* The path now ends before its last backslash, so the code that appends a file name has to bring
     its own separator. */
  U16Copy(hostDirectory, 260, (const char16_t*)path);
  WideCharToMultiByte(CP_UTF8, 0, path, -1, nativeDirectory, sizeof nativeDirectory, NULL, NULL);
#else
  /* readlink writes no terminator, so one byte is kept back for the zero set below. */
  const ssize_t length = readlink("/proc/self/exe", nativeDirectory, sizeof nativeDirectory - 1);
  /* The limit comes from hostDirectory, which holds 260 units, and not from the larger native
     buffer. */
  EXPECT(length > 0 && length < 259, "host", "no executable path");
  nativeDirectory[length] = 0;
  *strrchr(nativeDirectory, '/') = 0;
  U16FromAscii(hostDirectory, 260, nativeDirectory);
#endif
}

void HostRemoveFile(const char* name) {
  char path[1200];
  snprintf(path, sizeof path, "%s/%s", nativeDirectory, name);
  /* The result is ignored, so a file that does not exist is no error. */
  remove(path);
}

/* Waits up to 30 seconds for the game to write what it was started with. */
int HostWaitForGame(char* arguments, size_t capacity) {
  char path[1200];
  snprintf(path, sizeof path, "%s/launched.txt", nativeDirectory);
  /* 600 tries with a pause of 50 ms make the 30 seconds. A launched.txt left from an earlier start
     would be taken at once, so it has to be removed before the game is started. */
  for (int tries = 0; tries < 600; ++tries) {
    FILE* file = fopen(path, "rb");
    if (file != NULL) {
      /* One byte is kept for the terminator, and longer contents are cut to fit. */
      const size_t length = fread(arguments, 1, capacity - 1, file);
      fclose(file);
      arguments[length] = 0;
      return 1;
    }
#ifdef _WIN32
    Sleep(50);
#else
    nanosleep(&(struct timespec){0, 50000000}, NULL);
#endif
  }
  return 0;
}

/* Tells whether the registry has a 32-bit and a 64-bit view to read. A 64-bit build says yes, a
   32-bit build says yes only under 64-bit Windows, and POSIX says no. */
int HostReadsBothViews(void) {
#ifdef _WIN64
  return 1;
#elif defined(_WIN32)
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#else
  return 0;
#endif
}

/* The install record of a game: HKEY_LOCAL_MACHINE\Software\DurvexAbi\<game>, value Exe. On
 * Windows it stands in one view only (32-bit or 64-bit), and the other view's key is removed. */
void HostWriteInstallRecords(const HostInstallRecord* records, int count) {
#ifdef _WIN32
  for (int i = 0; i < count; ++i) {
    wchar_t key[128];
    swprintf(key, 128, L"Software\\DurvexAbi\\%ls", (const wchar_t*)records[i].game);
    /* The flag names the view outright, so the record lands in the same place whether this program
       is 32-bit or 64-bit. */
    const REGSAM view = records[i].view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    const REGSAM other = records[i].view64 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
    /* The result is ignored because the key may not exist in the other view. */
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key, other, 0);
    HKEY opened = NULL;
    EXPECT(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, NULL, 0, KEY_WRITE | view, NULL, &opened,
                           NULL) == ERROR_SUCCESS,
           "host", "cannot write the install record of %s", U16Show(records[i].game));
    const wchar_t* exe = (const wchar_t*)records[i].exe;
    /* The size is in bytes and includes the terminator: a path of 8 characters is stored as 18
       bytes. */
    RegSetValueExW(opened, L"Exe", 0, REG_SZ, (const BYTE*)exe,
                   (DWORD)((wcslen(exe) + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
  }
#else
  /* The POSIX backend reads the registry from a file in the export format. */
  char path[1200];
  snprintf(path, sizeof path, "%s/registry.reg", nativeDirectory);
  /* The variable tells the backend where the file is, and an earlier value is replaced. */
  setenv("DURVEX_REGISTRY", path, 1);
  FILE* file = fopen(path, "wb");
  EXPECT(file != NULL, "host", "cannot write %s", path);
  fputs("Windows Registry Editor Version 5.00\n", file);
  for (int i = 0; i < count; ++i) {
    char exe[1100];
    /* The conversion also turns backslashes into '/', so the quoted value needs no escapes for
       them. */
    NativePath(records[i].exe, exe, sizeof exe);
    char game[64];
    NativePath(records[i].game, game, sizeof game);
    fprintf(file, "\n[HKEY_LOCAL_MACHINE\\Software\\DurvexAbi\\%s]\n\"Exe\"=\"%s\"\n", game, exe);
  }
  fclose(file);
#endif
}

/* The game that the roads start, beside the host, as a fully qualified path. */
void HostGamePath(char16_t* out, size_t capacity) {
#ifdef _WIN32
  char16_t path[260];
  U16Copy(path, 260, hostDirectory);
  const size_t length = U16Len(path);
  U16Copy(path + length, 260 - length, u"\\abi_game.exe");
  U16Copy(out, capacity, path);
#else
  char path[1100];
  snprintf(path, sizeof path, "%s/abi_game", nativeDirectory);
  U16FromAscii(out, capacity, path);
#endif
}

/* The host answers the module's folder picker and GDI calls itself, through the observed build
 * of the module (observer.h), and lets every other call reach the system: POSIX has no desktop,
 * and on Windows the system's would show a real dialog. */
static char16_t pickedDisplay[260];
static char16_t pickedPath[260];
static int pickedItem;

static int Is(const DurvexPlatformCall* call, const char16_t* name) {
  return U16Eq(call->operation, name);
}

static int Before(void* context, const DurvexPlatformCall* call) {
  (void)context;
  if (Is(call, u"pathFromFolderItem") || Is(call, u"freeFolderItem")) {
    const void* item = *(void* const*)call->argumentData[0];
    return item == &pickedItem ? DURVEX_PLATFORM_ANSWER : DURVEX_PLATFORM_RUN;
  }
  return Is(call, u"browseForFolder") || Is(call, u"makeFont") || Is(call, u"deleteGdiObject")
             ? DURVEX_PLATFORM_ANSWER
             : DURVEX_PLATFORM_RUN;
}

static void Answer(void* context, const DurvexPlatformCall* call, DurvexPlatformReply* reply) {
  (void)context;
  if (Is(call, u"browseForFolder")) {
    const uintptr_t owner = *(const uintptr_t*)call->argumentData[0];
    const char16_t* title = *(const char16_t* const*)call->argumentData[1];
    if (HostPickFolder(owner, title, 1, pickedDisplay, pickedPath)) {
      reply->value = (uintptr_t)&pickedItem;
      reply->written = pickedDisplay;
    }
  } else if (Is(call, u"pathFromFolderItem")) {
    reply->value = 1;
    reply->written = pickedPath;
  } else if (Is(call, u"makeFont")) {
    const DurvexFontAttributes* a = (const DurvexFontAttributes*)call->argumentData[0];
    const int attributes[13] = {a->height,
                                a->width,
                                a->escapement,
                                a->orientation,
                                a->weight,
                                (int)a->italic,
                                (int)a->underline,
                                (int)a->strikeOut,
                                (int)a->charSet,
                                (int)a->outPrecision,
                                (int)a->clipPrecision,
                                (int)a->quality,
                                (int)a->pitchAndFamily};
    reply->value = HostCreateFont(attributes, a->faceName);
  } else if (Is(call, u"deleteGdiObject")) {
    HostDeleteObject(*(const uintptr_t*)call->argumentData[0]);
  }
}

/* Sets the observer through the observed module's export `observe`. */
static void RouteDesktop(void* observe) {
  static const DurvexPlatformObserver observer = {.before = Before, .answer = Answer};
  EXPECT(observe != NULL, "host", "the observed module exports no DurvexObservePlatform");
  DurvexObservePlatformFunction function;
  memcpy(&function, &observe, sizeof function);
  function(&observer);
}

/* Loads the module from the host directory and resolves its one export. */
DurvexCreateObjectFn HostLoadModule(void) {
  AbiOxtane_Forward(HostGetFactory);
  AbiPlavir_Forward(HostGetLog);
  AbiSorvenk_Forward(HostLanguageGet, HostConstantGetString);
#ifdef _WIN32
  wchar_t path[300];
  swprintf(path, 300, L"%ls\\DurvexObserved.dll", (const wchar_t*)hostDirectory);
  HMODULE module = LoadLibraryW(path);
  EXPECT(module != NULL, "host", "cannot load DurvexObserved.dll (error %lu)", GetLastError());
  FARPROC observe = GetProcAddress(module, "DurvexObservePlatform");
  void* observeAddress;
  memcpy(&observeAddress, &observe, sizeof observeAddress);
  RouteDesktop(observeAddress);
  FARPROC create = GetProcAddress(module, "CreateObject");
#else
  char path[1200];
  snprintf(path, sizeof path, "%s/libDurvexObserved.so", nativeDirectory);
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  EXPECT(module != NULL, "host", "cannot load %s: %s", path, dlerror());
  RouteDesktop(dlsym(module, "DurvexObservePlatform"));
  void* create = dlsym(module, "CreateObject");
#endif
  EXPECT(create != NULL, "host", "the module exports no CreateObject");
  DurvexCreateObjectFn function;
  memcpy(&function, &create, sizeof function);
  return function;
}
