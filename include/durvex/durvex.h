/* durvex.h: the binary interface of the Durvex module, for a host written in C or C++.
 *
 * Every interface that crosses the boundary between the host and the module is declared here as
 * a table of function pointers in slot order (slot 0 first). An object begins with a pointer to
 * its table, and every operation takes the object first. A host implements the tables marked
 * "implemented by the host" (its objects begin with a pointer to such a table; a host's own
 * tables may be longer) and calls those marked "implemented by the module". docs/hosting.md
 * says what each operation does, who gives back what, and the order of the calls.
 *
 * Calling conventions: on 32-bit Windows every operation is thiscall (the object in ECX, the
 * callee removes the arguments), in both directions, except the one variadic operation,
 * DurvexMessageBoxTable.ShowMessageBoxFormat, which is cdecl with the object first; elsewhere an
 * operation is a plain function with the object first. CreateObject and the host modules'
 * exports are cdecl. DURVEX_MEMBER and DURVEX_CDECL spell this for GCC, Clang and MSVC.
 *
 * Texts are UTF-16 (char16_t, NUL-terminated); capacities count UTF-16 units and include the
 * NUL. int is 32 bits; window and GDI handles are pointer-sized. No exception crosses. */
#ifndef DURVEX_DURVEX_H
#define DURVEX_DURVEX_H

#include <stdint.h>
#if !defined(__cplusplus)
#include <uchar.h>
#endif

#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#if defined(_MSC_VER)
#define DURVEX_MEMBER __thiscall
#else
#define DURVEX_MEMBER __attribute__((thiscall))
#endif
#else
#define DURVEX_MEMBER
#endif

#if defined(_WIN32)
#define DURVEX_CDECL __cdecl
#else
#define DURVEX_CDECL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Plain types ---- */

typedef uintptr_t DurvexWindow; /* HWND: 32 bits in the i686 build that hosts ship */
typedef uintptr_t DurvexGdi;    /* HGDIOBJ: a font or an image */

typedef struct DurvexRect {
  int32_t left, top, right, bottom;
} DurvexRect;

/* ---- Numbers the two sides agree on ---- */

/* CreateObject's class ids. */
#define DURVEX_CLASS_MANAGER 20491u  /* CExternalGameManager */
#define DURVEX_CLASS_LAUNCHER 20493u /* CExternalGameLauncher */
#define DURVEX_CLASS_LOCATOR 20494u  /* CExternalGameLocator */
#define DURVEX_CLASS_DIALOG 20495u   /* CMoskDirectoryBrowseUILogic */

/* The version every component's GetVersion answers. */
#define DURVEX_COMPONENT_VERSION 1

/* Oxtane.dll's GetFactory(which). */
#define DURVEX_FACTORY_OBJECTS 5   /* DurvexObjectFactory: Plavir.dll's encoder and cipher */
#define DURVEX_FACTORY_ALLOCATOR 8 /* DurvexHostAllocator */

/* Objects made by Create(owner, moduleFileName, id). */
#define DURVEX_ID_FILE_STORE 0x5000002u     /* "Zemdra.dll", on the storage factory */
#define DURVEX_ID_TEXT_ENCODER 0x400900bu   /* "Plavir.dll", on GetFactory(5) */
#define DURVEX_ID_CIPHER_SERVICE 0x400900au /* "Plavir.dll", on GetFactory(5) */
#define DURVEX_ID_MESSAGE_BOX 0xC001u       /* "Gantrel.dll", on the LogicFactory */
#define DURVEX_ID_DIALOG_WINDOW 0x1FFF00Bu  /* "Trovane.dll", on the UI factory */
#define DURVEX_ID_STATIC_TEXT 0x1FFF013u    /* "Trovane.dll" */
#define DURVEX_ID_EDIT_BOX 0x1FFF004u       /* "Trovane.dll" */
#define DURVEX_ID_BUTTON 0x1FFF001u         /* "Trovane.dll" */

/* Global interfaces, looked up with DurvexGlobalInterfacesTable.GetInterface. */
#define DURVEX_SERVICE_MAIN_WINDOW 12289u    /* DurvexMainWindow */
#define DURVEX_SERVICE_NAVIGATOR 16386u      /* DurvexNavigator */
#define DURVEX_SERVICE_GAME_TREE 61456u      /* DurvexGameTree */
#define DURVEX_SERVICE_DOWNLOAD 135169u      /* DurvexDownloadService */
#define DURVEX_SERVICE_STYLE_MANAGER 0xD001u /* DurvexStyleManager */

/* The event hub's show/hide notification, and the download task event that ends a task. */
#define DURVEX_EVENT_SHOW_HIDE 20496u
#define DURVEX_EVENT_TASK_FINISHED 24578u

/* Game-tree item types that matter to the module. */
#define DURVEX_ITEM_GAME_MARKER 8 /* must stand under a game's id too */
#define DURVEX_ITEM_GAME 9        /* the game itself */
#define DURVEX_ITEM_ENTRY_A 10    /* an entry below a game, bearing its id */
#define DURVEX_ITEM_ENTRY_B 11    /* another kind of entry, bearing its id */

/* Log levels a LogClient may be set to: trace and error lines, error lines only. */
#define DURVEX_LOG_TRACE 512
#define DURVEX_LOG_ERROR 128

/* FileStore.Open's one mode: for writing, created or replaced. */
#define DURVEX_OPEN_FOR_WRITING 1

/* ---- Objects: each begins with a pointer to its table ---- */

#define DURVEX_OBJECT(name)               \
  typedef struct name##Table name##Table; \
  typedef struct name {                   \
    const name##Table* table;             \
  } name

/* Implemented by the module. */
DURVEX_OBJECT(DurvexComponent);
DURVEX_OBJECT(DurvexManager);
DURVEX_OBJECT(DurvexLauncher);
DURVEX_OBJECT(DurvexLocator);
DURVEX_OBJECT(DurvexBrowseDialog);
DURVEX_OBJECT(DurvexLogClient);
DURVEX_OBJECT(DurvexEventSink);
DURVEX_OBJECT(DurvexDownloadEventSink);
DURVEX_OBJECT(DurvexWindowEventSink);
DURVEX_OBJECT(DurvexButtonEventSink);
DURVEX_OBJECT(DurvexControlEventSink);
DURVEX_OBJECT(DurvexShowHideSink);

/* Implemented by the host. */
DURVEX_OBJECT(DurvexObjectFactory);
DURVEX_OBJECT(DurvexHostAllocator);
DURVEX_OBJECT(DurvexLogicFactory);
DURVEX_OBJECT(DurvexGlobalInterfaces);
DURVEX_OBJECT(DurvexEventHub);
DURVEX_OBJECT(DurvexResourceManager);
DURVEX_OBJECT(DurvexHostLog);
DURVEX_OBJECT(DurvexFileStore);
DURVEX_OBJECT(DurvexTextEncoder);
DURVEX_OBJECT(DurvexCipherService);
DURVEX_OBJECT(DurvexGameTreeItem);
DURVEX_OBJECT(DurvexGameTree);
DURVEX_OBJECT(DurvexNavigator);
DURVEX_OBJECT(DurvexMainWindow);
DURVEX_OBJECT(DurvexDownloadEventSource);
DURVEX_OBJECT(DurvexDownloadTask);
DURVEX_OBJECT(DurvexMessageBox);
DURVEX_OBJECT(DurvexStyleManager);
DURVEX_OBJECT(DurvexControl);
DURVEX_OBJECT(DurvexEventSource);
DURVEX_OBJECT(DurvexTextPart);

#undef DURVEX_OBJECT

/* The download service carries two tables: its own at the object's address, the event
 * source's in the pointer-sized word right after it. */
typedef struct DurvexDownloadServiceTable DurvexDownloadServiceTable;
typedef struct DurvexDownloadService {
  const DurvexDownloadServiceTable* table;
  DurvexDownloadEventSource events;
} DurvexDownloadService;

/* A style part is opaque: the module only hands it back to DurvexStyleManager. */
typedef struct DurvexStylePart DurvexStylePart;

/* ---- The module's export and the host modules' exports (all cdecl) ---- */

/* Durvex.dll / libDurvex.so: CreateObject(classId), a component or null. */
typedef DurvexComponent*(DURVEX_CDECL* DurvexCreateObjectFn)(uint32_t classId);
/* Oxtane.dll: GetFactory(DURVEX_FACTORY_OBJECTS) or GetFactory(DURVEX_FACTORY_ALLOCATOR). */
typedef void*(DURVEX_CDECL* DurvexGetFactoryFn)(int which);
/* Plavir.dll: GetLog(). */
typedef DurvexHostLog*(DURVEX_CDECL* DurvexGetLogFn)(void);
/* Sorvenk.dll, imported by name: Localization_Language_Get, Localization_Constant_GetString. */
typedef int(DURVEX_CDECL* DurvexLanguageGetFn)(char16_t* buffer, int capacity);
typedef int(DURVEX_CDECL* DurvexConstantGetStringFn)(const char16_t* language,
                                                     const char16_t* section,
                                                     const char16_t* constantId, char16_t* buffer,
                                                     int capacity);

/* ---- Tables implemented by the module ---- */

/* Slots 0 to 3 of every component: the component protocol. After a class's own operations come
 * its virtual destructor and OnSetLogicFactory, which a host never calls (their slots differ
 * between compilers; see docs/binary-interface.md), so no table lists them. */
#define DURVEX_COMPONENT_SLOTS(Self)                                                      \
  int(DURVEX_MEMBER * GetVersion)(Self * self); /* 0: DURVEX_COMPONENT_VERSION */         \
  int(DURVEX_MEMBER * GetClassId)(Self * self); /* 1 */                                   \
  void(DURVEX_MEMBER * Release)(Self * self);   /* 2: destroys and frees the component */ \
  int(DURVEX_MEMBER * SetLogicFactory)(Self * self, DurvexLogicFactory * factory) /* 3 */

struct DurvexComponentTable {
  DURVEX_COMPONENT_SLOTS(DurvexComponent);
};

/* CExternalGameManager (DURVEX_CLASS_MANAGER). */
struct DurvexManagerTable {
  DURVEX_COMPONENT_SLOTS(DurvexManager);
  void(DURVEX_MEMBER* SetOwnerWindow)(DurvexManager* self, DurvexWindow window); /* 4 */
  void(DURVEX_MEMBER* SetUserInfo)(DurvexManager* self, uint32_t userNumber, const uint8_t* hash,
                                   uint32_t hashLength);                             /* 5 */
  void(DURVEX_MEMBER* NavigateURL)(DurvexManager* self, DurvexGameTreeItem* item);   /* 6 */
  void(DURVEX_MEMBER* DoubleClickOn)(DurvexManager* self, DurvexGameTreeItem* item); /* 7 */
};

/* CExternalGameLauncher (DURVEX_CLASS_LAUNCHER). */
struct DurvexLauncherTable {
  DURVEX_COMPONENT_SLOTS(DurvexLauncher);
  void(DURVEX_MEMBER* SetUserInfo)(DurvexLauncher* self, uint32_t userNumber, const uint8_t* hash,
                                   uint32_t hashLength); /* 4 */
  int(DURVEX_MEMBER* Launch)(DurvexLauncher* self, const char16_t* exePath,
                             const uint8_t* configData, uint16_t configSize); /* 5 */
};

/* CExternalGameLocator (DURVEX_CLASS_LOCATOR). */
struct DurvexLocatorTable {
  DURVEX_COMPONENT_SLOTS(DurvexLocator);
  int(DURVEX_MEMBER* SaveGameConfig)(DurvexLocator* self, const char16_t* name, const void* data,
                                     uint32_t size, char16_t* path, int pathCapacity); /* 4 */
  int(DURVEX_MEMBER* GetInstalledExePath)(DurvexLocator* self, const char16_t* configPath,
                                          char16_t* exePath, int exeCapacity); /* 5 */
  int(DURVEX_MEMBER* GetTopKey)(DurvexLocator* self, const char16_t* configPath, char16_t* topKey,
                                int capacity);                                         /* 6 */
  int(DURVEX_MEMBER* IsDownloadable)(DurvexLocator* self, const char16_t* configPath); /* 7 */
};

/* CMoskDirectoryBrowseUILogic (DURVEX_CLASS_DIALOG). */
struct DurvexBrowseDialogTable {
  DURVEX_COMPONENT_SLOTS(DurvexBrowseDialog);
  const char16_t*(DURVEX_MEMBER* ShowBrowseDialog)(DurvexBrowseDialog* self, DurvexWindow owner,
                                                   const char16_t* initialDirectory); /* 4 */
};

/* A component's log client, registered with DurvexHostLogTable.RegisterClient. */
struct DurvexLogClientTable {
  int(DURVEX_MEMBER* SetLevel)(DurvexLogClient* self, int level); /* 0: answers the level */
};

/* Every event sink the module hands over begins with an operation that answers 1. */
struct DurvexEventSinkTable {
  int(DURVEX_MEMBER* GetVersion)(DurvexEventSink* self); /* 0 */
};

/* Registered with the download service's event source. */
struct DurvexDownloadEventSinkTable {
  int(DURVEX_MEMBER* GetVersion)(DurvexDownloadEventSink* self); /* 0 */
  void(DURVEX_MEMBER* OnTaskEvent)(DurvexDownloadEventSink* self, uint32_t eventId,
                                   DurvexDownloadTask* task); /* 1 */
  void(DURVEX_MEMBER* OnTaskEnded)(DurvexDownloadEventSink* self, uint32_t value,
                                   DurvexDownloadTask* task);                      /* 2 */
  void(DURVEX_MEMBER* Notice1a)(DurvexDownloadEventSink* self, uint32_t);          /* 3 */
  void(DURVEX_MEMBER* Notice2)(DurvexDownloadEventSink* self, uint32_t, uint32_t); /* 4 */
  void(DURVEX_MEMBER* Notice1b)(DurvexDownloadEventSink* self, uint32_t);          /* 5 */
};

/* The dialog's window sink, attached to its dialog window's event source. */
struct DurvexWindowEventSinkTable {
  int(DURVEX_MEMBER* GetVersion)(DurvexWindowEventSink* self);                 /* 0 */
  void(DURVEX_MEMBER* OnWindowCreated)(DurvexWindowEventSink* self, uint32_t); /* 1 */
  /* 2 to 14 do nothing. */
  void(DURVEX_MEMBER* Event2a)(DurvexWindowEventSink* self, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event2b)(DurvexWindowEventSink* self, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event2c)(DurvexWindowEventSink* self, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event2d)(DurvexWindowEventSink* self, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event4a)(DurvexWindowEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event4b)(DurvexWindowEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event4c)(DurvexWindowEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event3)(DurvexWindowEventSink* self, uint32_t, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event1a)(DurvexWindowEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event1b)(DurvexWindowEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event0)(DurvexWindowEventSink* self);
  void(DURVEX_MEMBER* Event1c)(DurvexWindowEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event1d)(DurvexWindowEventSink* self, uint32_t);
};

/* The dialog's button sink, attached to each button's event source. */
struct DurvexButtonEventSinkTable {
  int(DURVEX_MEMBER* GetVersion)(DurvexButtonEventSink* self);                   /* 0 */
  void(DURVEX_MEMBER* OnClick)(DurvexButtonEventSink* self, uint32_t controlId); /* 1 */
  /* 2 to 5 do nothing. */
  void(DURVEX_MEMBER* Event1a)(DurvexButtonEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event1b)(DurvexButtonEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event4a)(DurvexButtonEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event4b)(DurvexButtonEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t);
};

/* The dialog's control sink; never attached. */
struct DurvexControlEventSinkTable {
  int(DURVEX_MEMBER* GetVersion)(DurvexControlEventSink* self); /* 0 */
  /* 1 to 7 do nothing. */
  void(DURVEX_MEMBER* Event1a)(DurvexControlEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event2)(DurvexControlEventSink* self, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event4)(DurvexControlEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t);
  void(DURVEX_MEMBER* Event1b)(DurvexControlEventSink* self, uint32_t);
  void(DURVEX_MEMBER* Event5a)(DurvexControlEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t);
  void(DURVEX_MEMBER* Event5b)(DurvexControlEventSink* self, uint32_t, uint32_t, uint32_t, uint32_t,
                               uint32_t);
  void(DURVEX_MEMBER* Event1c)(DurvexControlEventSink* self, uint32_t);
};

/* The dialog's show/hide sink, subscribed to DURVEX_EVENT_SHOW_HIDE on the event hub. */
struct DurvexShowHideSinkTable {
  int(DURVEX_MEMBER* GetVersion)(DurvexShowHideSink* self);     /* 0 */
  void(DURVEX_MEMBER* OnHideWindows)(DurvexShowHideSink* self); /* 1 */
  void(DURVEX_MEMBER* OnShowWindows)(DurvexShowHideSink* self); /* 2 */
  void(DURVEX_MEMBER* Event0)(DurvexShowHideSink* self);        /* 3: does nothing */
};

/* ---- Tables implemented by the host ---- */

/* GetFactory(5), the LogicFactory's UI and storage factories. Objects it makes come back
 * through Destroy(object, 0) of the same factory. */
struct DurvexObjectFactoryTable {
  void*(DURVEX_MEMBER* Create)(DurvexObjectFactory* self, void* owner,
                               const char16_t* moduleFileName, uint32_t id);       /* 0 */
  void(DURVEX_MEMBER* Destroy)(DurvexObjectFactory* self, void* object, int flag); /* 1 */
};

/* GetFactory(8). */
struct DurvexHostAllocatorTable {
  void*(DURVEX_MEMBER* Allocate)(DurvexHostAllocator* self, void* owner,
                                 uint32_t byteCount);                /* 0 */
  void(DURVEX_MEMBER* Free)(DurvexHostAllocator* self, void* block); /* 1 */
};

/* Handed to every component with SetLogicFactory. */
struct DurvexLogicFactoryTable {
  void*(DURVEX_MEMBER* Create)(DurvexLogicFactory* self, void* owner,
                               const char16_t* moduleFileName, uint32_t classId);        /* 0 */
  void(DURVEX_MEMBER* Destroy)(DurvexLogicFactory* self, void* object, int flag);        /* 1 */
  DurvexObjectFactory*(DURVEX_MEMBER* GetUIFactory)(DurvexLogicFactory* self);           /* 2 */
  DurvexObjectFactory*(DURVEX_MEMBER* GetStorageFactory)(DurvexLogicFactory* self);      /* 3 */
  DurvexResourceManager*(DURVEX_MEMBER* GetResourceManager)(DurvexLogicFactory* self);   /* 4 */
  DurvexGlobalInterfaces*(DURVEX_MEMBER* GetGlobalInterfaces)(DurvexLogicFactory* self); /* 5 */
  DurvexEventHub*(DURVEX_MEMBER* GetEventHub)(DurvexLogicFactory* self);                 /* 6 */
};

struct DurvexGlobalInterfacesTable {
  void*(DURVEX_MEMBER* GetInterface)(DurvexGlobalInterfaces* self, uint32_t id); /* 0 */
};

struct DurvexEventHubTable {
  int(DURVEX_MEMBER* Subscribe)(DurvexEventHub* self, uint32_t id, DurvexEventSink* sink,
                                int flag);                                                   /* 0 */
  int(DURVEX_MEMBER* Unsubscribe)(DurvexEventHub* self, uint32_t id, DurvexEventSink* sink); /* 1 */
};

struct DurvexResourceManagerTable {
  DurvexGdi(DURVEX_MEMBER* LoadImageResource)(DurvexResourceManager* self, void* owner,
                                              const char16_t* relativePath, int kind); /* 0 */
  int(DURVEX_MEMBER* GetString)(DurvexResourceManager* self, void* owner, const char16_t* stringId,
                                const char16_t* section, char16_t* buffer, int capacity); /* 1 */
};

/* GetLog(). */
struct DurvexHostLogTable {
  uint32_t(DURVEX_MEMBER* OpenChannel)(DurvexHostLog* self, const char16_t* name); /* 0 */
  int(DURVEX_MEMBER* WriteLine)(DurvexHostLog* self, uint32_t channel, const char16_t* className,
                                const char16_t* text, int level); /* 1 */
  int(DURVEX_MEMBER* RegisterClient)(DurvexHostLog* self, uint32_t channel,
                                     DurvexLogClient* client); /* 2 */
};

struct DurvexFileStoreTable {
  int(DURVEX_MEMBER* Open)(DurvexFileStore* self, const char16_t* path, int mode);        /* 0 */
  void(DURVEX_MEMBER* Close)(DurvexFileStore* self);                                      /* 1 */
  int(DURVEX_MEMBER* Write)(DurvexFileStore* self, const void* data, uint32_t byteCount); /* 2 */
};

struct DurvexTextEncoderTable {
  int(DURVEX_MEMBER* Encode)(DurvexTextEncoder* self, const uint8_t* data, uint32_t length,
                             char16_t* text, uint32_t byteCapacity); /* 0 */
};

struct DurvexCipherServiceTable {
  int(DURVEX_MEMBER* GetOutputSize)(DurvexCipherService* self, int textLength); /* 0 */
  int(DURVEX_MEMBER* Encrypt)(DurvexCipherService* self, const char16_t* text, int textLength,
                              const char* key, uint8_t* output, uint32_t* size); /* 1 */
};

struct DurvexGameTreeItemTable {
  uint32_t(DURVEX_MEMBER* GetId)(DurvexGameTreeItem* self);               /* 0 */
  const char16_t*(DURVEX_MEMBER* GetName)(DurvexGameTreeItem* self);      /* 1 */
  uint16_t(DURVEX_MEMBER* GetType)(DurvexGameTreeItem* self);             /* 2 */
  const uint8_t*(DURVEX_MEMBER* GetConfigData)(DurvexGameTreeItem* self); /* 3: INI text */
  uint32_t(DURVEX_MEMBER* GetConfigSize)(DurvexGameTreeItem* self);       /* 4: bytes */
};

/* DURVEX_SERVICE_GAME_TREE. */
struct DurvexGameTreeTable {
  int(DURVEX_MEMBER* FindItem)(DurvexGameTree* self, uint32_t id, uint16_t type,
                               DurvexGameTreeItem** item); /* 0 */
};

/* DURVEX_SERVICE_NAVIGATOR: takes over `url`, a block of the host allocator. */
struct DurvexNavigatorTable {
  int(DURVEX_MEMBER* Navigate)(DurvexNavigator* self, int a, int b, char16_t* url, int c,
                               const char16_t* text); /* 0 */
};

/* DURVEX_SERVICE_MAIN_WINDOW. */
struct DurvexMainWindowTable {
  int(DURVEX_MEMBER* GetWindowHandle)(DurvexMainWindow* self, DurvexWindow* handle); /* 0 */
};

/* DURVEX_SERVICE_DOWNLOAD: the table at the service's own address. */
struct DurvexDownloadServiceTable {
  int(DURVEX_MEMBER* QueryDownload)(DurvexDownloadService* self, const char16_t* url); /* 0 */
  int(DURVEX_MEMBER* StartDownloadInDirectory)(DurvexDownloadService* self, uint32_t key, int a,
                                               const char16_t* name, uint32_t urlCount,
                                               char16_t** urls, int b, int c,
                                               const char16_t* directory); /* 1 */
  int(DURVEX_MEMBER* StartDownload)(DurvexDownloadService* self, uint32_t key, int a,
                                    const char16_t* name, uint32_t urlCount, char16_t** urls, int b,
                                    int restart); /* 2 */
};

/* The download service's second table, DurvexDownloadService.events. */
struct DurvexDownloadEventSourceTable {
  int(DURVEX_MEMBER* AddEventSink)(DurvexDownloadEventSource* self, DurvexDownloadEventSink* sink,
                                   int flag); /* 0 */
  int(DURVEX_MEMBER* RemoveEventSink)(DurvexDownloadEventSource* self,
                                      DurvexDownloadEventSink* sink); /* 1 */
};

struct DurvexDownloadTaskTable {
  uint32_t(DURVEX_MEMBER* GetKey)(DurvexDownloadTask* self); /* 0 */
};

/* DURVEX_ID_MESSAGE_BOX. */
struct DurvexMessageBoxTable {
  int(DURVEX_MEMBER* ShowMessageBox)(DurvexMessageBox* self, int kind, const char16_t* text,
                                     const char16_t* button, const char16_t* s1, const char16_t* s2,
                                     DurvexWindow owner, int n1, int n2, int n3, int n4,
                                     int n5); /* 0 */
  int(DURVEX_MEMBER* ShowChoiceBox)(DurvexMessageBox* self, char16_t* text, const char16_t* buttons,
                                    DurvexWindow owner, int n1, int n2,
                                    int n3); /* 1: the 1-based button */
  int(DURVEX_CDECL* ShowMessageBoxFormat)(DurvexMessageBox* self, DurvexControl* parent, int n1,
                                          int n2, const char16_t* format, ...); /* 2 */
  int(DURVEX_MEMBER* ShowMessageBoxEx)(DurvexMessageBox* self, int kind, const char16_t* text,
                                       const char16_t* button, const char16_t* s1,
                                       const char16_t* s2, DurvexWindow owner, int n1, int n2,
                                       int n3, int n4, int n5, int n6, int n7, int n8); /* 3 */
};

/* DURVEX_SERVICE_STYLE_MANAGER. */
struct DurvexStyleManagerTable {
  int(DURVEX_MEMBER* Register)(DurvexStyleManager* self, DurvexStylePart* part, int kind,
                               int parameter);                                     /* 0 */
  int(DURVEX_MEMBER* Unregister)(DurvexStyleManager* self, DurvexStylePart* part); /* 1 */
};

/* The controls of "Trovane.dll": fifteen operations, then the accessors of their parts. */
struct DurvexControlTable {
  int(DURVEX_MEMBER* CreateChild)(DurvexControl* self, uint32_t style, DurvexControl* parent,
                                  int controlId, const DurvexRect* rect);           /* 0 */
  void(DURVEX_MEMBER* Show)(DurvexControl* self);                                   /* 1 */
  void(DURVEX_MEMBER* Hide)(DurvexControl* self);                                   /* 2 */
  DurvexWindow(DURVEX_MEMBER* GetHwnd)(DurvexControl* self);                        /* 3 */
  void(DURVEX_MEMBER* SetButtonOption)(DurvexControl* self, int value);             /* 4: (0) */
  void(DURVEX_MEMBER* SetText)(DurvexControl* self, const char16_t* text);          /* 5 */
  int(DURVEX_MEMBER* GetText)(DurvexControl* self, char16_t* buffer, int capacity); /* 6 */
  void(DURVEX_MEMBER* SetLabelOptions)(DurvexControl* self, int a, int b);          /* 7: (15, 0) */
  void(DURVEX_MEMBER* SetButtonMode)(DurvexControl* self, int value);               /* 8: (1) */
  int(DURVEX_MEMBER* DoModal)(DurvexControl* self, uint32_t style, const DurvexRect* rect,
                              DurvexWindow owner, int flag); /* 9: the code given to EndModal */
  void(DURVEX_MEMBER* SetDialogOptions)(DurvexControl* self, int a, int b, int c); /* 10 */
  void(DURVEX_MEMBER* SetIcon)(DurvexControl* self, DurvexGdi image);              /* 11 */
  void(DURVEX_MEMBER* SetTitle)(DurvexControl* self, const char16_t* text);        /* 12 */
  void(DURVEX_MEMBER* EndModal)(DurvexControl* self, int code);                    /* 13 */
  void(DURVEX_MEMBER* Raise)(DurvexControl* self);                                 /* 14 */
  DurvexEventSource*(DURVEX_MEMBER* GetEventSource)(DurvexControl* self);          /* 15 */
  DurvexTextPart*(DURVEX_MEMBER* GetTextPart)(DurvexControl* self);                /* 16 */
  DurvexStylePart*(DURVEX_MEMBER* GetStylePart)(DurvexControl* self, int kind);    /* 17 */
};

/* A control's event source. */
struct DurvexEventSourceTable {
  int(DURVEX_MEMBER* AddEventSink)(DurvexEventSource* self, DurvexEventSink* sink,
                                   int flag);                                          /* 0 */
  int(DURVEX_MEMBER* RemoveEventSink)(DurvexEventSource* self, DurvexEventSink* sink); /* 1 */
};

/* A control's text part: exactly these two slots. The same pointer is its kind-0 style part. */
struct DurvexTextPartTable {
  void(DURVEX_MEMBER* SetFont)(DurvexTextPart* self, DurvexGdi font, int redraw); /* 0 */
  void(DURVEX_MEMBER* SetColor)(DurvexTextPart* self, int colorNumber, uint32_t colorRef,
                                int redraw); /* 1 */
};

#undef DURVEX_COMPONENT_SLOTS

#ifdef __cplusplus
}
#endif

#endif
