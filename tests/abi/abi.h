/* A host written in C that drives the module through its one export, as a host built by
 * another compiler would: from the header the package ships (include/durvex/durvex.h) and
 * nothing else of the module. Every interface that crosses the boundary is a table of that
 * header, filled with the host's operations, whose types the compiler checks against it.
 *
 * An object is a pointer to its table. On i686 Windows member operations use thiscall (the
 * object in ECX, the callee removes the arguments); elsewhere they are plain functions with
 * the object first. A variadic operation is cdecl on every target. */
#ifndef DURVEX_ABI_H
#define DURVEX_ABI_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#include "durvex/durvex.h"

typedef void (*AbiFn)(void);

/* Slots that a table holds; those past the given operations trap. */
#define ABI_SLOTS 24

/* Fills `table` with traps, then the operations of `Type`, one of the header's tables, from
 * slot 0 on. */
void AbiTable(AbiFn* table, const AbiFn* operations, int count);
#define ABI_TABLE(table, Type, ...)                          \
  do {                                                       \
    const Type operations_ = {__VA_ARGS__};                  \
    AbiTable(table, (const AbiFn*)(const void*)&operations_, \
             (int)(sizeof operations_ / sizeof(AbiFn)));     \
  } while (0)

/* The slot of an operation of one of the header's tables, for the failure messages. */
#define ABI_SLOT(Type, operation) ((int)(offsetof(Type, operation) / sizeof(AbiFn)))

/* Names an interface pointer for the failure messages of its traps. */
void AbiName(const void* object, const char* name);
const char* AbiNameOf(const void* object);

/* Ends the run: the failure names the slot. The first failure ends it, so that a call that
 * reached the wrong slot on a thiscall build cannot go on with an unbalanced stack. */
_Noreturn void AbiFail(const char* slot, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
#define EXPECT(condition, slot, ...)              \
  do {                                            \
    if (!(condition)) AbiFail(slot, __VA_ARGS__); \
  } while (0)

/* UTF-16 text. */
size_t U16Len(const char16_t* text);
int U16Eq(const char16_t* a, const char16_t* b); /* both null, or the same text */
void U16Copy(char16_t* out, size_t capacity, const char16_t* text);
void U16FromAscii(char16_t* out, size_t capacity, const char* text);
const char* U16Show(const char16_t* text); /* printable form, for messages; a ring of buffers */

/* Accounting of host objects and blocks: every one handed out must come back once. */
void* AbiMake(size_t size, const char* kind, const void* maker);
void AbiGiveBack(void* object, const void* maker, const char* slot);
int AbiIsLive(const void* object, const char* kind);
int AbiLiveCount(const char* kind);
void* AbiAllocate(uint32_t bytes);
int AbiIsBlock(const void* block);
void AbiFreeBlock(void* block, const char* slot);
int AbiLiveBlocks(void);

/* What a road observes of the host, beside the checks in the slots themselves. */
typedef struct AbiObserved {
  int navigations; /* Navigator.Navigate calls */
  char16_t navigatedUrl[2048];
  int starts;  /* download starts */
  int restart; /* restart flag of the last StartDownload */
  char16_t startDirectory[260];
  uint32_t startKey;
  int inProgressNotices; /* "already downloading" messages */
  int choicePrompts;     /* ShowChoiceBox calls */
  int choice;            /* the answer ShowChoiceBox gives */
  int queryAnswer;       /* QueryDownload's answer */
  int queries;
  int registrations; /* UIStyleManager rows registered */
  int unregistrations;
  int modalCode; /* what DoModal returned, -1 before */
  int fontsMade, fontsDeleted, imagesDeleted;
  int picks; /* folder picker runs */
  int hides, shows, raises;
  int encrypts;
  char16_t plainText[1024]; /* the text Encrypt was given */
  int configWrites;         /* FileStore files written and closed */
  char16_t lastFile[260];   /* the last file the FileStore closed */
  uint32_t lastFileSize;
  int sinkRegistered; /* download-event sinks registered now */
  int levelsSet;      /* LogClient.SetLevel answers checked */
  int traceLines;
} AbiObserved;
extern AbiObserved observed;

/* The host's own paths, in the module's form (backslashes on Windows). */
extern char16_t hostDirectory[260];

#endif
