/* The common-UI controls with their event-source, text and style parts, the dialog's modal
 * loop as a script, UIStyleManager, the desktop's picker and GDI, and the localization
 * module's work. */
#include <stdlib.h>
#include <string.h>

#include "host.h"

/* A control's table: the operations in their order, then the accessors of its parts. */
enum {
  kCreateChild,
  kShow,
  kHide,
  kGetHwnd,
  kButtonSetup0,
  kSetText,
  kGetText,
  kLabelSetup,
  kButtonSetup1,
  kDoModal,
  kDialogSetup,
  kSetIcon,
  kSetTitle,
  kEndModal,
  kRaise,
  kGetEventSource,
  kGetTextPart,
  kGetStylePart
};

typedef enum { kDialog, kLabel, kPathBox, kBrowse, kStart, kCancel, kRoles } Role;
static const struct {
  const char* name;
  uint32_t classId;
  int controlId;
  uint32_t style;
  int rect[4];
  const char16_t* text;
  const char* calls; /* every call the dialog run makes on it, in order, by slot */
} roles[kRoles] = {
    /* clang-format off */
    {"dialog window", 0x1FFF00B, 0, 0x82000000, {0, 0, 500, 130}, u"保存文件",
     "10 12 11 add 9 2 1 14 3 13 remove"},
    {"label", 0x1FFF013, 1, 0x50000000, {30, 40, 70, 50}, u"下载文件保存到：", "0 font color 7 5"},
    {"path box", 0x1FFF004, 2, 0x52000880, {30, 60, 410, 79}, NULL, "0 5 5 6"},
    {"Browse", 0x1FFF001, 5, 0x52000000, {420, 60, 482, 79}, u"浏览", "0 5 8 4 add remove"},
    {"Start download", 0x1FFF001, 3, 0x52000000, {170, 90, 232, 109}, u"开始下载",
     "0 5 8 4 add remove"},
    {"Cancel", 0x1FFF001, 4, 0x52000000, {270, 90, 332, 109}, u"取消", "0 5 8 4 add remove"},
    /* clang-format on */
};

typedef struct Control Control;
typedef struct Part {
  const AbiFn* table;
  Control* control;
} Part;
struct Control {
  const AbiFn* table;
  Role role;
  Part events, text, kind1, kind2;
  void* sink; /* the sink attached to its event source */
  char16_t content[260];
  char calls[128];
  int ended, endCode;
};

static AbiFn controlTable[ABI_SLOTS], eventsTable[ABI_SLOTS], textTable[ABI_SLOTS],
    opaqueTable[ABI_SLOTS];
extern AbiFn styleManagerTable[ABI_SLOTS];
struct {
  const AbiFn* table;
} styleManager = {styleManagerTable};
static Control* controls[kRoles];
static int made, gone;
static char slotName[kRoles][96];

const HostStep* dialogScript;
WindowHandle expectedDialogOwner;
const char16_t* pickedFolder;
const char16_t* expectedPathBoxText;
void* HostShowHideSink(void);

static void Called(Control* control, const char* token) {
  char* calls = control->calls;
  const size_t used = strlen(calls);
  if (used + strlen(token) + 2 < sizeof control->calls) {
    snprintf(calls + used, sizeof control->calls - used, "%s%s", used ? " " : "", token);
  }
}

/* The slot's name and the control it was called on, for the checks. */
static const char* At(Control* control, int slot) {
  static const char* const ops[] = {
      "CreateChild",    "Show",        "Hide",         "GetHwnd",         "button set-up 0",
      "SetText",        "GetText",     "label set-up", "button set-up 1", "DoModal",
      "dialog set-up",  "SetIcon",     "SetTitle",     "EndModal",        "raise",
      "GetEventSource", "GetTextPart", "GetStylePart"};
  snprintf(slotName[control->role], sizeof slotName[0], "Control.%s (slot %d) on the %s", ops[slot],
           slot, roles[control->role].name);
  char token[8];
  snprintf(token, sizeof token, "%d", slot);
  if (getenv("ABI_TRACE")) fprintf(stderr, "abi:   %s\n", slotName[control->role]);
  if (slot < kGetEventSource) Called(control, token);
  return slotName[control->role];
}
#define ONLY(control, slot, role_)                                                    \
  do {                                                                                \
    const char* at_ = At(control, slot);                                              \
    EXPECT((control)->role == (role_), at_, "only the %s has it", roles[role_].name); \
  } while (0)

void* HostMakeControl(uint32_t classId, const void* maker) {
  EXPECT(made < kRoles, "ObjectFactory(UI).Create (slot 0)", "a seventh control");
  const Role role = (Role)made++;
  EXPECT(classId == roles[role].classId, "ObjectFactory(UI).Create (slot 0)",
         "control %d is class %#x, expected the %s (%#x)", (int)role, (unsigned)classId,
         roles[role].name, (unsigned)roles[role].classId);
  Control* control = AbiMake(sizeof *control, "Control", maker);
  control->table = controlTable;
  control->role = role;
  control->events = (Part){eventsTable, control};
  control->text = (Part){textTable, control};
  control->kind1 = (Part){opaqueTable, control};
  control->kind2 = (Part){opaqueTable, control};
  AbiName(control, "Control");
  AbiName(&control->events, "EventSource part of a control");
  AbiName(&control->text, "TextPart of a control");
  AbiName(&control->kind1, "kind-1 style part (the host's own)");
  AbiName(&control->kind2, "kind-2 style part (the host's own)");
  controls[role] = control;
  return control;
}

/* Destroyed in the order dialog window, label, Browse, Start download, Cancel, path box. */
void HostControlGone(void* object) {
  static const Role order[kRoles] = {kDialog, kLabel, kBrowse, kStart, kCancel, kPathBox};
  Control* control = object;
  const char* slot = "ObjectFactory(UI).Destroy (slot 1)";
  EXPECT(gone < kRoles && control->role == order[gone], slot, "the %s given back as control %d",
         roles[control->role].name, gone + 1);
  EXPECT(strcmp(control->calls, roles[control->role].calls) == 0, slot,
         "the %s was called at the slots [%s], expected [%s]", roles[control->role].name,
         control->calls, roles[control->role].calls);
  controls[control->role] = NULL;
  ++gone;
}

static int MEMBER Control_CreateChild(Control* self, uint32_t style, Control* parent, int id,
                                      const int* rect) {
  const char* slot = At(self, kCreateChild);
  EXPECT(self->role != kDialog, slot, "the dialog window is made by DoModal");
  EXPECT(style == roles[self->role].style && id == roles[self->role].controlId, slot,
         "style %#x, id %d", (unsigned)style, id);
  EXPECT(parent == controls[kDialog], slot, "the parent is not the dialog window");
  const int* want = roles[self->role].rect;
  EXPECT(rect != NULL && memcmp(rect, want, sizeof roles[0].rect) == 0, slot,
         "rectangle %d,%d,%d,%d", rect ? rect[0] : -1, rect ? rect[1] : -1, rect ? rect[2] : -1,
         rect ? rect[3] : -1);
  return 1;
}
static void MEMBER Control_Show(Control* self) {
  ONLY(self, kShow, kDialog);
  ++observed.shows;
}
static void MEMBER Control_Hide(Control* self) {
  ONLY(self, kHide, kDialog);
  ++observed.hides;
}
static WindowHandle MEMBER Control_GetHwnd(Control* self) {
  ONLY(self, kGetHwnd, kDialog);
  return HOST_DIALOG_HWND;
}
static void ButtonSetup(Control* self, int slot, int value, int expected) {
  const char* name = At(self, slot);
  EXPECT(self->role >= kBrowse, name, "only the buttons have it");
  EXPECT(value == expected, name, "value %d, expected %d", value, expected);
}
static void MEMBER Control_ButtonSetup0(Control* self, int value) {
  ButtonSetup(self, kButtonSetup0, value, 0);
}
static void MEMBER Control_SetText(Control* self, const char16_t* text) {
  const char* slot = At(self, kSetText);
  EXPECT(self->role != kDialog, slot, "the dialog window takes its caption with SetTitle");
  const char16_t* want = roles[self->role].text;
  if (self->role == kPathBox) want = self->content[0] == 0 ? expectedPathBoxText : pickedFolder;
  EXPECT(U16Eq(text, want), slot, "text %s, expected %s", U16Show(text), U16Show(want));
  U16Copy(self->content, 260, text);
}
static int MEMBER Control_GetText(Control* self, char16_t* buffer, int capacity) {
  const char* slot = At(self, kGetText);
  EXPECT(self->role == kPathBox, slot, "only the path box is read");
  EXPECT(buffer != NULL && capacity == 260, slot, "capacity %d, expected 260", capacity);
  U16Copy(buffer, 260, self->content);
  return (int)U16Len(buffer);
}
static void MEMBER Control_LabelSetup(Control* self, int a, int b) {
  ONLY(self, kLabelSetup, kLabel);
  EXPECT(a == 15 && b == 0, slotName[kLabel], "values %d, %d; expected 15, 0", a, b);
}
static void MEMBER Control_ButtonSetup1(Control* self, int value) {
  ButtonSetup(self, kButtonSetup1, value, 1);
}

/* Calls a sink's operation at `slot`, with one 32-bit argument or none (a thiscall callee
 * removes exactly the arguments it takes). */
static void CallSink(void* sink, int slot, int arguments, uint32_t argument, const char* name) {
  EXPECT(sink != NULL, name, "no sink to call");
  const int version = ((int(MEMBER*)(void*))SLOT(sink, 0))(sink);
  EXPECT(version == 1, name, "its slot 0 answered %d, expected 1", version);
  if (arguments == 1) {
    ((void(MEMBER*)(void*, uint32_t))SLOT(sink, slot))(sink, argument);
  } else {
    ((void(MEMBER*)(void*))SLOT(sink, slot))(sink);
  }
}

static Control* Button(int controlId) {
  for (int role = kBrowse; role <= kCancel; ++role) {
    if (roles[role].controlId == controlId) return controls[role];
  }
  return NULL;
}

static int MEMBER Control_DoModal(Control* self, uint32_t style, const int* rect,
                                  WindowHandle owner, int flag) {
  const char* slot = At(self, kDoModal);
  EXPECT(self->role == kDialog, slot, "only the dialog window has it");
  EXPECT(style == 0x82000000 && flag == 0, slot, "style %#x, flag %d", (unsigned)style, flag);
  EXPECT(rect != NULL && rect[0] == 0 && rect[1] == 0 && rect[2] == 500 && rect[3] == 130, slot,
         "not the rectangle 0, 0, 500, 130");
  EXPECT(owner == expectedDialogOwner, slot, "owner %#lx, expected %#lx", (unsigned long)owner,
         (unsigned long)expectedDialogOwner);
  CallSink(self->sink, 1, 1, 0, "IWindowEventSink.OnWindowCreated (slot 1)");
  EXPECT(controls[kPathBox] && U16Eq(controls[kPathBox]->content, expectedPathBoxText),
         "IWindowEventSink.OnWindowCreated (slot 1)", "the path box shows %s, expected %s",
         controls[kPathBox] ? U16Show(controls[kPathBox]->content) : "nothing",
         U16Show(expectedPathBoxText));
  for (const HostStep* step = dialogScript; !self->ended && step->action != kActEnd; ++step) {
    if (step->action == kActClick) {
      Control* button = Button(step->controlId);
      EXPECT(button != NULL, "host", "no button %d", step->controlId);
      CallSink(button->sink, 1, 1, (uint32_t)step->controlId, "IButtonEventSink.OnClick (slot 1)");
    } else {
      CallSink(HostShowHideSink(), step->action == kActHide ? 1 : 2, 0, 0,
               step->action == kActHide ? "IShowHideSink.OnHideWindows (slot 1)"
                                        : "IShowHideSink.OnShowWindows (slot 2)");
    }
  }
  return self->ended ? self->endCode : 0;
}
static void MEMBER Control_DialogSetup(Control* self, int a, int b, int c) {
  ONLY(self, kDialogSetup, kDialog);
  EXPECT(a == 1 && b == 0 && c == 0, slotName[kDialog], "values %d, %d, %d", a, b, c);
}
static void MEMBER Control_SetIcon(Control* self, GdiHandle image) {
  ONLY(self, kSetIcon, kDialog);
  EXPECT(image == HOST_TITLE_IMAGE, slotName[kDialog], "image %#lx", (unsigned long)image);
}
static void MEMBER Control_SetTitle(Control* self, const char16_t* text) {
  ONLY(self, kSetTitle, kDialog);
  EXPECT(U16Eq(text, u"保存文件"), slotName[kDialog], "title %s", U16Show(text));
}
static void MEMBER Control_EndModal(Control* self, int code) {
  ONLY(self, kEndModal, kDialog);
  EXPECT(!self->ended && (code == 0 || code == 1), slotName[kDialog], "code %d", code);
  self->ended = 1;
  self->endCode = code;
}
static void MEMBER Control_Raise(Control* self) {
  ONLY(self, kRaise, kDialog);
  ++observed.raises;
}
static Part* MEMBER Control_GetEventSource(Control* self) {
  At(self, kGetEventSource);
  return &self->events;
}
static Part* MEMBER Control_GetTextPart(Control* self) {
  At(self, kGetTextPart);
  return &self->text;
}
static Part* MEMBER Control_GetStylePart(Control* self, int kind) {
  const char* slot = At(self, kGetStylePart);
  EXPECT(kind == 2 ? self->role == kDialog || self->role >= kBrowse
                   : kind == 1 && self->role == kDialog,
         slot, "kind %d: the %s has no such part", kind, roles[self->role].name);
  return kind == 1 ? &self->kind1 : &self->kind2;
}

/* The event-source part: the dialog window takes the window sink, a button the button sink. */
static int MEMBER Events_AddEventSink(Part* self, void* sink, int flag) {
  Control* control = self->control;
  EXPECT(sink != NULL && flag == 0, "EventSource.AddEventSink (slot 0)", "sink %p, flag %d", sink,
         flag);
  EXPECT(control->role == kDialog || control->role >= kBrowse, "EventSource.AddEventSink (slot 0)",
         "a sink on the %s", roles[control->role].name);
  control->sink = sink;
  Called(control, "add");
  return 1;
}
static int MEMBER Events_RemoveEventSink(Part* self, void* sink) {
  EXPECT(sink != NULL && sink == self->control->sink, "EventSource.RemoveEventSink (slot 1)",
         "not the sink attached to the %s", roles[self->control->role].name);
  self->control->sink = NULL;
  Called(self->control, "remove");
  return 1;
}

/* The text part: the label takes the label font and its colour. */
static void MEMBER Text_SetFont(Part* self, GdiHandle font, int redraw) {
  const char* slot = "TextPart.SetFont (slot 0)";
  EXPECT(self->control->role == kLabel, slot, "on the %s", roles[self->control->role].name);
  EXPECT(font == HOST_LABEL_FONT && redraw == 1, slot, "font %#lx, redraw %d", (unsigned long)font,
         redraw);
  Called(self->control, "font");
}
static void MEMBER Text_SetColor(Part* self, int number, uint32_t color, int redraw) {
  const char* slot = "TextPart.SetColor (slot 1)";
  EXPECT(self->control->role == kLabel, slot, "on the %s", roles[self->control->role].name);
  EXPECT(number == 0 && color == 0xF2E6B6 && redraw == 1, slot, "%d, %#x, %d", number,
         (unsigned)color, redraw);
  Called(self->control, "color");
}

/* UIStyleManager: the eleven rows in their order, registered, then unregistered. */
static const struct {
  Role role;
  int part; /* 0 text part, else that kind */
  int kind, parameter;
} rows[11] = {{kDialog, 2, 2, 80}, {kBrowse, 2, 2, 1},  {kStart, 2, 2, 1}, {kCancel, 2, 2, 1},
              {kDialog, 0, 0, 0},  {kBrowse, 0, 0, 0},  {kStart, 0, 0, 0}, {kCancel, 0, 0, 0},
              {kLabel, 0, 0, 0},   {kPathBox, 0, 0, 0}, {kDialog, 1, 1, 0}};
static Part* RowPart(int row) {
  Control* control = controls[rows[row].role];
  if (control == NULL) return NULL;
  return rows[row].part == 0   ? &control->text
         : rows[row].part == 1 ? &control->kind1
                               : &control->kind2;
}
static int MEMBER Styles_Register(void* self, Part* part, int kind, int parameter) {
  (void)self;
  const char* slot = "UIStyleManager.Register (slot 0)";
  const int row = observed.registrations;
  EXPECT(row < 11, slot, "a twelfth registration");
  EXPECT(part == RowPart(row) && kind == rows[row].kind && parameter == rows[row].parameter, slot,
         "row %d: %s, kind %d, parameter %d", row + 1, AbiNameOf(part), kind, parameter);
  ++observed.registrations;
  return 1;
}
static int MEMBER Styles_Unregister(void* self, Part* part) {
  (void)self;
  const char* slot = "UIStyleManager.Unregister (slot 1)";
  const int row = observed.unregistrations;
  EXPECT(row < 11 && part == RowPart(row), slot, "row %d: %s", row + 1, AbiNameOf(part));
  ++observed.unregistrations;
  return 1;
}

int HostPickFolder(WindowHandle owner, const char16_t* title, unsigned flags, char16_t* displayName,
                   char16_t* path) {
  const char* slot = "folder picker";
  EXPECT(owner == HOST_DIALOG_HWND && flags == 1, slot, "owner %#lx, flags %#x",
         (unsigned long)owner, flags);
  EXPECT(U16Eq(title, u"下载路径选择"), slot, "title %s", U16Show(title));
  U16Copy(displayName, 260, u"Oak");
  U16Copy(path, 260, pickedFolder);
  ++observed.picks;
  return 1;
}

GdiHandle HostCreateFont(const int attributes[13], const char16_t* face) {
  static const int want[13] = {16, 0, 0, 0, 400, 0, 0, 0, 1, 2, 0, 2, 0x22};
  for (int i = 0; i < 13; ++i) {
    EXPECT(attributes[i] == want[i], "CreateFontW", "attribute %d is %d, expected %d", i + 1,
           attributes[i], want[i]);
  }
  EXPECT(U16Eq(face, u"AbiFace"), "CreateFontW", "face %s", U16Show(face));
  ++observed.fontsMade;
  return HOST_LABEL_FONT;
}

void HostDeleteObject(GdiHandle object) {
  EXPECT(object == HOST_LABEL_FONT || object == HOST_TITLE_IMAGE, "DeleteObject",
         "%#lx is neither the label font nor the title image", (unsigned long)object);
  if (object == HOST_LABEL_FONT)
    ++observed.fontsDeleted;
  else
    ++observed.imagesDeleted;
}

int HostLanguageGet(char16_t* buffer, int capacity) {
  EXPECT(buffer != NULL && capacity == 6, "Localization_Language_Get", "capacity %d", capacity);
  U16Copy(buffer, 6, u"zh-CN");
  return 1;
}
int HostConstantGetString(const char16_t* language, const char16_t* section,
                          const char16_t* constantId, char16_t* buffer, int capacity) {
  const char* slot = "Localization_Constant_GetString";
  EXPECT(U16Eq(language, u"zh-CN") && U16Eq(section, u"Other") && U16Eq(constantId, u"C_ID_S_12"),
         slot, "language %s, section %s, constant %s", U16Show(language), U16Show(section),
         U16Show(constantId));
  EXPECT(buffer != NULL && capacity == 260, slot, "capacity %d", capacity);
  U16Copy(buffer, 260, u"AbiFace");
  return 1;
}

void HostStartControls(void) {
  ABI_TABLE(controlTable, OP(Control_CreateChild), OP(Control_Show), OP(Control_Hide),
            OP(Control_GetHwnd), OP(Control_ButtonSetup0), OP(Control_SetText), OP(Control_GetText),
            OP(Control_LabelSetup), OP(Control_ButtonSetup1), OP(Control_DoModal),
            OP(Control_DialogSetup), OP(Control_SetIcon), OP(Control_SetTitle),
            OP(Control_EndModal), OP(Control_Raise), OP(Control_GetEventSource),
            OP(Control_GetTextPart), OP(Control_GetStylePart));
  ABI_TABLE(eventsTable, OP(Events_AddEventSink), OP(Events_RemoveEventSink));
  ABI_TABLE(textTable, OP(Text_SetFont), OP(Text_SetColor));
  AbiTable(opaqueTable, NULL, 0);
  ABI_TABLE(styleManagerTable, OP(Styles_Register), OP(Styles_Unregister));
  AbiName(&styleManager, "UIStyleManager");
}

/* After the dialog: every control given back, every row unregistered. */
void HostControlsCheckGone(const char* slot) {
  EXPECT(made == kRoles && gone == kRoles, slot, "%d controls made, %d given back", made, gone);
  EXPECT(observed.registrations == 11 && observed.unregistrations == 11, slot,
         "%d rows registered, %d unregistered", observed.registrations, observed.unregistrations);
}
