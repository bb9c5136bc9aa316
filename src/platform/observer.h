/* The observed module's one addition to the shipped one: a process that loads DurvexObserved
 * (libDurvexObserved.so, DurvexObserved.dll) can watch, fail or pretend each operation that the
 * module asks of the operating system. The shipped module has no such export.
 *
 * Plain C, so that a host written in any language can observe; texts are UTF-16 and
 * NUL-terminated. No callback may let an exception or a longjmp out. */
#ifndef DURVEX_PLATFORM_OBSERVER_H
#define DURVEX_PLATFORM_OBSERVER_H

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* What the observer answers before an operation runs. */
enum DurvexPlatformAnswer {
  DURVEX_PLATFORM_RUN = 0,    /* call the system */
  DURVEX_PLATFORM_FAIL = 1,   /* the operation's failure, without touching the system */
  DURVEX_PLATFORM_PRETEND = 2 /* success, without touching the system */
};

/* Which answers beyond RUN an operation honours (DurvexPlatformCall.flags). */
enum {
  DURVEX_PLATFORM_FAILABLE = 1,   /* FAIL gives the operation's failure value */
  DURVEX_PLATFORM_PRETENDABLE = 2 /* PRETEND reports success: changes and shell open only */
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
} DurvexPlatformCall;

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
} DurvexPlatformObserver;

/* Observes every later operation through `observer` (copied); null stops observing. Exported
 * by the observed module only, by this name. */
typedef void (*DurvexObservePlatformFunction)(const DurvexPlatformObserver* observer);

#ifdef __cplusplus
}
#endif

#endif /* DURVEX_PLATFORM_OBSERVER_H */
