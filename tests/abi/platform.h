/* The operating system as the C host uses it. */
#ifndef DURVEX_ABI_PLATFORM_H
#define DURVEX_ABI_PLATFORM_H

#include <stddef.h>

#include "abi.h"

/* Sets hostDirectory (and its native form) from the executable's path. */
void HostFindDirectory(void);
const char* HostNativeDirectory(void);
void HostRemoveFile(const char* name);

/* Loads the module from the host directory, after pointing the host modules at this host. */
DurvexCreateObjectFn HostLoadModule(void);

/* A game's install record, in the 32-bit or the 64-bit view of the registry. */
typedef struct HostInstallRecord {
  const char16_t* game;
  const char16_t* exe;
  int view64;
} HostInstallRecord;
void HostWriteInstallRecords(const HostInstallRecord* records, int count);
/* Whether this process sees two registry views (64-bit Windows). */
int HostReadsBothViews(void);

/* The test game beside the host; it writes what it was started with into launched.txt. */
void HostGamePath(char16_t* out, size_t capacity);
int HostWaitForGame(char* arguments, size_t capacity);

#endif
