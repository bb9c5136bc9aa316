/* A module that breaks the host's contract on purpose, for the lobby's exit status 3: its
 * manager makes a message box when it receives the LogicFactory and never gives it back. It
 * is built from the shipped header alone and stands in the place of the real module in a copy
 * of the lobby's host directory. */
#include <stdlib.h>

#include "durvex/durvex.h"

#if defined(_WIN32)
#define LEAKY_EXPORT __declspec(dllexport)
#else
#define LEAKY_EXPORT __attribute__((visibility("default")))
#endif

typedef struct Manager {
  DurvexManager base;
  void* box; /* made, never given back */
} Manager;

static int DURVEX_MEMBER GetVersion(DurvexManager* self) {
  (void)self;
  return DURVEX_COMPONENT_VERSION;
}
static int DURVEX_MEMBER GetClassId(DurvexManager* self) {
  (void)self;
  return (int)DURVEX_CLASS_MANAGER;
}
static void DURVEX_MEMBER Release(DurvexManager* self) {
  free(self);
}
static int DURVEX_MEMBER SetLogicFactory(DurvexManager* self, DurvexLogicFactory* factory) {
  Manager* manager = (Manager*)self;
  if (factory == NULL) return 0;
  manager->box = factory->table->Create(factory, self, u"Gantrel.dll", 0xC001u);
  return 1;
}
static void DURVEX_MEMBER SetOwnerWindow(DurvexManager* self, DurvexWindow window) {
  (void)self;
  (void)window;
}
static void DURVEX_MEMBER SetUserInfo(DurvexManager* self, uint32_t user, const uint8_t* hash,
                                      uint32_t length) {
  (void)self;
  (void)user;
  (void)hash;
  (void)length;
}
static void DURVEX_MEMBER NavigateURL(DurvexManager* self, DurvexGameTreeItem* item) {
  (void)self;
  (void)item;
}
static void DURVEX_MEMBER DoubleClickOn(DurvexManager* self, DurvexGameTreeItem* item) {
  (void)self;
  (void)item;
}

static const DurvexManagerTable table = {GetVersion,     GetClassId,  Release,     SetLogicFactory,
                                         SetOwnerWindow, SetUserInfo, NavigateURL, DoubleClickOn};

LEAKY_EXPORT DurvexComponent* DURVEX_CDECL CreateObject(uint32_t classId) {
  if (classId != DURVEX_CLASS_MANAGER) return NULL;
  Manager* manager = calloc(1, sizeof *manager);
  if (manager == NULL) return NULL;
  manager->base.table = &table;
  return (DurvexComponent*)manager;
}
