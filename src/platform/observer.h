/* The observed module's one addition to the shipped one: a process that loads DurvexObserved
 * (libDurvexObserved.so, DurvexObserved.dll) can watch, fail or pretend each operation that the
 * module asks of the operating system, and answer the desktop's operations itself (a folder
 * picker, windows, fonts, debugger output of its own). The shipped module has no such export.
 *
 * Plain C, so that a host written in any language can observe; texts are UTF-16 and
 * NUL-terminated. No callback may let an exception or a longjmp out. */
#ifndef DURVEX_PLATFORM_OBSERVER_H
#define DURVEX_PLATFORM_OBSERVER_H

#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* What the observer answers before an operation runs. */
enum DurvexPlatformAnswer {
  DURVEX_PLATFORM_RUN = 0,     /* call the system */
  DURVEX_PLATFORM_FAIL = 1,    /* the operation's failure, without touching the system */
  DURVEX_PLATFORM_PRETEND = 2, /* success, without touching the system */
  DURVEX_PLATFORM_ANSWER = 3   /* the observer's own result (its `answer`), without the system */
};

/* Which answers beyond RUN an operation honours (DurvexPlatformCall.flags). */
enum {
  DURVEX_PLATFORM_FAILABLE = 1,    /* FAIL gives the operation's failure value */
  DURVEX_PLATFORM_PRETENDABLE = 2, /* PRETEND reports success: changes and shell open only */
  DURVEX_PLATFORM_ANSWERABLE = 4 /* ANSWER gives the observer's result: the desktop's operations */
};

/* One operation as the module makes it. */
typedef struct DurvexPlatformCall {
  const char16_t* operation; /* its name: "pathExists", "readProfileString" */
  const char16_t* arguments; /* its arguments, comma-separated: texts quoted, numbers decimal */
  unsigned flags;            /* DURVEX_PLATFORM_FAILABLE | DURVEX_PLATFORM_PRETENDABLE */
  /* The same arguments one by one, each as it is: a text unquoted (null for a null text), a
   * number in decimal, "out" for a buffer that the operation fills. */
  unsigned argumentCount;
  const char16_t* const* argumentValues;
  /* The decision of the module that this operation's answer is an input of, or null:
   * "installRecord" (the registry read of the installed game's path), "installPath" (the test
   * that this path exists), "launchTarget" (the test that the path to start is a program). */
  const char16_t* decisionInput;
  /* The same arguments in their own types, for an observer that answers: a pointer to each (a
   * text is a const char16_t*, a window or a GDI object a uintptr_t, a font's attributes a
   * DurvexFontAttributes, a folder item a void*, a show command an int). */
  const void* const* argumentData;
} DurvexPlatformCall;

/* makeFont's argument, as argumentData points to it. */
typedef struct DurvexFontAttributes {
  int height, width, escapement, orientation, weight;
  unsigned italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
      pitchAndFamily;
  const char16_t* faceName;
} DurvexFontAttributes;

/* What an observer answers for an operation (DURVEX_PLATFORM_ANSWER), as the system would:
 *   browseForFolder     value: 0 for a cancel, else an item of the observer's own; written:
 *                       the item's display name
 *   pathFromFolderItem, freeFolderItem: for the observer's own items only (the observer
 *                       answers those, runs the system's); value: 1 with the path written,
 *                       0 for an item without one
 *   findWindowByCaption value: the window, or 0
 *   makeFont            value: the font, or 0
 *   showWindow, bringWindowToTop, deleteGdiObject, debugOutput: nothing; the call is taken
 * A written text is cut to the call's buffer (260 units, the terminator included). */
typedef struct DurvexPlatformReply {
  uintptr_t value;         /* the returned value */
  const char16_t* written; /* the text for the call's out-buffer, or null: nothing written */
} DurvexPlatformReply;

/* What one operation answered. */
typedef struct DurvexPlatformResult {
  int answer;              /* the DurvexPlatformAnswer applied */
  const char16_t* text;    /* the whole result as one text: "true", "12 \"Pine\"" */
  const char16_t* value;   /* the returned value alone: "true", "12"; empty when it returns none */
  const char16_t* written; /* the text that its out-buffer received, or null when none was */
} DurvexPlatformResult;

typedef struct DurvexPlatformObserver {
  void* context; /* handed back to both callbacks */
  /* Before the call: a DurvexPlatformAnswer. An answer that the call's flags do not allow runs
   * the call. Null: every call runs. */
  int (*before)(void* context, const DurvexPlatformCall* call);
  /* After the call: what it answered. May be null. */
  void (*after)(void* context, const DurvexPlatformCall* call, const DurvexPlatformResult* result);
  /* For a dry run whose file writes were pretended: the file that a profile read
   * (readProfileString, readProfileInt, openProfileSnapshot) reads in place of `path`, or null to
   * read `path` itself. The call is still announced with `path`. May be null. */
  const char16_t* (*readsFrom)(void* context, const char16_t* path);
  /* When `before` said DURVEX_PLATFORM_ANSWER to a call flagged DURVEX_PLATFORM_ANSWERABLE:
   * fills `reply` (zeroed before). Null: such an answer runs the call. */
  void (*answer)(void* context, const DurvexPlatformCall* call, DurvexPlatformReply* reply);
} DurvexPlatformObserver;

/* Observes every later operation through `observer` (copied); null stops observing. Exported
 * by the observed module only, by this name. */
typedef void (*DurvexObservePlatformFunction)(const DurvexPlatformObserver* observer);

#ifdef __cplusplus
}
#endif

#endif /* DURVEX_PLATFORM_OBSERVER_H */
