/* The host's services: game tree, browser, main window, download service, message boxes,
 * UIStyleManager, resource manager and event hub. */
#include <string.h>

#include "host.h"

/* Plays the host's side of each service the module calls: every interface is an object whose first
   word points at a table of functions. HostStartServices fills those tables and has to run before
   the module makes a call, while HostService and the other getters hand out the objects. A slot
   function compares its arguments with fixed values or with expectedStart and expectedQuery, then
   counts or copies what it saw into the shared `observed`. Some answers, such as queryAnswer and
   choice, are read back from `observed`, so they must be set before the call. Events travel the
   other way, from HostReportTaskEvent and HostReportTaskEnded to the registered sinks. */
typedef struct Object {
  const AbiFn* table;
} Object;

/* Static storage leaves these tables zeroed until HostStartServices fills them. The objects below
   already point at them, so filling a table later completes its object. */
static AbiFn resourceTable[ABI_SLOTS], hubTable[ABI_SLOTS], navigatorTable[ABI_SLOTS],
    mainWindowTable[ABI_SLOTS], downloadTable[ABI_SLOTS], downloadEventsTable[ABI_SLOTS],
    taskTable[ABI_SLOTS], treeTable[ABI_SLOTS], itemTable[ABI_SLOTS], messageBoxTable[ABI_SLOTS];
/* Has external linkage, unlike the tables above, and HostStartServices does not fill it. */
AbiFn styleManagerTable[ABI_SLOTS];

static Object resources = {resourceTable}, hub = {hubTable}, navigator = {navigatorTable},
              mainWindow = {mainWindowTable}, tree = {treeTable};
extern Object styleManager;

/* The service object carries its event source as its second interface, right after the main
 * one. */
static struct {
  /* Must stay first: HostDownloadService returns the address of the struct, and a caller reads its
     table pointer from there. */
  const AbiFn* main;
  /* The event slots get the address of this field as `self` and check for it, so a call made with
     the main interface's pointer is reported. */
  const AbiFn* events;
} download = {downloadTable, downloadEventsTable};

/* `directory` also chooses the slot: NULL means that StartDownload is expected, any other value
   StartDownloadInDirectory. Each of the two slots reports a call that belongs to the other. */
HostStartExpectation expectedStart;
/* Compared with the URL of each QueryDownload call, so it has to be set before the module asks. */
const char16_t* expectedQuery;

/* Resource manager. */
static DurvexGdi DURVEX_MEMBER Resources_LoadImageResource(DurvexResourceManager* self, void* owner,
                                                           const char16_t* path, int kind) {
  (void)self;
  const char* slot = "ResourceManager.LoadImageResource (slot 0)";
  EXPECT(owner != NULL && kind == 0, slot, "owner %p, kind %d", owner, kind);
  EXPECT(U16Eq(path, u"TitlIcon\\Ublan.ico"), slot, "path %s", U16Show(path));
  return HOST_TITLE_IMAGE;
}
static int DURVEX_MEMBER Resources_GetString(DurvexResourceManager* self, void* owner,
                                             const char16_t* id, const char16_t* section,
                                             char16_t* buffer, int capacity) {
  (void)self;
  const char* slot = "ResourceManager.GetString (slot 1)";
  /* The capacity must be the same 260 that bounds the copy below; change both together. */
  EXPECT(owner != NULL && buffer != NULL && capacity == 260, slot, "owner %p, capacity %d", owner,
         capacity);
  EXPECT(U16Eq(id, u"C_ID_S_6") && U16Eq(section, u"Other"), slot, "string %s of %s", U16Show(id),
         U16Show(section));
  /* Navigator_Navigate expects this very text as its last argument, so the two literals have to
     stay equal. */
  U16Copy(buffer, 260, u"打开主页");
  return (int)U16Len(buffer);
}

/* Event hub: the show/hide notification 20496. */
static DurvexEventSink* showHideSink;
static int DURVEX_MEMBER Hub_Subscribe(DurvexEventHub* self, uint32_t id, DurvexEventSink* sink,
                                       int flag) {
  (void)self;
  const char* slot = "EventHub.Subscribe (slot 0)";
  EXPECT(id == 20496 && sink != NULL && flag == 0, slot, "id %u, sink %p, flag %d", (unsigned)id,
         sink, flag);
  /* There is room for one sink: a second Subscribe passes only after Unsubscribe has cleared the
     first. */
  EXPECT(showHideSink == NULL, slot, "a second subscription");
  showHideSink = sink;
  return 1;
}
static int DURVEX_MEMBER Hub_Unsubscribe(DurvexEventHub* self, uint32_t id, DurvexEventSink* sink) {
  (void)self;
  const char* slot = "EventHub.Unsubscribe (slot 1)";
  EXPECT(id == 20496 && sink != NULL, slot, "id %u, sink %p", (unsigned)id, sink);
  /* Unsubscribing when nothing is subscribed passes; only a sink other than the stored one is
     reported. */
  EXPECT(showHideSink == NULL || showHideSink == sink, slot, "not the sink that subscribed");
  showHideSink = NULL;
  return 1;
}
/* Gives the stored sink back under its show/hide type, or NULL while nothing is subscribed. The
   pointer is borrowed and stops being handed out after Unsubscribe. */
DurvexShowHideSink* HostShowHideSink(void) {
  return (DurvexShowHideSink*)showHideSink;
}

/* Browser: takes over the URL block. */
static int DURVEX_MEMBER Navigator_Navigate(DurvexNavigator* self, int a, int b, char16_t* url,
                                            int c, const char16_t* text) {
  (void)self;
  const char* slot = "Navigator.Navigate (slot 0)";
  EXPECT(a == 1 && b == 0 && c == 1, slot, "numbers %d, %d, %d; expected 1, 0, 1", a, b, c);
  /* The URL has to come from the host allocator because this call frees it below. */
  EXPECT(AbiIsBlock(url), slot, "the URL is no block of the host allocator");
  EXPECT(U16Eq(text, u"打开主页"), slot, "text %s", U16Show(text));
  /* The copy must come before AbiFreeBlock, since `url` may not be read after that. */
  U16Copy(observed.navigatedUrl, 2048, url);
  ++observed.navigations;
  /* Ownership passes to the browser with the call, so the module must neither use nor free the
     block afterwards. */
  AbiFreeBlock(url, slot);
  return 1;
}

/* Hands out the same handle that the choice box and the notice box later require as their owner. */
static int DURVEX_MEMBER MainWindow_GetWindowHandle(DurvexMainWindow* self, DurvexWindow* handle) {
  (void)self;
  EXPECT(handle != NULL, "MainWindow.GetWindowHandle (slot 0)", "no place for the handle");
  *handle = HOST_MAIN_WINDOW;
  return 1;
}

/* Download service. */
static int CheckUrls(const char* slot, uint32_t count, char16_t** urls) {
  EXPECT(count == (uint32_t)expectedStart.urlCount, slot, "%u URLs, expected %d", (unsigned)count,
         expectedStart.urlCount);
  /* The array and each string in it must be blocks of their own. Unlike Navigate, the start slots
     only look at them and free nothing. */
  EXPECT(AbiIsBlock(urls), slot, "the URL array is no block of the host allocator");
  for (uint32_t i = 0; i < count; ++i) {
    /* The block test comes first, so the comparison reads only memory that the allocator knows. */
    EXPECT(AbiIsBlock(urls[i]) && U16Eq(urls[i], expectedStart.urls[i]), slot,
           "URL %u is %s, expected %s", (unsigned)i, U16Show(urls[i]),
           U16Show(expectedStart.urls[i]));
  }
  /* Both start slots ignore this value; a mismatch is reported through EXPECT. */
  return 1;
}
static int DURVEX_MEMBER Download_QueryDownload(DurvexDownloadService* self, const char16_t* url) {
  (void)self;
  const char* slot = "DownloadService.QueryDownload (slot 0)";
  EXPECT(AbiIsBlock(url) && U16Eq(url, expectedQuery), slot, "URL %s, expected %s", U16Show(url),
         U16Show(expectedQuery));
  /* Counted even when the answer is 0, so `queries` is the number of questions, not of hits. */
  ++observed.queries;
  return observed.queryAnswer;
}
/* Holds the checks common to both start slots. The positions in its message leave out `self`: key,
   a, name, count, urls, b makes `a` the second value and `b` the sixth. The key is not compared
   here, only recorded. */
static void CheckStart(const char* slot, uint32_t key, int a, const char16_t* name, int b) {
  EXPECT(a == 0 && b == 1, slot, "second and sixth values %d, %d; expected 0, 1", a, b);
  EXPECT(U16Eq(name, expectedStart.name), slot, "game name %s, expected %s", U16Show(name),
         U16Show(expectedStart.name));
  observed.startKey = key;
  /* Both start slots arrive here, so `starts` is their total. */
  ++observed.starts;
}
static int DURVEX_MEMBER Download_StartDownloadInDirectory(DurvexDownloadService* self,
                                                           uint32_t key, int a,
                                                           const char16_t* name, uint32_t count,
                                                           char16_t** urls, int b, int c,
                                                           const char16_t* directory) {
  (void)self;
  const char* slot = "DownloadService.StartDownloadInDirectory (slot 1)";
  EXPECT(expectedStart.directory != NULL, slot, "a start into a directory, expected none");
  EXPECT(c == 0, slot, "seventh value %d, expected 0", c);
  EXPECT(U16Eq(directory, expectedStart.directory), slot, "directory %s, expected %s",
         U16Show(directory), U16Show(expectedStart.directory));
  CheckUrls(slot, count, urls);
  CheckStart(slot, key, a, name, b);
  /* Recorded by this slot alone; a start through StartDownload leaves the earlier text in place. */
  U16Copy(observed.startDirectory, 260, directory);
  return 1;
}
static int DURVEX_MEMBER Download_StartDownload(DurvexDownloadService* self, uint32_t key, int a,
                                                const char16_t* name, uint32_t count,
                                                char16_t** urls, int b, int restart) {
  (void)self;
  const char* slot = "DownloadService.StartDownload (slot 2)";
  EXPECT(expectedStart.directory == NULL, slot, "a start without a directory, expected one");
  /* `restart` takes the seventh place, where the directory form has a value that must be 0. */
  EXPECT(restart == expectedStart.restart, slot, "restart %d, expected %d", restart,
         expectedStart.restart);
  CheckUrls(slot, count, urls);
  CheckStart(slot, key, a, name, b);
  observed.restart = restart;
  return 1;
}

enum { kMaxSinks = 4 };
/* The first observed.sinkRegistered entries are the live ones. The count is kept in `observed`, so
   resetting it there also forgets the sinks here. */
static DurvexDownloadEventSink* downloadSinks[kMaxSinks];
static int DURVEX_MEMBER DownloadEvents_AddEventSink(DurvexDownloadEventSource* self,
                                                     DurvexDownloadEventSink* sink, int flag) {
  const char* slot = "DownloadEventSource.AddEventSink (slot 0)";
  EXPECT((void*)self == &download.events, slot, "called on %s", AbiNameOf(self));
  EXPECT(sink != NULL && flag == 0, slot, "sink %p, flag %d", sink, flag);
  EXPECT(observed.sinkRegistered < kMaxSinks, slot, "too many sinks");
  /* Calls back into the module before the sink is stored, so the sink must be able to answer
     GetVersion while it is still being registered. */
  const int answer = sink->table->GetVersion(sink);
  EXPECT(answer == 1, "DownloadEventSink.GetVersion (slot 0)", "answered %d", answer);
  downloadSinks[observed.sinkRegistered++] = sink;
  return 1;
}
static int DURVEX_MEMBER DownloadEvents_RemoveEventSink(DurvexDownloadEventSource* self,
                                                        DurvexDownloadEventSink* sink) {
  const char* slot = "DownloadEventSource.RemoveEventSink (slot 1)";
  EXPECT((void*)self == &download.events, slot, "called on %s", AbiNameOf(self));
  for (int i = 0; i < observed.sinkRegistered; ++i) {
    if (downloadSinks[i] == sink) {
      /* Fills the gap with the last entry instead of shifting: removing A from A, B, C leaves C,
         B, and later reports follow that order. For the last entry this is a harmless
         self-assignment. */
      downloadSinks[i] = downloadSinks[--observed.sinkRegistered];
      return 1;
    }
  }
  /* Reached by an unknown sink and by a second removal of the same one. No return follows, so the
     code relies on AbiFail not coming back. */
  AbiFail(slot, "sink %p was never registered", sink);
}

/* The table pointer must stay first: the module gets this struct as a DurvexDownloadTask, and
   Task_GetKey casts it back. */
typedef struct Task {
  const AbiFn* table;
  uint32_t key;
} Task;
static uint32_t DURVEX_MEMBER Task_GetKey(DurvexDownloadTask* self) {
  return ((Task*)self)->key;
}

/* Tells every registered sink about a task: through OnTaskEvent when `ended` is 0, else through
 * OnTaskEnded. */
static void Report(int ended, uint32_t first, uint32_t key) {
  /* The task lives on the stack for this one report, so a sink may use the pointer only during its
     callback and has to copy the key if it needs it later. */
  Task task = {taskTable, key};
  AbiName(&task, "DownloadTask");
  DurvexDownloadTask* reported = (DurvexDownloadTask*)&task;
  for (int i = 0; i < observed.sinkRegistered; ++i) {
    DurvexDownloadEventSink* sink = downloadSinks[i];
    if (ended) {
      sink->table->OnTaskEnded(sink, first, reported);
    } else {
      sink->table->OnTaskEvent(sink, first, reported);
    }
  }
  /* Renames the address once the callbacks are done, so that a message about a pointer kept too
     long tells it from a current task. */
  AbiName(&task, "a task of an earlier report");
}
void HostReportTaskEvent(uint32_t eventId, uint32_t key) {
  Report(0, eventId, key);
}
/* Takes the same path as HostReportTaskEvent, but the first number arrives as the value of
   OnTaskEnded instead of an event id. */
void HostReportTaskEnded(uint32_t value, uint32_t key) {
  Report(1, value, key);
}
void* HostDownloadService(void) {
  return &download;
}

/* Game tree. */
typedef struct Item {
  /* Must stay first, because the Item_ functions cast the interface pointer straight back to Item. */
  const AbiFn* table;
  uint32_t id;
  uint16_t type;
  char16_t name[64];
  unsigned char config[512];
  uint32_t configSize;
} Item;
enum { kMaxItems = 16 };
/* A fixed array, so the pointers that HostAddItem returns stay valid as more items are added.
   Entries are never removed or reused here. */
static Item items[kMaxItems];
static int itemCount;

DurvexGameTreeItem* HostAddItem(uint32_t id, uint16_t type, const char16_t* name,
                                const char* config) {
  /* The strict comparison admits at most 511 bytes of config, which leaves at least one byte of
     the array unused. */
  EXPECT(itemCount < kMaxItems && strlen(config) < sizeof items[0].config, "host",
         "game tree full");
  Item* item = &items[itemCount++];
  item->table = itemTable;
  item->id = id;
  item->type = type;
  U16Copy(item->name, 64, name);
  /* The size leaves out the terminator. The byte after the data is still 0, because the array
     starts zeroed and each entry is filled once. */
  item->configSize = (uint32_t)strlen(config);
  memcpy(item->config, config, item->configSize);
  AbiName(item, "GameTreeItem");
  return (DurvexGameTreeItem*)item;
}
static uint32_t DURVEX_MEMBER Item_GetId(DurvexGameTreeItem* self) {
  return ((Item*)self)->id;
}
/* Points into the item itself, so the caller must not free it. */
static const char16_t* DURVEX_MEMBER Item_GetName(DurvexGameTreeItem* self) {
  return ((Item*)self)->name;
}
static uint16_t DURVEX_MEMBER Item_GetType(DurvexGameTreeItem* self) {
  return ((Item*)self)->type;
}
/* Borrowed bytes whose length comes from Item_GetConfigSize; the reported length does not cover a
   terminator. */
static const uint8_t* DURVEX_MEMBER Item_GetConfigData(DurvexGameTreeItem* self) {
  return ((Item*)self)->config;
}
static uint32_t DURVEX_MEMBER Item_GetConfigSize(DurvexGameTreeItem* self) {
  return ((Item*)self)->configSize;
}

/* By default lookups search the added items; the other kinds force one fixed answer whatever the
   id. */
HostFindKind hostFindKind = kFindSearch;
/* Read only while hostFindKind is kFindItem. */
DurvexGameTreeItem* hostFindItem;

static int DURVEX_MEMBER Tree_FindItem(DurvexGameTree* self, uint32_t id, uint16_t type,
                                       DurvexGameTreeItem** found) {
  (void)self;
  const char* slot = "GameTree.FindItem (slot 0)";
  EXPECT(found != NULL, slot, "no place for the item");
  EXPECT(type == 8 || type == 9, slot, "type %u: the module looks up types 8 and 9 only",
         (unsigned)type);
  /* The forced answers come after the argument checks, so those apply in every mode. */
  switch (hostFindKind) {
    case kFindSearch:
      break;
    case kFindNone:
      return 0;
    /* Reports success without writing `*found`, which shows whether the module set its pointer
       beforehand and tests it as well as the return value. */
    case kFindNoItem:
      return 1;
    case kFindItem:
      *found = hostFindItem;
      return 1;
  }
  for (int i = 0; i < itemCount; ++i) {
    /* Id and type must both match, so one id can name separate items under types 8 and 9. Among
       equal pairs the item added first wins. */
    if (items[i].id == id && items[i].type == type) {
      *found = (DurvexGameTreeItem*)&items[i];
      return 1;
    }
  }
  /* A miss leaves `*found` as the caller set it. */
  return 0;
}

/* Message boxes. */
static int DURVEX_MEMBER Box_ShowMessageBox(DurvexMessageBox* self, int kind, const char16_t* text,
                                            const char16_t* label, const char16_t* s1,
                                            const char16_t* s2, DurvexWindow owner, int n1, int n2,
                                            int n3, int n4, int n5) {
  (void)self;
  /* Any call is a failure, and the arguments are printed only to help find the caller. */
  AbiFail("MessageBox.ShowMessageBox (slot 0)",
          "kind %d, text %s, label %s, %p, %p, owner %#lx, %d %d %d %d %d: no road shows it", kind,
          U16Show(text), U16Show(label), (const void*)s1, (const void*)s2, (unsigned long)owner, n1,
          n2, n3, n4, n5);
}
static int DURVEX_MEMBER Box_ShowChoiceBox(DurvexMessageBox* self, char16_t* text,
                                           const char16_t* labels, DurvexWindow owner, int n1,
                                           int n2, int n3) {
  (void)self;
  const char* slot = "MessageBox.ShowChoiceBox (slot 1)";
  /* The buffer has to be there and hold an empty string, not be NULL. */
  EXPECT(text != NULL && text[0] == 0, slot, "the text buffer is not passed empty");
  EXPECT(U16Eq(labels, u"继续下载,重新下载,取消"), slot, "labels %s", U16Show(labels));
  EXPECT(owner == HOST_MAIN_WINDOW && n1 == 0 && n2 == 0 && n3 == 0, slot, "owner %#lx, %d %d %d",
         (unsigned long)owner, n1, n2, n3);
  ++observed.choicePrompts;
  /* The button the user is taken to have pressed, set in `observed` before the call. */
  return observed.choice;
}
/* Variable arguments need the cdecl convention, in which the caller clears the stack; `self` is
   therefore an ordinary first parameter. */
static int DURVEX_CDECL ShowMessageBoxFormat(DurvexMessageBox* self, DurvexControl* parent, int n1,
                                             int n2, const char16_t* format, ...) {
  (void)self;
  AbiFail("MessageBox.ShowMessageBoxFormat (slot 2)", "parent %p, %d %d, %s: no road shows it",
          (void*)parent, n1, n2, U16Show(format));
}
static int DURVEX_MEMBER Box_ShowMessageBoxEx(DurvexMessageBox* self, int kind,
                                              const char16_t* text, const char16_t* label,
                                              const char16_t* s1, const char16_t* s2,
                                              DurvexWindow owner, int n1, int n2, int n3, int n4,
                                              int n5, int n6, int n7, int n8) {
  (void)self;
  const char* slot = "MessageBox.ShowMessageBoxEx (slot 3)";
  EXPECT(kind == 4 && U16Eq(text, u"该游戏已经在下载安装中！") && U16Eq(label, u"确定"), slot,
         "kind %d, text %s, label %s", kind, U16Show(text), U16Show(label));
  EXPECT(U16Eq(s1, u"") && U16Eq(s2, u"") && owner == HOST_MAIN_WINDOW, slot,
         "strings %s, %s, owner %#lx", U16Show(s1), U16Show(s2), (unsigned long)owner);
  /* Only the fifth and seventh numbers are 1. */
  EXPECT(n1 == 0 && n2 == 0 && n3 == 0 && n4 == 0 && n5 == 1 && n6 == 0 && n7 == 1 && n8 == 0, slot,
         "numbers %d %d %d %d %d %d %d %d", n1, n2, n3, n4, n5, n6, n7, n8);
  ++observed.inProgressNotices;
  return 1;
}
/* Makes a new object for each call, unlike the static services. It goes through AbiMake with the
   logic factory, and its table is set before the caller sees it. */
void* HostMessageBox(void) {
  Object* box = AbiMake(sizeof *box, "MessageBox", HostLogicFactory());
  box->table = messageBoxTable;
  AbiName(box, "MessageBox");
  return box;
}

/* Finds a service by id and gives NULL for an unknown one. Message boxes, the resource manager and
   the event hub have no id here and come from their own getters. */
void* HostService(uint32_t id) {
  switch (id) {
    case DURVEX_SERVICE_GAME_TREE:
      return &tree;
    case DURVEX_SERVICE_NAVIGATOR:
      return &navigator;
    case DURVEX_SERVICE_DOWNLOAD:
      return &download;
    case DURVEX_SERVICE_MAIN_WINDOW:
      return &mainWindow;
    case DURVEX_SERVICE_STYLE_MANAGER:
      return &styleManager;
    default:
      return NULL;
  }
}
void* HostResourceManager(void) {
  return &resources;
}
void* HostEventHub(void) {
  return &hub;
}

/* Functions are listed in slot order, which must agree with the "(slot n)" texts in their
   messages. For downloads that is QueryDownload 0, StartDownloadInDirectory 1, StartDownload 2. */
void HostStartServices(void) {
  ABI_TABLE(resourceTable, DurvexResourceManagerTable, Resources_LoadImageResource,
            Resources_GetString);
  ABI_TABLE(hubTable, DurvexEventHubTable, Hub_Subscribe, Hub_Unsubscribe);
  ABI_TABLE(navigatorTable, DurvexNavigatorTable, Navigator_Navigate);
  ABI_TABLE(mainWindowTable, DurvexMainWindowTable, MainWindow_GetWindowHandle);
  ABI_TABLE(downloadTable, DurvexDownloadServiceTable, Download_QueryDownload,
            Download_StartDownloadInDirectory, Download_StartDownload);
  ABI_TABLE(downloadEventsTable, DurvexDownloadEventSourceTable, DownloadEvents_AddEventSink,
            DownloadEvents_RemoveEventSink);
  ABI_TABLE(taskTable, DurvexDownloadTaskTable, Task_GetKey);
  ABI_TABLE(treeTable, DurvexGameTreeTable, Tree_FindItem);
  ABI_TABLE(itemTable, DurvexGameTreeItemTable, Item_GetId, Item_GetName, Item_GetType,
            Item_GetConfigData, Item_GetConfigSize);
  ABI_TABLE(messageBoxTable, DurvexMessageBoxTable, Box_ShowMessageBox, Box_ShowChoiceBox,
            ShowMessageBoxFormat, Box_ShowMessageBoxEx);
  AbiName(&resources, "ResourceManager");
  AbiName(&hub, "EventHub");
  AbiName(&navigator, "Navigator");
  AbiName(&mainWindow, "MainWindow");
  AbiName(&download.main, "DownloadService");
  /* Named apart from the main interface, so messages can tell which of the two pointers was used. */
  AbiName(&download.events, "DownloadEventSource");
  AbiName(&tree, "GameTree");
}
