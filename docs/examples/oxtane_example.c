/* The host's object-factory module, "Oxtane.dll" (libOxtane.so on POSIX), as small as it can
 * be: the module finds GetFactory in it once the host has loaded it. GetFactory(8) is the host
 * allocator, from which the module takes the URL copies it hands to the download service.
 * GetFactory(5) makes the text encoder and the cipher service of "Plavir.dll", which the
 * launcher needs for the launch block. This example has no cipher of its own: its cipher
 * service refuses every text, so the module starts a game without a launch block. A host puts
 * its AES-128-CBC here (docs/hosting.md, "CipherService"). */
#include <stdlib.h>
#include <string.h>

#include "durvex/durvex.h"

#if defined(_WIN32)
#define EXPORT __declspec(dllexport)
#else
#define EXPORT __attribute__((visibility("default")))
#endif

static int liveBlocks;

static void* DURVEX_MEMBER Allocate(DurvexHostAllocator* self, void* owner, uint32_t byteCount) {
  (void)self;
  if (owner == NULL) return NULL;
  void* block = malloc(byteCount > 0 ? byteCount : 1);
  if (block != NULL) ++liveBlocks;
  return block;
}

static void DURVEX_MEMBER Free(DurvexHostAllocator* self, void* block) {
  (void)self;
  if (block == NULL) return;
  free(block);
  --liveBlocks;
}

static const DurvexHostAllocatorTable allocatorTable = {Allocate, Free};
static DurvexHostAllocator allocator = {&allocatorTable};

/* TextEncoder: lowercase hex, two digits a byte and a NUL, within `byteCapacity` bytes. */
static int DURVEX_MEMBER Encode(DurvexTextEncoder* self, const uint8_t* data, uint32_t length,
                                char16_t* text, uint32_t byteCapacity) {
  (void)self;
  if (text == NULL || (data == NULL && length > 0) ||
      (2u * length + 1u) * sizeof(char16_t) > byteCapacity) {
    return 0;
  }
  for (uint32_t i = 0; i < length; ++i) {
    text[2 * i] = u"0123456789abcdef"[data[i] >> 4];
    text[2 * i + 1] = u"0123456789abcdef"[data[i] & 15];
  }
  text[2 * length] = 0;
  return 1;
}
static const DurvexTextEncoderTable encoderTable = {Encode};
static DurvexTextEncoder encoder = {&encoderTable};

/* CipherService: no cipher here. An output size below 1 is a failure, and the module builds
 * no launch block. */
static int DURVEX_MEMBER GetOutputSize(DurvexCipherService* self, int textLength) {
  (void)self, (void)textLength;
  return 0;
}
static int DURVEX_MEMBER Encrypt(DurvexCipherService* self, const char16_t* text, int textLength,
                                 const char* key, uint8_t* output, uint32_t* size) {
  (void)self, (void)text, (void)textLength, (void)key, (void)output;
  if (size != NULL) *size = 0;
  return 0;
}
static const DurvexCipherServiceTable cipherTable = {GetOutputSize, Encrypt};
static DurvexCipherService cipher = {&cipherTable};

/* GetFactory(5): Create(owner, "Plavir.dll", id), given back with Destroy(object, 0). */
static int liveObjects;
static void* DURVEX_MEMBER Create(DurvexObjectFactory* self, void* owner,
                                  const char16_t* moduleFileName, uint32_t id) {
  (void)self;
  static const char16_t plavir[] = u"Plavir.dll";
  if (owner == NULL || moduleFileName == NULL ||
      memcmp(moduleFileName, plavir, sizeof plavir) != 0) {
    return NULL;
  }
  void* object = id == DURVEX_ID_TEXT_ENCODER     ? (void*)&encoder
                 : id == DURVEX_ID_CIPHER_SERVICE ? (void*)&cipher
                                                  : NULL;
  if (object != NULL) ++liveObjects;
  return object;
}
static void DURVEX_MEMBER Destroy(DurvexObjectFactory* self, void* object, int flag) {
  (void)self;
  if (flag == 0 && (object == &encoder || object == &cipher)) --liveObjects;
}
static const DurvexObjectFactoryTable objectsTable = {Create, Destroy};
static DurvexObjectFactory objects = {&objectsTable};

EXPORT void* DURVEX_CDECL GetFactory(int which) {
  if (which == DURVEX_FACTORY_OBJECTS) return &objects;
  return which == DURVEX_FACTORY_ALLOCATOR ? &allocator : NULL;
}

/* The host's own export: blocks and objects handed out and not yet given back. */
EXPORT int ExampleLiveBlocks(void) {
  return liveBlocks + liveObjects;
}
