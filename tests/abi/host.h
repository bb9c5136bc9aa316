/* The C host's services, as the roads and the host modules reach them. */
#ifndef DURVEX_ABI_HOST_H
#define DURVEX_ABI_HOST_H

#include <stdio.h>

#include "abi.h"

/* Builds every table and the process-long host objects. */
void HostStart(void);

/* What the host modules' exports hand out. */
void* DURVEX_CDECL HostGetFactory(int which);
DurvexHostLog* DURVEX_CDECL HostGetLog(void);
int DURVEX_CDECL HostLanguageGet(char16_t* buffer, int capacity);
int DURVEX_CDECL HostConstantGetString(const char16_t* language, const char16_t* section,
                                       const char16_t* constantId, char16_t* buffer, int capacity);

/* The LogicFactory handed to every component. */
DurvexLogicFactory* HostLogicFactory(void);

/* Game tree: items the roads hand to the manager and FindItem answers. */
DurvexGameTreeItem* HostAddItem(uint32_t id, uint16_t type, const char16_t* name,
                                const char* config);
/* What FindItem answers in place of its search, while not kFindSearch: 0, a success with no
 * item, or a success with hostFindItem whatever its id and type. */
typedef enum { kFindSearch, kFindNone, kFindNoItem, kFindItem } HostFindKind;
extern HostFindKind hostFindKind;
extern DurvexGameTreeItem* hostFindItem;

/* The handle HostLog.OpenChannel answers. */
#define HOST_CHANNEL 7u
extern uint32_t hostChannel;

/* The download service tells every registered sink about a task carrying `key`. */
void HostReportTaskEvent(uint32_t eventId, uint32_t key);
void HostReportTaskEnded(uint32_t value, uint32_t key);
void* HostDownloadService(void);

/* What the download service expects of the next start: the game name, the URLs in the order
 * in which they must arrive, and the directory (null: a start without one). */
typedef struct HostStartExpectation {
  const char16_t* name;
  const char16_t* urls[4];
  int urlCount;
  const char16_t* directory;
  int restart;
} HostStartExpectation;
extern HostStartExpectation expectedStart;
extern const char16_t* expectedQuery; /* the URL QueryDownload must be asked */

/* Dialog script: what the user does once the dialog's window exists. */
typedef enum { kActHide, kActShow, kActClick, kActEnd } HostAction;
typedef struct HostStep {
  HostAction action;
  int controlId;
} HostStep;
extern const HostStep* dialogScript;
extern DurvexWindow expectedDialogOwner;
extern const char16_t* pickedFolder;        /* what the folder picker answers */
extern const char16_t* expectedPathBoxText; /* the directory the path box is set to first */

/* Main window and owner handles the module passes on. */
#define HOST_MAIN_WINDOW ((DurvexWindow)0x5150)
#define HOST_DIALOG_HWND ((DurvexWindow)0x7700)
#define HOST_TITLE_IMAGE ((DurvexGdi)0x1C0)
#define HOST_LABEL_FONT ((DurvexGdi)0xF0)

/* The desktop: folder picker, fonts and images, as the module's system calls reach the host. */
int HostPickFolder(DurvexWindow owner, const char16_t* title, unsigned flags, char16_t* displayName,
                   char16_t* path);
DurvexGdi HostCreateFont(const int attributes[13], const char16_t* face);
void HostDeleteObject(DurvexGdi object);

/* Writes `bytes` to the file `path` names in the module's form. */
FILE* HostOpenFile(const char16_t* path, const char* mode);

/* The launch key the module enciphers with. */
extern const char* launchKey;

/* Controls, made by the UI factory. */
void* HostMakeControl(uint32_t classId, const void* maker);
void HostControlGone(void* control);
void HostControlsCheckGone(const char* slot);

#endif
