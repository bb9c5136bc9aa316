/* Tables and their traps, failure messages, UTF-16 helpers, and the accounting of host
 * objects and blocks. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "abi.h"

/* Keeps three kinds of state for the whole run: the trap functions, the names of interface
   pointers and the list of live allocations. AbiTable lays traps under a table's real operations,
   so a call to an unfilled slot looks up the object's name and ends the process through AbiFail.
   Objects and blocks share one live list and are told apart by a flag; AbiMake and AbiAllocate add
   entries, AbiGiveBack and AbiFreeBlock check and free them. No lock guards this state, so calls
   have to come from one thread at a time. */
AbiObserved observed;
char16_t hostDirectory[260];

/* Named interface pointers: the traps name the interface whose table was called. */
enum { kMaxNames = 256 };
static struct {
  const void* object;
  const char* name;
} names[kMaxNames];
static int nameCount;

/* An address already listed gets the new name in place, since memory freed by one object can come
   back as another. Once 256 names are held, a new one is dropped and AbiNameOf gives its fallback
   text. */
void AbiName(const void* object, const char* name) {
  for (int i = 0; i < nameCount; ++i) {
    if (names[i].object == object) {
      names[i].name = name;
      return;
    }
  }
  if (nameCount < kMaxNames) {
    names[nameCount].object = object;
    names[nameCount].name = name;
    ++nameCount;
  }
}

const char* AbiNameOf(const void* object) {
  for (int i = 0; i < nameCount; ++i) {
    if (names[i].object == object) return names[i].name;
  }
  return "an object of no known interface";
}

void AbiFail(const char* slot, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  fprintf(stderr, "abi: FAIL %s: ", slot);
  vfprintf(stderr, format, arguments);
  fputc('\n', stderr);
  va_end(arguments);
  /* _Exit runs no exit handlers and need not flush streams, so stderr is flushed by hand first. */
  fflush(stderr);
  _Exit(1);
}

/* A call that reached a slot past an interface's given operations. */
#define TRAP(n)                                                                                  \
  static void DURVEX_MEMBER Trap##n(void* self) {                                                \
    AbiFail(AbiNameOf(self), "slot %d was called, and the interface has no operation there", n); \
  }                                                                                              \
  typedef int TrapIndex##n
TRAP(0);
TRAP(1);
TRAP(2);
TRAP(3);
TRAP(4);
TRAP(5);
TRAP(6);
TRAP(7);
TRAP(8);
TRAP(9);
TRAP(10);
TRAP(11);
TRAP(12);
TRAP(13);
TRAP(14);
TRAP(15);
TRAP(16);
TRAP(17);
TRAP(18);
TRAP(19);
TRAP(20);
TRAP(21);
TRAP(22);
TRAP(23);
#define OP(function) ((AbiFn)(function))
/* Entry n must be Trap n, or the message names the wrong slot. Raising ABI_SLOTS without adding
   traps would leave null entries at the end. */
static const AbiFn traps[ABI_SLOTS] = {
    OP(Trap0),  OP(Trap1),  OP(Trap2),  OP(Trap3),  OP(Trap4),  OP(Trap5),  OP(Trap6),  OP(Trap7),
    OP(Trap8),  OP(Trap9),  OP(Trap10), OP(Trap11), OP(Trap12), OP(Trap13), OP(Trap14), OP(Trap15),
    OP(Trap16), OP(Trap17), OP(Trap18), OP(Trap19), OP(Trap20), OP(Trap21), OP(Trap22), OP(Trap23)};

void AbiTable(AbiFn* table, const AbiFn* operations, int count) {
  /* Copies the whole trap array, so `table` must have room for ABI_SLOTS entries whatever `count`
     is. */
  memcpy(table, traps, sizeof traps);
  for (int i = 0; i < count && i < ABI_SLOTS; ++i)
    table[i] = operations[i];
}

size_t U16Len(const char16_t* text) {
  size_t length = 0;
  while (text[length] != 0)
    ++length;
  return length;
}

int U16Eq(const char16_t* a, const char16_t* b) {
  if (a == NULL || b == NULL) return a == b;
  size_t i = 0;
  for (; a[i] != 0 && a[i] == b[i]; ++i) {
  }
  return a[i] == b[i];
}

void U16Copy(char16_t* out, size_t capacity, const char16_t* text) {
  size_t i = 0;
  /* Stops one short of `capacity` to keep room for the terminator: with 6, at most 5 units are
     copied. The capacity must be at least 1, since the terminator is written regardless. */
  for (; text[i] != 0 && i + 1 < capacity; ++i)
    out[i] = text[i];
  out[i] = 0;
}

void U16FromAscii(char16_t* out, size_t capacity, const char* text) {
  size_t i = 0;
  for (; text[i] != 0 && i + 1 < capacity; ++i)
    out[i] = (unsigned char)text[i];
  out[i] = 0;
}

const char* U16Show(const char16_t* text) {
  static char ring[4][1200];
  static int next;
  /* A result survives the next three calls and the fourth reuses its buffer, so one message can
     show up to four texts. */
  char* out = ring[next++ % 4];
  if (text == NULL) return "(null)";
  size_t used = 0;
  out[used++] = '"';
  /* Keeps 8 bytes spare: from 1191 used, a six-character escape leads to 1197, and the closing
     quote and terminator still fit in 1200. Longer text is cut off without a mark. */
  for (size_t i = 0; text[i] != 0 && used + 8 < sizeof ring[0]; ++i) {
    if (text[i] >= 0x20 && text[i] < 0x7F) {
      out[used++] = (char)text[i];
    } else {
      used += (size_t)snprintf(out + used, 8, "\\u%04X", (unsigned)text[i]);
    }
  }
  out[used++] = '"';
  out[used] = 0;
  return out;
}

/* Every object and block handed to the module, until it comes back. */
enum { kMaxLive = 512 };
static struct {
  void* object;
  const char* kind;
  const void* maker;
  int block;
} live[kMaxLive];
static int liveCount;

static void Track(void* object, const char* kind, const void* maker, int block) {
  /* A failed calloc or malloc arrives here as null and ends the run, so the allocating functions
     never return null. */
  if (object == NULL || liveCount == kMaxLive) AbiFail("host", "out of room for host objects");
  live[liveCount].object = object;
  live[liveCount].kind = kind;
  live[liveCount].maker = maker;
  live[liveCount].block = block;
  ++liveCount;
}

/* The flag must match too, so an object passed to AbiFreeBlock, or a block passed to AbiGiveBack,
   counts as not live. */
static int Find(const void* object, int block) {
  for (int i = 0; i < liveCount; ++i) {
    if (live[i].object == object && live[i].block == block) return i;
  }
  return -1;
}

static void Forget(int index) {
  free(live[index].object);
  /* The last entry fills the gap, so the list keeps no order and an index from Find is stale after
     this. */
  live[index] = live[--liveCount];
}

void* AbiMake(size_t size, const char* kind, const void* maker) {
  void* object = calloc(1, size);
  Track(object, kind, maker, 0);
  return object;
}

void AbiGiveBack(void* object, const void* maker, const char* slot) {
  const int index = Find(object, 0);
  EXPECT(index >= 0, slot, "%p is no live object of the host (a double or foreign give-back)",
         object);
  EXPECT(live[index].maker == maker, slot, "a %s given back to a factory that did not make it",
         live[index].kind);
  Forget(index);
}

int AbiIsLive(const void* object, const char* kind) {
  const int index = Find(object, 0);
  return index >= 0 && (kind == NULL || strcmp(live[index].kind, kind) == 0);
}

int AbiLiveCount(const char* kind) {
  int count = 0;
  for (int i = 0; i < liveCount; ++i) {
    if (!live[i].block && (kind == NULL || strcmp(live[i].kind, kind) == 0)) ++count;
  }
  return count;
}

void* AbiAllocate(uint32_t bytes) {
  /* A block is filled with a marker, so that what the module relies on it zeroing shows. */
  void* block = malloc(bytes > 0 ? bytes : 1);
  if (block != NULL) memset(block, 0xA5, bytes > 0 ? bytes : 1);
  Track(block, "block", NULL, 1);
  return block;
}

int AbiIsBlock(const void* block) {
  return Find(block, 1) >= 0;
}

void AbiFreeBlock(void* block, const char* slot) {
  const int index = Find(block, 1);
  EXPECT(index >= 0, slot, "%p is no live block of the host allocator", block);
  Forget(index);
}

int AbiLiveBlocks(void) {
  int count = 0;
  for (int i = 0; i < liveCount; ++i)
    count += live[i].block;
  return count;
}
