/* A minimal host of the Durvex module, in C and with no header of the module: every interface
 * is a table of function pointers in slot order. It loads its own localization module, then
 * the module; checks the class ids; and drives the locator through one game configuration
 * file with a file store of its own.
 *
 *   host_example MODULE    (MODULE: libDurvex.so or Durvex.dll)
 *
 * Exit status 0 when every answer was the expected one. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L /* readlink */
#endif
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <uchar.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

/* Member operations: thiscall on 32-bit Windows, the object as the first argument elsewhere. */
#if defined(_WIN32) && defined(__i386__)
#define MEMBER __attribute__((thiscall))
#else
#define MEMBER
#endif
/* CreateObject is cdecl: the caller removes the argument. */
#if defined(_WIN32)
#define CDECL_CALL __cdecl
#else
#define CDECL_CALL
#endif

typedef struct Object {
  const void* table; /* every object begins with its table of operations */
} Object;

/* ---- What the module implements: the locator's primary interface (class 20494) ---- */
typedef struct LocatorTable {
  int(MEMBER* GetVersion)(Object* self);                  /* slot 0: always 1 */
  int(MEMBER* GetClassId)(Object* self);                  /* slot 1 */
  void(MEMBER* Release)(Object* self);                    /* slot 2 */
  int(MEMBER* SetLogicFactory)(Object* self, Object* lf); /* slot 3 */
  int(MEMBER* SaveGameConfig)(Object* self, const char16_t* name, const void* data, uint32_t size,
                              char16_t* path, int pathCapacity); /* slot 4 */
  int(MEMBER* GetInstalledExePath)(Object* self, const char16_t* configPath, char16_t* exePath,
                                   int exeCapacity); /* slot 5 */
  int(MEMBER* GetTopKey)(Object* self, const char16_t* configPath, char16_t* topKey,
                         int capacity);                                  /* slot 6 */
  int(MEMBER* IsDownloadable)(Object* self, const char16_t* configPath); /* slot 7 */
  /* then the destructor and OnSetLogicFactory: the module's own, never called by a host */
} LocatorTable;

typedef Object*(CDECL_CALL* CreateObjectFunction)(uint32_t classId);

/* ---- What the host implements: a file store, the storage factory, the LogicFactory ---- */
static FILE* openFile;
static int liveFileStores;

static int MEMBER StoreOpen(Object* self, const char16_t* path, int mode) {
  (void)self;
  char name[1024];
  size_t n = 0;
  /* The module joins the host directory and the rest with '\': a POSIX host reads it as '/'
   * (and Windows takes '/' as well). This example takes ASCII paths only. */
  for (; path[n] != 0 && n + 1 < sizeof name; ++n) {
    if (path[n] > 0x7f) return 0;
    name[n] = path[n] == u'\\' ? '/' : (char)path[n];
  }
  name[n] = 0;
  if (mode != 1 || openFile != NULL) return 0;
  openFile = fopen(name, "wb");
  return openFile != NULL;
}

static void MEMBER StoreClose(Object* self) {
  (void)self;
  if (openFile != NULL) fclose(openFile);
  openFile = NULL;
}

static int MEMBER StoreWrite(Object* self, const void* data, uint32_t byteCount) {
  (void)self;
  return openFile != NULL && fwrite(data, 1, byteCount, openFile) == byteCount;
}

static const struct {
  int(MEMBER* Open)(Object*, const char16_t*, int);
  void(MEMBER* Close)(Object*);
  int(MEMBER* Write)(Object*, const void*, uint32_t);
} fileStoreTable = {StoreOpen, StoreClose, StoreWrite};
static Object fileStore = {&fileStoreTable};

static int SameText(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b)
    ++a, ++b;
  return *a == *b;
}

/* Create(owner, module, id): the file store is id 0x5000002 of "Zemdra.dll". */
static void* MEMBER StorageCreate(Object* self, void* owner, const char16_t* module, uint32_t id) {
  (void)self, (void)owner;
  if (!SameText(module, u"Zemdra.dll") || id != 0x5000002 || liveFileStores > 0) return NULL;
  ++liveFileStores;
  return &fileStore;
}

static void MEMBER StorageDestroy(Object* self, void* object, int flag) {
  (void)self;
  if (object == &fileStore && flag == 0) --liveFileStores;
}

static const struct {
  void*(MEMBER* Create)(Object*, void*, const char16_t*, uint32_t);
  void(MEMBER* Destroy)(Object*, void*, int);
} storageTable = {StorageCreate, StorageDestroy};
static Object storageFactory = {&storageTable};

static void* MEMBER NoObject(Object* self) {
  (void)self;
  return NULL; /* a service this host does not have: the module skips the step */
}
static void* MEMBER LogicCreate(Object* self, void* owner, const char16_t* module, uint32_t id) {
  (void)self, (void)owner, (void)module, (void)id;
  return NULL;
}
static void MEMBER LogicDestroy(Object* self, void* object, int flag) {
  (void)self, (void)object, (void)flag;
}
static void* MEMBER GetStorageFactory(Object* self) {
  (void)self;
  return &storageFactory;
}

static const struct {
  void*(MEMBER* Create)(Object*, void*, const char16_t*, uint32_t); /* slot 0 */
  void(MEMBER* Destroy)(Object*, void*, int);                       /* slot 1 */
  void*(MEMBER* GetUIFactory)(Object*);                             /* slot 2 */
  void*(MEMBER* GetStorageFactory)(Object*);                        /* slot 3 */
  void*(MEMBER* GetResourceManager)(Object*);                       /* slot 4 */
  void*(MEMBER* GetGlobalInterfaces)(Object*);                      /* slot 5 */
  void*(MEMBER* GetEventHub)(Object*);                              /* slot 6 */
} logicFactoryTable = {LogicCreate, LogicDestroy, NoObject, GetStorageFactory,
                       NoObject,    NoObject,     NoObject};
static Object logicFactory = {&logicFactoryTable};

/* ---- Loading ---- */
static CreateObjectFunction LoadDurvex(const char* modulePath) {
#if defined(_WIN32)
  /* The host's own modules first, as a host loads them; Durvex.dll imports Sorvenk.dll. */
  if (LoadLibraryA("Sorvenk.dll") == NULL) return NULL;
  HMODULE module = LoadLibraryA(modulePath);
  if (module == NULL) return NULL;
  return (CreateObjectFunction)(void (*)(void))GetProcAddress(module, "CreateObject");
#else
  /* libDurvex.so needs libSorvenk.so: the one already loaded answers for it. This host keeps
   * its modules beside its executable. */
  char own[4096];
  ssize_t n = readlink("/proc/self/exe", own, sizeof own - 32);
  if (n <= 0) return NULL;
  while (n > 0 && own[n - 1] != '/')
    --n;
  strcpy(own + n, "libSorvenk.so");
  if (dlopen(own, RTLD_NOW | RTLD_GLOBAL) == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return NULL;
  }
  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  if (module == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return NULL;
  }
  CreateObjectFunction createObject;
  *(void**)&createObject = dlsym(module, "CreateObject");
  return createObject;
#endif
}

static int failures;
static void Check(int ok, const char* what) {
  printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

static int EndsWith(const char16_t* text, const char16_t* tail) {
  size_t n = 0, m = 0;
  while (text[n] != 0)
    ++n;
  while (tail[m] != 0)
    ++m;
  return n >= m && SameText(text + n - m, tail);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: host_example MODULE\n");
    return 2;
  }
  CreateObjectFunction createObject = LoadDurvex(argv[1]);
  if (createObject == NULL) {
    fprintf(stderr, "cannot load %s or find its CreateObject\n", argv[1]);
    return 2;
  }

  /* Every class id: the four components answer the common protocol, the rest give null. */
  for (uint32_t id = 20490; id <= 20496; ++id) {
    Object* component = createObject(id);
    int expected = id >= 20491 && id <= 20495 && id != 20492;
    char what[64];
    snprintf(what, sizeof what, "CreateObject(%u) %s", (unsigned)id, expected ? "made" : "null");
    Check((component != NULL) == expected, what);
    if (component == NULL) continue;
    const LocatorTable* common = component->table; /* slots 0 to 3 are common to all */
    Check(common->GetVersion(component) == 1 && common->GetClassId(component) == (int)id,
          "  GetVersion 1, GetClassId its id");
    common->Release(component);
  }

  /* The locator: store a game's configuration data, then ask it what the file says. */
  Object* locator = createObject(20494);
  const LocatorTable* table = locator->table;
  Check(table->SetLogicFactory(locator, &logicFactory) == 1 && liveFileStores == 1,
        "SetLogicFactory: the locator took a file store");

  static const char config[] = "[Public]\r\nTopKey=Software\\Pine\r\nIfDown=1\r\n";
  char16_t path[260] = {0};
  Check(table->SaveGameConfig(locator, u"Pine", config, sizeof config - 1, path, 260) == 1 &&
            EndsWith(path, u"\\Temp\\Pine.cfg"),
        "SaveGameConfig wrote <host directory>\\Temp\\Pine.cfg");

  char16_t topKey[1024] = {0};
  Check(table->GetTopKey(locator, path, topKey, 1024) == 13 && SameText(topKey, u"Software\\Pine"),
        "GetTopKey: Software\\Pine, 13 units");
  Check(table->IsDownloadable(locator, path) == 1, "IsDownloadable: IfDown=1");

  table->Release(locator);
  Check(liveFileStores == 0, "Release gave the file store back with Destroy(object, 0)");
  return failures == 0 ? 0 : 1;
}
