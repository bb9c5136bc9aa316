/* A minimal host of the Durvex module, in C, built against the header the package ships
 * (include/durvex/durvex.h) and nothing else of the module. It loads its own host modules (the
 * object factories of oxtane_example.c, the localization of sorvenk_example.c), then the
 * module; checks the class ids; drives the locator through one game configuration file; and
 * drives the manager along its main road: a double-click on an installed game launches it
 * (game_example.c), a double-click on a game that is not installed hands its download to the
 * host's download service.
 *
 *   host_example MODULE    (MODULE: libDurvex.so or Durvex.dll)
 *
 * Exit status 0 when every answer was the expected one. */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L /* readlink, nanosleep */
#endif
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <uchar.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>
#endif

#include "durvex/durvex.h"

static int failures;
static void Check(int ok, const char* what) {
  printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

static int SameText(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b)
    ++a, ++b;
  return *a == *b;
}

static int EndsWith(const char16_t* text, const char16_t* tail) {
  size_t n = 0, m = 0;
  while (text[n] != 0)
    ++n;
  while (tail[m] != 0)
    ++m;
  return n >= m && SameText(text + n - m, tail);
}

/* ---- The file store ("Zemdra.dll" 0x5000002): the module's files, written for real ---- */
typedef struct FileStore {
  const DurvexFileStoreTable* table; /* first, as in every object */
  FILE* file;
  int live;
} FileStore;
static FileStore stores[4];
static char lastFileWritten[1024]; /* the path of the last file the module closed */

static int DURVEX_MEMBER StoreOpen(DurvexFileStore* object, const char16_t* path, int mode) {
  FileStore* self = (FileStore*)object;
  char name[1024];
  size_t n = 0;
  /* The module joins the host directory and the rest with '\': a POSIX host reads it as '/'
   * (and Windows takes '/' as well). This example takes ASCII paths only. */
  for (; path[n] != 0 && n + 1 < sizeof name; ++n) {
    if (path[n] > 0x7f) return 0;
    name[n] = path[n] == u'\\' ? '/' : (char)path[n];
  }
  name[n] = 0;
  if (mode != DURVEX_OPEN_FOR_WRITING || self->file != NULL) return 0;
  self->file = fopen(name, "wb");
  if (self->file != NULL) snprintf(lastFileWritten, sizeof lastFileWritten, "%s", name);
  return self->file != NULL;
}

static void DURVEX_MEMBER StoreClose(DurvexFileStore* object) {
  FileStore* self = (FileStore*)object;
  if (self->file != NULL) fclose(self->file);
  self->file = NULL;
}

static int DURVEX_MEMBER StoreWrite(DurvexFileStore* object, const void* data, uint32_t byteCount) {
  FileStore* self = (FileStore*)object;
  return self->file != NULL && fwrite(data, 1, byteCount, self->file) == byteCount;
}

static const DurvexFileStoreTable fileStoreTable = {StoreOpen, StoreClose, StoreWrite};

static int LiveFileStores(void) {
  int live = 0;
  for (int i = 0; i < 4; ++i)
    live += stores[i].live;
  return live;
}

/* The storage factory: Create(owner, "Zemdra.dll", 0x5000002) makes a file store. */
static void* DURVEX_MEMBER StorageCreate(DurvexObjectFactory* self, void* owner,
                                         const char16_t* module, uint32_t id) {
  (void)self, (void)owner;
  if (!SameText(module, u"Zemdra.dll") || id != DURVEX_ID_FILE_STORE) return NULL;
  for (int i = 0; i < 4; ++i) {
    if (!stores[i].live) {
      stores[i] = (FileStore){&fileStoreTable, NULL, 1};
      return &stores[i];
    }
  }
  return NULL;
}

static void DURVEX_MEMBER StorageDestroy(DurvexObjectFactory* self, void* object, int flag) {
  (void)self;
  FileStore* store = object;
  if (flag == 0 && store >= stores && store < stores + 4) store->live = 0;
}

static const DurvexObjectFactoryTable storageTable = {StorageCreate, StorageDestroy};
static DurvexObjectFactory storageFactory = {&storageTable};

/* ---- The game tree (61456): an installed game, Pine, and one to download, Fir ---- */
typedef struct Item {
  const DurvexGameTreeItemTable* table;
  uint32_t id;
  uint16_t type;
  const char16_t* name;
  const char* config; /* the item's configuration data: INI text */
} Item;

static uint32_t DURVEX_MEMBER ItemGetId(DurvexGameTreeItem* self) {
  return ((Item*)self)->id;
}
static const char16_t* DURVEX_MEMBER ItemGetName(DurvexGameTreeItem* self) {
  return ((Item*)self)->name;
}
static uint16_t DURVEX_MEMBER ItemGetType(DurvexGameTreeItem* self) {
  return ((Item*)self)->type;
}
static const uint8_t* DURVEX_MEMBER ItemGetConfigData(DurvexGameTreeItem* self) {
  return (const uint8_t*)((Item*)self)->config;
}
static uint32_t DURVEX_MEMBER ItemGetConfigSize(DurvexGameTreeItem* self) {
  return (uint32_t)strlen(((Item*)self)->config);
}
static const DurvexGameTreeItemTable itemTable = {ItemGetId, ItemGetName, ItemGetType,
                                                  ItemGetConfigData, ItemGetConfigSize};

/* A game is an item of type 9 with the game's file, a marker of type 8 under the same id, and
 * entries below it (type 10). Pine's install record names game_example beside this host. */
static Item items[] = {
    {&itemTable, 7, DURVEX_ITEM_GAME, u"Pine",
     "[Public]\r\nTopKey=Software\\DurvexExample\\Pine\r\nExeKey=Exe\r\n"},
    {&itemTable, 7, DURVEX_ITEM_GAME_MARKER, u"Pine", ""},
    {&itemTable, 7, DURVEX_ITEM_ENTRY_A, u"Pine Server", "[Server]\r\nHost=pine.example\r\n"},
    {&itemTable, 8, DURVEX_ITEM_GAME, u"Fir",
     "[Public]\r\nTopKey=Software\\DurvexExample\\Fir\r\nExeKey=Exe\r\nIfDown=1\r\n"
     "DownURL=https://fir.example/fir-setup.exe\r\n"},
    {&itemTable, 8, DURVEX_ITEM_GAME_MARKER, u"Fir", ""},
};

static int DURVEX_MEMBER TreeFindItem(DurvexGameTree* self, uint32_t id, uint16_t type,
                                      DurvexGameTreeItem** item) {
  (void)self;
  for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i) {
    if (items[i].id == id && items[i].type == type) {
      *item = (DurvexGameTreeItem*)&items[i];
      return 1;
    }
  }
  return 0;
}
static const DurvexGameTreeTable treeTable = {TreeFindItem};
static DurvexGameTree gameTree = {&treeTable};

/* ---- The download service (135169): two tables, the service's and its event source's ---- */
static DurvexDownloadEventSink* downloadSink; /* the manager's, while it is registered */
static uint32_t startedKey;
static char startedName[64], startedUrl[256];

static void Ascii(char* out, size_t capacity, const char16_t* text) {
  size_t n = 0;
  for (; text[n] != 0 && n + 1 < capacity; ++n)
    out[n] = text[n] < 0x80 ? (char)text[n] : '?';
  out[n] = 0;
}

static int DURVEX_MEMBER DownloadQuery(DurvexDownloadService* self, const char16_t* url) {
  (void)self, (void)url;
  return 0; /* this host holds no earlier download: the module asks no question */
}
static int DURVEX_MEMBER DownloadStartInDirectory(DurvexDownloadService* self, uint32_t key, int a,
                                                  const char16_t* name, uint32_t urlCount,
                                                  char16_t** urls, int b, int c,
                                                  const char16_t* directory) {
  (void)self, (void)key, (void)a, (void)name, (void)urlCount, (void)urls, (void)b, (void)c;
  (void)directory;
  return 0; /* only for a game whose file says IsMosk=1, which needs the dialog's controls */
}
static int DURVEX_MEMBER DownloadStart(DurvexDownloadService* self, uint32_t key, int a,
                                       const char16_t* name, uint32_t urlCount, char16_t** urls,
                                       int b, int restart) {
  (void)self, (void)a, (void)b, (void)restart;
  startedKey = key;
  Ascii(startedName, sizeof startedName, name);
  Ascii(startedUrl, sizeof startedUrl, urlCount > 0 ? urls[0] : u"");
  return 1; /* accepted; a real service now fetches the file and reports on its task */
}
static const DurvexDownloadServiceTable downloadTable = {DownloadQuery, DownloadStartInDirectory,
                                                         DownloadStart};

static int DURVEX_MEMBER DownloadAddSink(DurvexDownloadEventSource* self,
                                         DurvexDownloadEventSink* sink, int flag) {
  (void)self, (void)flag;
  downloadSink = sink;
  return 1;
}
static int DURVEX_MEMBER DownloadRemoveSink(DurvexDownloadEventSource* self,
                                            DurvexDownloadEventSink* sink) {
  (void)self;
  if (sink == downloadSink) downloadSink = NULL;
  return 1;
}
static const DurvexDownloadEventSourceTable downloadEventsTable = {DownloadAddSink,
                                                                   DownloadRemoveSink};
static DurvexDownloadService downloadService = {&downloadTable, {&downloadEventsTable}};

/* A download task, as the service reports it to the sinks. */
typedef struct Task {
  const DurvexDownloadTaskTable* table;
  uint32_t key;
} Task;
static uint32_t DURVEX_MEMBER TaskGetKey(DurvexDownloadTask* self) {
  return ((Task*)self)->key;
}
static const DurvexDownloadTaskTable taskTable = {TaskGetKey};

/* ---- Message boxes ("Gantrel.dll" 0xC001): the module makes one for each download ---- */
static int liveMessageBoxes;

static int DURVEX_MEMBER BoxShow(DurvexMessageBox* self, int kind, const char16_t* text,
                                 const char16_t* button, const char16_t* s1, const char16_t* s2,
                                 DurvexWindow owner, int n1, int n2, int n3, int n4, int n5) {
  (void)self, (void)kind, (void)text, (void)button, (void)s1, (void)s2, (void)owner;
  (void)n1, (void)n2, (void)n3, (void)n4, (void)n5;
  return 1; /* a real host shows `text` with the one button `button` */
}
static int DURVEX_MEMBER BoxChoice(DurvexMessageBox* self, char16_t* text, const char16_t* buttons,
                                   DurvexWindow owner, int n1, int n2, int n3) {
  (void)self, (void)text, (void)buttons, (void)owner, (void)n1, (void)n2, (void)n3;
  return 3; /* continue, download again, cancel: the user cancels */
}
/* The one variadic operation: cdecl, on 32-bit Windows too. */
static int DURVEX_CDECL BoxFormat(DurvexMessageBox* self, DurvexControl* parent, int n1, int n2,
                                  const char16_t* format, ...) {
  (void)self, (void)parent, (void)n1, (void)n2, (void)format;
  return 1;
}
static int DURVEX_MEMBER BoxShowEx(DurvexMessageBox* self, int kind, const char16_t* text,
                                   const char16_t* button, const char16_t* s1, const char16_t* s2,
                                   DurvexWindow owner, int n1, int n2, int n3, int n4, int n5,
                                   int n6, int n7, int n8) {
  (void)self, (void)kind, (void)text, (void)button, (void)s1, (void)s2, (void)owner;
  (void)n1, (void)n2, (void)n3, (void)n4, (void)n5, (void)n6, (void)n7, (void)n8;
  return 1;
}
static const DurvexMessageBoxTable messageBoxTable = {BoxShow, BoxChoice, BoxFormat, BoxShowEx};
static DurvexMessageBox messageBox = {&messageBoxTable};

/* ---- The LogicFactory and its global interfaces ---- */
static void* DURVEX_MEMBER GetInterface(DurvexGlobalInterfaces* self, uint32_t id) {
  (void)self;
  if (id == DURVEX_SERVICE_GAME_TREE) return &gameTree;
  if (id == DURVEX_SERVICE_DOWNLOAD) return &downloadService;
  return NULL; /* a service this host does not have: the module skips the step */
}
static const DurvexGlobalInterfacesTable interfacesTable = {GetInterface};
static DurvexGlobalInterfaces globalInterfaces = {&interfacesTable};

static void* DURVEX_MEMBER LogicCreate(DurvexLogicFactory* self, void* owner,
                                       const char16_t* module, uint32_t id) {
  (void)self, (void)owner;
  if (!SameText(module, u"Gantrel.dll") || id != DURVEX_ID_MESSAGE_BOX) return NULL;
  ++liveMessageBoxes;
  return &messageBox;
}
static void DURVEX_MEMBER LogicDestroy(DurvexLogicFactory* self, void* object, int flag) {
  (void)self;
  if (object == &messageBox && flag == 0) --liveMessageBoxes;
}
static DurvexObjectFactory* DURVEX_MEMBER NoUIFactory(DurvexLogicFactory* self) {
  (void)self;
  return NULL;
}
static DurvexObjectFactory* DURVEX_MEMBER GetStorageFactory(DurvexLogicFactory* self) {
  (void)self;
  return &storageFactory;
}
static DurvexResourceManager* DURVEX_MEMBER NoResourceManager(DurvexLogicFactory* self) {
  (void)self;
  return NULL;
}
static DurvexGlobalInterfaces* DURVEX_MEMBER GetGlobalInterfaces(DurvexLogicFactory* self) {
  (void)self;
  return &globalInterfaces;
}
static DurvexEventHub* DURVEX_MEMBER NoEventHub(DurvexLogicFactory* self) {
  (void)self;
  return NULL;
}

static const DurvexLogicFactoryTable logicFactoryTable = {
    LogicCreate,       LogicDestroy,        NoUIFactory, GetStorageFactory,
    NoResourceManager, GetGlobalInterfaces, NoEventHub};
static DurvexLogicFactory logicFactory = {&logicFactoryTable};

/* ---- Loading: the host's own modules first, then the module ---- */
typedef int (*LiveBlocksFunction)(void);
static LiveBlocksFunction liveBlocks;
static char hostDirectory[4096]; /* this executable's directory, with its separator */

#if defined(_WIN32)
static DurvexCreateObjectFn LoadDurvex(const char* modulePath) {
  /* Durvex.dll imports Sorvenk.dll, and finds Oxtane.dll among the loaded modules. */
  DWORD n = GetModuleFileNameA(NULL, hostDirectory, sizeof hostDirectory);
  while (n > 0 && hostDirectory[n - 1] != '\\')
    --n;
  hostDirectory[n] = 0;
  HMODULE oxtane = LoadLibraryA("Oxtane.dll");
  if (oxtane == NULL || LoadLibraryA("Sorvenk.dll") == NULL) return NULL;
  liveBlocks = (LiveBlocksFunction)(void (*)(void))GetProcAddress(oxtane, "ExampleLiveBlocks");
  HMODULE module = LoadLibraryA(modulePath);
  if (module == NULL) return NULL;
  return (DurvexCreateObjectFn)(void (*)(void))GetProcAddress(module, "CreateObject");
}
#else
/* Loads libNAME.so from this host's directory, for every library after it to find. */
static void* LoadOwn(const char* name) {
  char path[4200];
  snprintf(path, sizeof path, "%s%s", hostDirectory, name);
  void* library = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (library == NULL) fprintf(stderr, "%s\n", dlerror());
  return library;
}

static DurvexCreateObjectFn LoadDurvex(const char* modulePath) {
  /* libDurvex.so needs libSorvenk.so: the one already loaded answers for it. This host keeps
   * its modules beside its executable. */
  ssize_t n = readlink("/proc/self/exe", hostDirectory, sizeof hostDirectory - 1);
  if (n <= 0) return NULL;
  while (n > 0 && hostDirectory[n - 1] != '/')
    --n;
  hostDirectory[n] = 0;
  void* oxtane = LoadOwn("libOxtane.so");
  if (oxtane == NULL || LoadOwn("libSorvenk.so") == NULL) return NULL;
  *(void**)&liveBlocks = dlsym(oxtane, "ExampleLiveBlocks");
  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  if (module == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return NULL;
  }
  DurvexCreateObjectFn createObject;
  *(void**)&createObject = dlsym(module, "CreateObject");
  return createObject;
}
#endif

/* ---- The installed game: its install record, and the file it writes when started ---- */
#if defined(_WIN32)
#define GAME_FILE "game_example.exe"
#else
#define GAME_FILE "game_example"
#endif

/* Pine's installer left the value Exe under HKEY_CURRENT_USER\Software\DurvexExample\Pine: the
 * game's path, relative to the host directory. On POSIX the module reads the registry from the
 * file registry.reg in the host directory. */
static int WriteInstallRecord(void) {
#if defined(_WIN32)
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\DurvexExample\\Pine", 0, NULL, 0,
                      KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS) {
    return 0;
  }
  static const wchar_t exe[] = L"" GAME_FILE;
  const LONG result = RegSetValueExW(key, L"Exe", 0, REG_SZ, (const BYTE*)exe, sizeof exe);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
#else
  char path[4200];
  snprintf(path, sizeof path, "%sregistry.reg", hostDirectory);
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 0;
  fprintf(file,
          "Windows Registry Editor Version 5.00\r\n\r\n"
          "[HKEY_CURRENT_USER\\Software\\DurvexExample\\Pine]\r\n\"Exe\"=\"%s\"\r\n",
          GAME_FILE);
  return fclose(file) == 0;
#endif
}

/* What the game writes: the words of its command line, then its first argument. */
static void LaunchedFile(char* path, size_t capacity) {
  snprintf(path, capacity, "%slaunched.txt", hostDirectory);
}

/* What the game wrote once started, within thirty seconds; empty when it did not start. */
static void AwaitGame(char* line, size_t capacity) {
  char path[4200];
  LaunchedFile(path, sizeof path);
  line[0] = 0;
  for (int tries = 0; tries < 300 && line[0] == 0; ++tries) {
    FILE* file = fopen(path, "rb");
    if (file != NULL) {
      if (fgets(line, (int)capacity, file) == NULL) line[0] = 0;
      fclose(file);
    }
    if (line[0] != 0) break;
#if defined(_WIN32)
    Sleep(100);
#else
    nanosleep(&(struct timespec){0, 100000000}, NULL);
#endif
  }
}

/* ---- The roads ---- */
static void ClassIds(DurvexCreateObjectFn createObject) {
  /* Every class id: the four components answer the common protocol, the rest give null. */
  for (uint32_t id = 20490; id <= 20496; ++id) {
    DurvexComponent* component = createObject(id);
    int expected = id >= DURVEX_CLASS_MANAGER && id <= DURVEX_CLASS_DIALOG && id != 20492;
    char what[64];
    snprintf(what, sizeof what, "CreateObject(%u) %s", (unsigned)id, expected ? "made" : "null");
    Check((component != NULL) == expected, what);
    if (component == NULL) continue;
    Check(component->table->GetVersion(component) == DURVEX_COMPONENT_VERSION &&
              component->table->GetClassId(component) == (int)id,
          "  GetVersion 1, GetClassId its id");
    component->table->Release(component);
  }
}

static void LocatorRoad(DurvexCreateObjectFn createObject) {
  /* The locator: store a game's configuration data, then ask it what the file says. */
  DurvexLocator* locator = (DurvexLocator*)createObject(DURVEX_CLASS_LOCATOR);
  const DurvexLocatorTable* table = locator->table;
  Check(table->SetLogicFactory(locator, &logicFactory) == 1 && LiveFileStores() == 1,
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
  Check(LiveFileStores() == 0, "Release gave the file store back with Destroy(object, 0)");
}

static void ManagerRoad(DurvexCreateObjectFn createObject) {
  DurvexManager* manager = (DurvexManager*)createObject(DURVEX_CLASS_MANAGER);
  const DurvexManagerTable* table = manager->table;
  Check(table->SetLogicFactory(manager, &logicFactory) == 1 && downloadSink != NULL,
        "SetLogicFactory: the manager took its services and registered its download-event sink");
  static const uint8_t hash[16] = {0x5f, 0x4d, 0xcc, 0x3b, 0x5a, 0xa7, 0x65, 0xd6,
                                   0x1d, 0x83, 0x27, 0xde, 0xb8, 0x82, 0xcf, 0x99};
  table->SetOwnerWindow(manager, 0);
  table->SetUserInfo(manager, 4242, hash, sizeof hash);

  /* Launch: a double-click on an entry of the installed game starts it. */
  char path[4200], started[128];
  LaunchedFile(path, sizeof path);
  remove(path);
  table->DoubleClickOn(manager, (DurvexGameTreeItem*)&items[2]);
  AwaitGame(started, sizeof started);
  Check(strstr(lastFileWritten, "newgames.cfg") != NULL,
        "DoubleClickOn(Pine Server): newgames.cfg written beside the game");
  Check(strcmp(started, "1 ") == 0,
        "DoubleClickOn(Pine Server): " GAME_FILE " started (no launch block: no cipher here)");

  /* Download: a double-click on a game that is not installed, whose file says IfDown=1. */
  table->DoubleClickOn(manager, (DurvexGameTreeItem*)&items[3]);
  Check(strcmp(startedName, "Fir") == 0 &&
            strcmp(startedUrl, "https://fir.example/fir-setup.exe") == 0,
        "DoubleClickOn(Fir): StartDownload of Fir from its DownURL");
  /* The service reports the task's end to the sink; the game may be downloaded again. */
  Task task = {&taskTable, startedKey};
  downloadSink->table->OnTaskEnded(downloadSink, 0, (DurvexDownloadTask*)&task);

  table->Release(manager);
  Check(downloadSink == NULL && LiveFileStores() == 0 && liveMessageBoxes == 0 &&
            (liveBlocks == NULL || liveBlocks() == 0),
        "Release: the sink removed; file stores, message boxes, objects and blocks given back");
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: host_example MODULE\n");
    return 2;
  }
  DurvexCreateObjectFn createObject = LoadDurvex(argv[1]);
  if (createObject == NULL) {
    fprintf(stderr, "cannot load %s or find its CreateObject\n", argv[1]);
    return 2;
  }
  if (!WriteInstallRecord()) {
    fprintf(stderr, "cannot write Pine's install record\n");
    return 2;
  }
  ClassIds(createObject);
  LocatorRoad(createObject);
  ManagerRoad(createObject);
  return failures == 0 ? 0 : 1;
}
