/* The C host's roads through the module: every class id, the common protocol of each
 * component, the locator's and the launcher's own operations, and the manager's four roads (an
 * installed game launched, a download with the earlier-download prompt, the directory dialog
 * with Browse and Start, a web page). Each component operation is called through the
 * header's table of its component; a failure names the slot. With ABI_TRACE set, the steps and the
 * control calls are printed. */
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include "host.h"
#include "platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

/* Drives the loaded module through its component tables and checks its answers, together with what
   it did to the host, which the host functions record in observed. main builds the host and its
   registry records, then loads the module into createObject, on which the roads depend. A road
   sets the expected values and prompt answers, makes a call, and compares the counters once it
   returns. Components come from Make and end in Release, which wants the host empty, so only one
   may be alive at a time. Many counters run on through the whole process, which ties some roads to
   their order. */
void HostStartFramework(void);
void HostStartServices(void);
void HostStartControls(void);
DurvexShowHideSink* HostShowHideSink(void);

/* The component operation being called, named by the crash handler too. */
static const char* current = "loading the module";
/* Static storage, because current and the pointers that Calling returns point here. The next
   Calling overwrites the text behind all of them, so a saved slot name holds only until then. */
static char currentName[128];
/* Besides returning the name, it leaves it in current, where the crash handlers and later EXPECT
   lines pick it up. A slot of -1 stands for a function outside the tables, as with CreateObject. */
static const char* Calling(const char* component, const char* operation, int slot) {
  snprintf(currentName, sizeof currentName, "%s.%s (slot %d)", component, operation, slot);
  current = currentName;
  return current;
}

/* The slot of a component's operation, for the failure messages. */
#define COMPONENT_SLOT(operation) ABI_SLOT(DurvexComponentTable, operation)
#define MANAGER_SLOT(operation) ABI_SLOT(DurvexManagerTable, operation)
#define LAUNCHER_SLOT(operation) ABI_SLOT(DurvexLauncherTable, operation)
#define LOCATOR_SLOT(operation) ABI_SLOT(DurvexLocatorTable, operation)

/* Null until main has loaded the module, so no road may run before that. */
static DurvexCreateObjectFn createObject;
/* The launch parameters must show these bytes as lower-case hex, in this order: PWDHASH:deadbeef. */
static const uint8_t hash[4] = {0xDE, 0xAD, 0xBE, 0xEF};

/* The buffer must hold 260 units. The second copy starts on the terminator of the first and is
   given only the room left: after a directory of 20 units, 240 remain. */
static void Text(char16_t* out, const char16_t* first, const char16_t* second) {
  U16Copy(out, 260, first);
  const size_t length = U16Len(out);
  U16Copy(out + length, 260 - length, second);
}

/* A component of `classId`, which answers the common protocol: a DurvexManager,
 * DurvexLauncher, DurvexLocator or DurvexBrowseDialog, whose tables begin with it. */
static void* Make(uint32_t classId, const char* name) {
  Calling(name, "CreateObject", -1);
  DurvexComponent* object = createObject(classId);
  EXPECT(object != NULL, "CreateObject", "class id %u gave null", (unsigned)classId);
  const int version = object->table->GetVersion(object);
  EXPECT(version == DURVEX_COMPONENT_VERSION,
         Calling(name, "GetVersion", COMPONENT_SLOT(GetVersion)), "answered %d", version);
  /* The id comes back as a signed int, hence the cast of classId for the comparison. */
  const int id = object->table->GetClassId(object);
  EXPECT(id == (int)classId, Calling(name, "GetClassId", COMPONENT_SLOT(GetClassId)), "answered %d",
         id);
  return object;
}

/* Takes any component and hands the answer back unchecked, because ClassIds also passes a null
   factory and expects 0. current still names this operation afterwards, which the callers use in
   their messages. */
static int SetLogicFactory(void* component, const char* name, DurvexLogicFactory* factory) {
  DurvexComponent* object = component;
  Calling(name, "SetLogicFactory", COMPONENT_SLOT(SetLogicFactory));
  return object->table->SetLogicFactory(object, factory);
}

/* The checks come after the object is gone and look at the counts of the whole host. Anything
   another component still held would be blamed on this one. */
static void Release(void* component, const char* name) {
  DurvexComponent* object = component;
  object->table->Release(object);
  const char* slot = Calling(name, "Release", COMPONENT_SLOT(Release));
  EXPECT(AbiLiveCount(NULL) == 0 && AbiLiveBlocks() == 0, slot,
         "%d host objects and %d blocks not given back", AbiLiveCount(NULL), AbiLiveBlocks());
  EXPECT(observed.sinkRegistered == 0, slot, "a download-event sink is still registered");
}

/* Class ids: four components, null for every other id; each answers the common protocol, takes
 * the LogicFactory and gives back at Release what its hook fetched. */
static void ClassIds(void) {
  /* The ids just below and just above the four valid ones, the gap at 20492 between manager and
     launcher, and both ends of the 32-bit range. */
  static const uint32_t none[] = {0, 20490, 20492, 20496, 0xFFFFFFFFu};
  for (size_t i = 0; i < sizeof none / sizeof none[0]; ++i) {
    EXPECT(createObject(none[i]) == NULL, "CreateObject", "class id %u gave an object",
           (unsigned)none[i]);
  }
  static const struct {
    uint32_t id;
    const char* name;
    int objects;  /* host objects its hook keeps */
    int sinks;    /* download-event sinks it registers */
    int channels; /* log clients it registers */
  } components[] = {{20491, "manager", 4, 1, 2},
                    {20493, "launcher", 3, 0, 1},
                    {20494, "locator", 1, 0, 0},
                    {20495, "dialog", 0, 0, 1}};
  for (size_t i = 0; i < sizeof components / sizeof components[0]; ++i) {
    /* The count runs on from component to component, so only its growth during Make counts: 2 for
       the manager, 0 for the locator. It is compared before SetLogicFactory, so the log clients
       have to be registered at creation. */
    const int levels = observed.levelsSet;
    void* object = Make(components[i].id, components[i].name);
    EXPECT(observed.levelsSet - levels == components[i].channels, "HostLog.RegisterClient (slot 2)",
           "the %s registered %d log clients, expected %d", components[i].name,
           observed.levelsSet - levels, components[i].channels);
    const int result = SetLogicFactory(object, components[i].name, HostLogicFactory());
    EXPECT(result != 0, current, "answered 0 with every host service there");
    /* Nothing else is alive here, as the previous component was released, so the host-wide counts
       are exactly what this hook keeps: for the manager 4 objects and 1 sink. */
    EXPECT(AbiLiveCount(NULL) == components[i].objects &&
               observed.sinkRegistered == components[i].sinks,
           current, "the hook keeps %d host objects and %d sinks, expected %d and %d",
           AbiLiveCount(NULL), observed.sinkRegistered, components[i].objects, components[i].sinks);
    Release(object, components[i].name);
  }
  /* A component that was refused its factory must still be releasable and leave nothing behind. */
  void* dialog = Make(20495, "dialog");
  EXPECT(SetLogicFactory(dialog, "dialog", NULL) == 0, current, "non-zero for a null factory");
  Release(dialog, "dialog");
}

/* Shared by Locator, which saves it as a file, and ManagerRoads, which puts it on a tree item.
   TopKey must match the record that main writes for Pine, and URL is the page NavigateURL is
   expected to open. */
static const char pineConfig[] =
    "[Public]\r\nRootKeyIndex=2\r\nTopKey=Software\\DurvexAbi\\Pine\r\nExeKey=Exe\r\n"
    "IfDown=1\r\nURL=http://pine.example/home\r\n";

/* The locator's own operations on a game whose record names the test game. */
static void Locator(const char16_t* gamePath) {
  /* The steps build on each other: SaveGameConfig fills path, and the three later operations take
     that path as their input. */
  DurvexLocator* locator = Make(DURVEX_CLASS_LOCATOR, "locator");
  SetLogicFactory(locator, "locator", HostLogicFactory());
  char16_t path[260] = {0}, expected[260], exe[260] = {0}, top[1024] = {0};
  const char* slot = Calling("locator", "SaveGameConfig", LOCATOR_SLOT(SaveGameConfig));
  /* The game is called Ash while the configuration names Pine's key. The saved file must follow
     the name given here, and the executable found later can only come from the configuration's
     text. */
  const int saved = locator->table->SaveGameConfig(locator, u"Ash", pineConfig,
                                                   (uint32_t)strlen(pineConfig), path, 260);
  Text(expected, hostDirectory, u"\\Temp\\Ash.cfg");
  EXPECT(saved == 1 && U16Eq(path, expected), slot, "answered %d with %s, expected 1 with %s",
         saved, U16Show(path), U16Show(expected));
  EXPECT(U16Eq(observed.lastFile, expected) && observed.lastFileSize == strlen(pineConfig), slot,
         "the file store wrote %u bytes to %s", (unsigned)observed.lastFileSize,
         U16Show(observed.lastFile));
  slot = Calling("locator", "GetInstalledExePath", LOCATOR_SLOT(GetInstalledExePath));
  /* exe starts zeroed and the module is told of 259 of its 260 units, so a path that fills the
     whole room still ends in a zero. */
  const int found = locator->table->GetInstalledExePath(locator, path, exe, 259);
  EXPECT(found == 1 && U16Eq(exe, gamePath), slot, "answered %d with %s, expected 1 with %s", found,
         U16Show(exe), U16Show(gamePath));
  slot = Calling("locator", "GetTopKey", LOCATOR_SLOT(GetTopKey));
  const int length = locator->table->GetTopKey(locator, path, top, 1024);
  /* The length leaves out the terminator: 8 for Software, 9 for DurvexAbi, 4 for Pine and 2
     backslashes make 23. */
  EXPECT(length == 23 && U16Eq(top, u"Software\\DurvexAbi\\Pine"), slot, "answered %d with %s",
         length, U16Show(top));
  slot = Calling("locator", "IsDownloadable", LOCATOR_SLOT(IsDownloadable));
  const int downloadable = locator->table->IsDownloadable(locator, path);
  EXPECT(downloadable == 1, slot, "answered %d for IfDown=1", downloadable);
  Release(locator, "locator");
}

/* The launcher's own operations: the configuration copy lands beside the executable, and the
 * game starts with the user's number and hash in its enciphered block. */
static void CheckGameStarted(const char* slot, const char16_t* start, size_t startLength);
static void Launcher(const char16_t* gamePath) {
  DurvexLauncher* launcher = Make(DURVEX_CLASS_LAUNCHER, "launcher");
  SetLogicFactory(launcher, "launcher", HostLogicFactory());
  Calling("launcher", "SetUserInfo", LAUNCHER_SLOT(SetUserInfo));
  /* The largest 32-bit number shows that the module writes it unsigned: formatted as signed, it
     would appear as -1 in the text compared below. */
  launcher->table->SetUserInfo(launcher, 4294967295u, hash, 4);
  char16_t copy[260];
  Text(copy, hostDirectory, u"\\newgames.cfg");
  /* Removes what an earlier start left, so that the wait in CheckGameStarted cannot be satisfied
     by an old file. */
  HostRemoveFile("launched.txt");
  const char* slot = Calling("launcher", "Launch", LAUNCHER_SLOT(Launch));
  /* The 7 bytes are the text without its terminator, and the copy beside the executable must have
     just that size. */
  const int result = launcher->table->Launch(launcher, gamePath, (const uint8_t*)"entry=1", 7);
  EXPECT(result == 1, slot, "answered %d", result);
  EXPECT(U16Eq(observed.lastFile, copy) && observed.lastFileSize == 7, slot,
         "the file store wrote %u bytes to %s, expected 7 to %s", (unsigned)observed.lastFileSize,
         U16Show(observed.lastFile), U16Show(copy));
  /* Stops after TIME: because the value behind it changes from run to run. The length passed on
     drops the literal's terminator, which would otherwise be compared with the first digit of the
     time. */
  static const char16_t start[] = u"/START ZORUIN:4294967295 PWDHASH:deadbeef TIME:";
  CheckGameStarted(slot, start, sizeof start / sizeof start[0] - 1);
  Release(launcher, "launcher");
}

/* What the game was started with, deciphered: the plain text that Encrypt was given. */
static void CheckGameStarted(const char* slot, const char16_t* start, size_t startLength) {
  /* Works in two stages: the game's argument is deciphered and compared with observed.plainText,
     then the start of that plain text is compared with what the caller expects. The game thus
     received the very text the host saw being enciphered. */
  char arguments[1024];
  EXPECT(HostWaitForGame(arguments, sizeof arguments), slot, "the game was not started");
  /* The leading number counts the program's own name too, so 2 means a single argument. */
  EXPECT(strncmp(arguments, "2 ", 2) == 0, slot, "the game got [%s], expected one argument",
         arguments);
  const char* hex = arguments + 2;
  const size_t length = strlen(hex) / 2;
  /* Two hex digits make a byte and each UTF-16 unit of the text becomes one byte, so the two
     lengths must agree. The test for zero matters because the loop below would pass an empty
     block. */
  EXPECT(length > 0 && length < 1024 && length == U16Len(observed.plainText), slot,
         "%u bytes of parameters for a text of %u units", (unsigned)length,
         (unsigned)U16Len(observed.plainText));
  for (size_t i = 0; i < length; ++i) {
    unsigned byte = 0;
    sscanf(hex + 2 * i, "%2x", &byte);
    /* The cipher is an exclusive or with a 16-byte key used over and over, so byte 16 meets
       launchKey[0] again. The cast to unsigned char keeps a key byte of 0x80 or more from being
       sign-extended and spoiling the comparison. */
    EXPECT((char16_t)(byte ^ (unsigned char)launchKey[i % 16]) == observed.plainText[i], slot,
           "the parameters differ from the enciphered text at byte %u", (unsigned)i);
  }
  EXPECT(memcmp(observed.plainText, start, startLength * sizeof start[0]) == 0, slot,
         "the game's block holds %s", U16Show(observed.plainText));
}

/* The roads check their counters as soon as this returns, so prompts, starts and even the whole
   dialog must be over within DoubleClickOn. */
static void Click(DurvexManager* manager, DurvexGameTreeItem* item, const char* what) {
  Calling("manager", "DoubleClickOn", MANAGER_SLOT(DoubleClickOn));
  if (getenv("ABI_TRACE")) fprintf(stderr, "abi: %s\n", what);
  manager->table->DoubleClickOn(manager, item);
}

/* Earlier download: the prompt's answers 2 (again), then in progress, then 1 (continue), then
 * cancel once the service has reported on the task. */
static void DownloadRoad(DurvexManager* manager) {
  DurvexGameTreeItem* fir =
      HostAddItem(8, 9, u"Fir",
                  "[Public]\r\nRootKeyIndex=2\r\nTopKey=Software\\DurvexAbi\\Fir\r\n"
                  "ExeKey=Exe\r\nIfDown=1\r\nDownURL=http://dl.example/b/fir.exe\r\n"
                  "DownURL1=http://dl.example/a/fir.exe\r\n");
  /* Same id as Fir but type 8, so that Tree_FindItem can answer for both types it accepts. */
  HostAddItem(8, 8, u"Fir marker", "");
  expectedQuery = u"http://dl.example/a/fir.exe";
  expectedStart = (HostStartExpectation){
      /* The expected list has DownURL1 ahead of DownURL, the reverse of their order in the
         configuration, and the query above is for the first of the list. */
      u"Fir", {u"http://dl.example/a/fir.exe", u"http://dl.example/b/fir.exe"}, 2, NULL, 1};
  observed.queryAnswer = 1;
  /* The last three columns are running totals. Click 1 prompts and starts again; click 2 only
     brings the in-progress message. Event 24578 frees the game, so click 3 prompts and continues
     (2, 2, 1). Event 24577 does not, so click 4 adds a message (2, 2, 2). After the task has
     ended, click 5 prompts and is cancelled (3, 2, 2). */
  static const struct {
    int choice, restart;
    int report;     /* before the click: 0 none, else 1 task event, 2 task ended */
    uint32_t event; /* the task event's id */
    int prompts, starts, notices;
  } steps[] = {{2, 1, 0, 0, 1, 1, 0},
               {2, 1, 0, 0, 1, 1, 1},
               {1, 0, 1, 24578, 2, 2, 1},
               {1, 0, 1, 24577, 2, 2, 2},
               {3, 0, 2, 0, 3, 2, 2}};
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    /* Reports go out before the click, since they decide whether the manager still takes the
       download as running. The key is the one the module gave at its latest start. */
    if (steps[i].report == 1) HostReportTaskEvent(steps[i].event, observed.startKey);
    if (steps[i].report == 2) HostReportTaskEnded(9, observed.startKey);
    observed.choice = steps[i].choice;
    expectedStart.restart = steps[i].restart;
    Click(manager, fir, "download");
    EXPECT(observed.choicePrompts == steps[i].prompts && observed.starts == steps[i].starts &&
               observed.inProgressNotices == steps[i].notices,
           steps[i].report == 1   ? "DownloadEventSink.OnTaskEvent (slot 1)"
           : steps[i].report == 2 ? "DownloadEventSink.OnTaskEnded (slot 2)"
                                  : current,
           "step %u: %d prompts, %d starts, %d in-progress messages; expected %d, %d, %d",
           (unsigned)i + 1, observed.choicePrompts, observed.starts, observed.inProgressNotices,
           steps[i].prompts, steps[i].starts, steps[i].notices);
  }
}

/* An IsMosk game without an earlier download: the dialog, hidden and shown by the host, Browse
 * and Start download; the chosen directory reaches the download service. */
static void DialogRoad(DurvexManager* manager, DurvexWindow owner) {
  DurvexGameTreeItem* oak =
      HostAddItem(9, 9, u"Oak",
                  "[Public]\r\nTopKey=Software\\DurvexAbi\\Oak\r\nIfDown=1\r\nIsMosk=1\r\n"
                  "DownURL=http://dl.example/oak.exe\r\n");
  HostAddItem(9, 8, u"Oak marker", "");
  /* The first click is Browse and the second Start, so the chosen directory is in place when the
     download begins. The array is static because dialogScript keeps pointing to it after this
     function returns. */
  static const HostStep script[] = {
      {kActHide, 0}, {kActShow, 0}, {kActClick, 5}, {kActClick, 3}, {kActEnd, 0}};
  static char16_t defaultDirectory[260];
  Text(defaultDirectory, hostDirectory, u"\\Download");
  dialogScript = script;
  expectedDialogOwner = owner;
  pickedFolder = u"C:\\Games\\Oak";
  expectedPathBoxText = defaultDirectory;
  expectedQuery = u"http://dl.example/oak.exe";
  observed.queryAnswer = 0;
  expectedStart =
      (HostStartExpectation){u"Oak", {u"http://dl.example/oak.exe"}, 1, u"C:\\Games\\Oak", 0};
  /* DownloadRoad has already raised this count, so only the growth is checked. The dialog's own
     counters can be compared with 1, as this is the only dialog opened. */
  const int starts = observed.starts;
  Click(manager, oak, "dialog");
  EXPECT(observed.hides == 1 && observed.shows == 1 && observed.raises == 1,
         "IShowHideSink (slots 1 and 2)", "%d hides, %d shows, %d raises; expected one each",
         observed.hides, observed.shows, observed.raises);
  EXPECT(observed.picks == 1, "IButtonEventSink.OnClick (slot 1)", "Browse ran %d pickers",
         observed.picks);
  EXPECT(observed.starts == starts + 1 && U16Eq(observed.startDirectory, pickedFolder), current,
         "no start into the chosen directory");
  EXPECT(observed.fontsMade == 1 && observed.fontsDeleted == 1 && observed.imagesDeleted == 1,
         current, "fonts made %d, deleted %d, images deleted %d", observed.fontsMade,
         observed.fontsDeleted, observed.imagesDeleted);
  /* The dialog must have unsubscribed by the time the click returns, not only at the manager's
     Release. */
  EXPECT(HostShowHideSink() == NULL, current, "the show/hide sink is still subscribed");
  HostControlsCheckGone(current);
}

static void ManagerRoads(const char16_t* gamePath) {
  DurvexManager* manager = Make(DURVEX_CLASS_MANAGER, "manager");
  EXPECT(SetLogicFactory(manager, "manager", HostLogicFactory()) != 0, current, "answered 0");
  const DurvexWindow owner = 0x4242;
  Calling("manager", "SetOwnerWindow", MANAGER_SLOT(SetOwnerWindow));
  manager->table->SetOwnerWindow(manager, owner);
  Calling("manager", "SetUserInfo", MANAGER_SLOT(SetUserInfo));
  manager->table->SetUserInfo(manager, 77, hash, 4);

  DurvexGameTreeItem* pine = HostAddItem(7, 9, u"Pine", pineConfig);
  DurvexGameTreeItem* entry = HostAddItem(7, 10, u"Pine entry", "entry=1\r\n");
  (void)pine;
  HostRemoveFile("launched.txt");
  Click(manager, entry, "launch");
  char16_t copy[260];
  Text(copy, hostDirectory, u"\\newgames.cfg");
  EXPECT(U16Eq(observed.lastFile, copy) && observed.lastFileSize == 9, current,
         "the configuration copy went to %s (%u bytes)", U16Show(observed.lastFile),
         (unsigned)observed.lastFileSize);
  static const char16_t start[] = u"/START ZORUIN:77 PWDHASH:deadbeef TIME:";
  CheckGameStarted(current, start, sizeof start / sizeof start[0] - 1);
  (void)gamePath;

  if (HostReadsBothViews()) {
    /* Elm's record stands in the 64-bit view only: not installed for either build. */
    DurvexGameTreeItem* elm = HostAddItem(10, 10, u"Elm entry", "entry=1\r\n");
    HostAddItem(10, 9, u"Elm",
                "[Public]\r\nRootKeyIndex=2\r\nTopKey=Software\\DurvexAbi\\Elm\r\nExeKey=Exe\r\n");
    const int encrypts = observed.encrypts;
    Click(manager, elm, "64-bit view");
    EXPECT(observed.encrypts == encrypts, current,
           "a game recorded in the 64-bit view only was started");
  }

  const char* slot = Calling("manager", "NavigateURL", MANAGER_SLOT(NavigateURL));
  manager->table->NavigateURL(manager, entry);
  EXPECT(observed.navigations == 1 && U16Eq(observed.navigatedUrl, u"http://pine.example/home"),
         slot, "%d pages opened, the last %s", observed.navigations,
         U16Show(observed.navigatedUrl));

  DownloadRoad(manager);
  DialogRoad(manager, owner);
  Release(manager, "manager");
}

/* Answers that a host may give: a log channel of handle 0, which is registered and written to,
 * and a tree that finds nothing, succeeds with no item, or answers an item of another type than
 * the game's. Neither an entry's double-click nor its page then goes on with a game. */
static void HostAnswers(void) {
  hostChannel = 0;
  const int levels = observed.levelsSet, lines = observed.traceLines;
  DurvexManager* manager = Make(DURVEX_CLASS_MANAGER, "manager");
  EXPECT(observed.levelsSet - levels == 2 && observed.traceLines > lines,
         "HostLog.RegisterClient (slot 2)", "channel 0: %d clients registered, %d lines written",
         observed.levelsSet - levels, observed.traceLines - lines);
  EXPECT(SetLogicFactory(manager, "manager", HostLogicFactory()) != 0, current, "answered 0");
  DurvexGameTreeItem* entry = HostAddItem(11, 10, u"Oak entry", "entry=1\r\n");
  HostAddItem(11, 9, u"Oak", "[Public]\r\nURL=http://oak.example/\r\nIfDown=1\r\n");
  static const struct {
    HostFindKind kind;
    int clickFindsNoGame; /* the double-click's lookup gives nothing to go on with */
    const char* what;
  } answers[] = {{kFindNone, 1, "FindItem fails"},
                 {kFindNoItem, 1, "FindItem succeeds with no item"},
                 {kFindItem, 0, "FindItem answers the entry itself (type 10)"}};
  for (size_t i = 0; i < sizeof answers / sizeof answers[0]; ++i) {
    hostFindKind = answers[i].kind;
    hostFindItem = entry;
    const int writes = observed.configWrites, pages = observed.navigations;
    Click(manager, entry, answers[i].what);
    EXPECT(!answers[i].clickFindsNoGame || observed.configWrites == writes, current,
           "%s: the double-click wrote a game file", answers[i].what);
    const char* slot = Calling("manager", "NavigateURL", MANAGER_SLOT(NavigateURL));
    manager->table->NavigateURL(manager, entry);
    EXPECT(observed.navigations == pages, slot, "%s: a page was opened", answers[i].what);
  }
  hostFindKind = kFindSearch;
  Release(manager, "manager");
  hostChannel = HOST_CHANNEL;
}

#ifdef _WIN32
static LONG WINAPI Crashed(EXCEPTION_POINTERS* exception) {
  AbiFail(current, "crashed (exception %#lx)",
          (unsigned long)exception->ExceptionRecord->ExceptionCode);
}
#else
static void Crashed(int signal) {
  AbiFail(current, "crashed (signal %d)", signal);
}
#endif

/* The host's function tables must be filled before the module makes its first call into them. */
void HostStart(void) {
  HostStartFramework();
  HostStartServices();
  HostStartControls();
}

int main(void) {
#ifdef _WIN32
  SetUnhandledExceptionFilter(Crashed);
#else
  signal(SIGSEGV, Crashed);
  signal(SIGBUS, Crashed);
  signal(SIGILL, Crashed);
  signal(SIGFPE, Crashed);
#endif
  HostFindDirectory();
  HostStart();
  char16_t game[260];
  HostGamePath(game, 260);
  const HostInstallRecord records[] = {{u"Pine", game, 0}, {u"Elm", game, 1}};
  HostWriteInstallRecords(records, HostReadsBothViews() ? 2 : 1);
  createObject = HostLoadModule();

  ClassIds();
  Locator(game);
  Launcher(game);
  ManagerRoads(game);
  HostAnswers();
  printf("abi: every road passed (%s)\n", sizeof(void*) == 4 ? "32-bit" : "64-bit");
  return 0;
}
