/* The common-UI controls with their event-source, text and style parts, the dialog's modal
 * loop as a script, UIStyleManager, the desktop's picker and GDI, and the localization
 * module's work. */
#include <stdlib.h>
#include <string.h>

#include "host.h"

/* A control's table: the operations in their order, then the accessors of its parts. */
#define CONTROL_SLOT(operation) ABI_SLOT(DurvexControlTable, operation)
/* Plays the host's side of one save dialog and checks the module's calls as they arrive.
   HostStartControls fills the tables first; HostMakeControl then hands out six controls whose
   roles follow from the order of creation. Slot functions check their arguments and log the call
   in the control, and HostControlGone compares that log with the expected one in `roles`.
   Control_DoModal drives the middle part: it sends the module's sinks the events of
   `dialogScript`, and the module calls back into these same controls before the sink returns.
   Style rows are checked against `rows` by position, with the counters in `observed` as the index. */
enum {
  kCreateChild = CONTROL_SLOT(CreateChild),
  kShow = CONTROL_SLOT(Show),
  kHide = CONTROL_SLOT(Hide),
  kGetHwnd = CONTROL_SLOT(GetHwnd),
  kButtonSetup0 = CONTROL_SLOT(SetButtonOption),
  kSetText = CONTROL_SLOT(SetText),
  kGetText = CONTROL_SLOT(GetText),
  kLabelSetup = CONTROL_SLOT(SetLabelOptions),
  kButtonSetup1 = CONTROL_SLOT(SetButtonMode),
  kDoModal = CONTROL_SLOT(DoModal),
  kDialogSetup = CONTROL_SLOT(SetDialogOptions),
  kSetIcon = CONTROL_SLOT(SetIcon),
  kSetTitle = CONTROL_SLOT(SetTitle),
  kEndModal = CONTROL_SLOT(EndModal),
  kRaise = CONTROL_SLOT(Raise),
  kGetEventSource = CONTROL_SLOT(GetEventSource),
  kGetTextPart = CONTROL_SLOT(GetTextPart),
  kGetStylePart = CONTROL_SLOT(GetStylePart),
};

/* The order is the order of creation, because HostMakeControl turns its running count into a role.
   The three buttons must stay together at the end: `role >= kBrowse` is the test for a button, and
   Button loops from kBrowse to kCancel. kRoles is the number of roles and sizes the arrays. */
typedef enum { kDialog, kLabel, kPathBox, kBrowse, kStart, kCancel, kRoles } Role;
/* Indexed by Role, so the rows must keep the enum's order. Rectangles are left, top, right,
   bottom. In `calls`, a number is a slot of the control's own table and a word is a call on one of
   its parts; "0 5 8 4 add remove" means CreateChild, SetText, the two button set-ups, then a sink
   attached and detached. The accessors, slots 15 to 17, do not appear because At leaves them out. */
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
/* A part has its own address and table, and the module passes that address back as the object.
   `control` leads from there to the owner. `table` must stay first, since an interface pointer
   points at its table pointer. */
typedef struct Part {
  const AbiFn* table;
  Control* control;
} Part;
/* `table` must stay first, so that a pointer to the struct also serves as the DurvexControl
   pointer that the slot functions cast back. */
struct Control {
  const AbiFn* table;
  Role role;
  Part events, text, kind1, kind2;
  DurvexEventSink* sink; /* the sink attached to its event source */
  /* Holds the last text set, empty until then; Control_SetText uses that to tell the first call
     from a later one. */
  char16_t content[260];
  /* Tokens separated by single spaces, in the form of `calls` in `roles`. */
  char calls[128];
  /* Set by Control_EndModal and read by the loop in Control_DoModal. */
  int ended, endCode;
};

/* Shared by the six controls and empty until HostStartControls runs; controls keep only a pointer
   to them. */
static AbiFn controlTable[ABI_SLOTS], eventsTable[ABI_SLOTS], textTable[ABI_SLOTS],
    opaqueTable[ABI_SLOTS];
extern AbiFn styleManagerTable[ABI_SLOTS];
/* The object is nothing but its table pointer. Only the table's address is needed here, so its
   slots can be filled later. */
struct {
  const AbiFn* table;
} styleManager = {styleManagerTable};
/* The live control of a role, or null before it is made and after it is given back. */
static Control* controls[kRoles];
/* Counts of controls made and given back. Neither is reset, so the process can run the dialog
   once. */
static int made, gone;
/* One buffer for each role: a name from At holds until the next call on the same control, and
   names of different controls can be used side by side. */
static char slotName[kRoles][96];

/* This and the next three variables are the scenario and must be set before the dialog runs.
   `pickedFolder` is used twice: HostPickFolder returns it, and Control_SetText then expects it in
   the path box. */
const HostStep* dialogScript;
DurvexWindow expectedDialogOwner;
const char16_t* pickedFolder;
const char16_t* expectedPathBoxText;
DurvexShowHideSink* HostShowHideSink(void);

static void Called(Control* control, const char* token) {
  char* calls = control->calls;
  const size_t used = strlen(calls);
  /* A token that does not fit is dropped. That cannot hide an extra call, because the expected
     lists are far shorter than the buffer and the comparison fails anyway. */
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
  /* Setting ABI_TRACE to anything in the environment prints the control calls as they happen,
     which helps to find where an order went wrong. */
  if (getenv("ABI_TRACE")) fprintf(stderr, "abi:   %s\n", slotName[control->role]);
  /* The part accessors are not logged, so the module may fetch a part as often as it likes. */
  if (slot < kGetEventSource) Called(control, token);
  return slotName[control->role];
}
/* Goes through At, so it also logs the call; use it once in a slot function and not together with
   a separate At. Afterwards slotName[role_] holds the name for further checks. */
#define ONLY(control, slot, role_)                                                    \
  do {                                                                                \
    const char* at_ = At(control, slot);                                              \
    EXPECT((control)->role == (role_), at_, "only the %s has it", roles[role_].name); \
  } while (0)

void* HostMakeControl(uint32_t classId, const void* maker) {
  EXPECT(made < kRoles, "ObjectFactory(UI).Create (slot 0)", "a seventh control");
  const Role role = (Role)made++;
  /* The three buttons share class 0x1FFF001, so this check cannot tell them apart. Two swapped
     buttons show up later, when CreateChild compares id and rectangle. */
  EXPECT(classId == roles[role].classId, "ObjectFactory(UI).Create (slot 0)",
         "control %d is class %#x, expected the %s (%#x)", (int)role, (unsigned)classId,
         roles[role].name, (unsigned)roles[role].classId);
  Control* control = AbiMake(sizeof *control, "Control", maker);
  control->table = controlTable;
  control->role = role;
  /* The parts live inside the control and die with it. The two style parts use a table of traps
     only: the module may pass them on to UIStyleManager, but a call on one ends the run. */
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
  /* `gone` is tested first, so a seventh give-back fails without reading past `order`. The path
     box is the third control made but the last one expected back. */
  EXPECT(gone < kRoles && control->role == order[gone], slot, "the %s given back as control %d",
         roles[control->role].name, gone + 1);
  /* The log is complete only now, so this is where a missing, extra or misplaced call is reported.
     The message prints both lists; the slot numbers are those of the enum at the top. */
  EXPECT(strcmp(control->calls, roles[control->role].calls) == 0, slot,
         "the %s was called at the slots [%s], expected [%s]", roles[control->role].name,
         control->calls, roles[control->role].calls);
  /* After this Button and RowPart yield null for the role instead of a stale pointer. The function
     itself does not free the control. */
  controls[control->role] = NULL;
  ++gone;
}

static int DURVEX_MEMBER Control_CreateChild(DurvexControl* object, uint32_t style,
                                             DurvexControl* parent, int id,
                                             const DurvexRect* rect) {
  Control* self = (Control*)object;
  const char* slot = At(self, kCreateChild);
  EXPECT(self->role != kDialog, slot, "the dialog window is made by DoModal");
  EXPECT(style == roles[self->role].style && id == roles[self->role].controlId, slot,
         "style %#x, id %d", (unsigned)style, id);
  /* The dialog window must still be live, since the parent is compared with its entry in
     `controls`. */
  EXPECT((void*)parent == controls[kDialog], slot, "the parent is not the dialog window");
  const int* want = roles[self->role].rect;
  /* The null test comes first, and the message prints -1 for the sides when there is no rectangle. */
  EXPECT(rect != NULL && rect->left == want[0] && rect->top == want[1] && rect->right == want[2] &&
             rect->bottom == want[3],
         slot, "rectangle %d,%d,%d,%d", rect ? rect->left : -1, rect ? rect->top : -1,
         rect ? rect->right : -1, rect ? rect->bottom : -1);
  return 1;
}
static void DURVEX_MEMBER Control_Show(DurvexControl* object) {
  Control* self = (Control*)object;
  ONLY(self, kShow, kDialog);
  ++observed.shows;
}
static void DURVEX_MEMBER Control_Hide(DurvexControl* object) {
  Control* self = (Control*)object;
  ONLY(self, kHide, kDialog);
  ++observed.hides;
}
/* The fixed handle returned here is the owner that HostPickFolder expects, which ties the picker
   to this dialog. */
static DurvexWindow DURVEX_MEMBER Control_GetHwnd(DurvexControl* object) {
  Control* self = (Control*)object;
  ONLY(self, kGetHwnd, kDialog);
  return HOST_DIALOG_HWND;
}
/* Serves both button slots. It calls At itself, so the callers must not, or the call would be
   logged twice. Slot 4 expects the value 0 and slot 8 the value 1. */
static void ButtonSetup(Control* self, int slot, int value, int expected) {
  const char* name = At(self, slot);
  EXPECT(self->role >= kBrowse, name, "only the buttons have it");
  EXPECT(value == expected, name, "value %d, expected %d", value, expected);
}
static void DURVEX_MEMBER Control_ButtonSetup0(DurvexControl* object, int value) {
  Control* self = (Control*)object;
  ButtonSetup(self, kButtonSetup0, value, 0);
}
static void DURVEX_MEMBER Control_SetText(DurvexControl* object, const char16_t* text) {
  Control* self = (Control*)object;
  const char* slot = At(self, kSetText);
  EXPECT(self->role != kDialog, slot, "the dialog window takes its caption with SetTitle");
  const char16_t* want = roles[self->role].text;
  /* The path box is set twice. While `content` is empty the initial path is expected; after that
     only the picked folder is accepted. */
  if (self->role == kPathBox) want = self->content[0] == 0 ? expectedPathBoxText : pickedFolder;
  EXPECT(U16Eq(text, want), slot, "text %s, expected %s", U16Show(text), U16Show(want));
  /* Stored after the check, because the choice above depends on the previous content. */
  U16Copy(self->content, 260, text);
}
/* Gives back what Control_SetText stored last, so the module reads the picked folder after a pick.
   The result is the length without the terminator. */
static int DURVEX_MEMBER Control_GetText(DurvexControl* object, char16_t* buffer, int capacity) {
  Control* self = (Control*)object;
  const char* slot = At(self, kGetText);
  EXPECT(self->role == kPathBox, slot, "only the path box is read");
  EXPECT(buffer != NULL && capacity == 260, slot, "capacity %d, expected 260", capacity);
  U16Copy(buffer, 260, self->content);
  return (int)U16Len(buffer);
}
static void DURVEX_MEMBER Control_LabelSetup(DurvexControl* object, int a, int b) {
  Control* self = (Control*)object;
  ONLY(self, kLabelSetup, kLabel);
  EXPECT(a == 15 && b == 0, slotName[kLabel], "values %d, %d; expected 15, 0", a, b);
}
static void DURVEX_MEMBER Control_ButtonSetup1(DurvexControl* object, int value) {
  Control* self = (Control*)object;
  ButtonSetup(self, kButtonSetup1, value, 1);
}

/* Every sink begins with an operation that answers 1. */
static void CheckSink(const void* sink, const char* name) {
  EXPECT(sink != NULL, name, "no sink to call");
  DurvexEventSink* common = (DurvexEventSink*)sink;
  /* Slot 0 is called through the common sink type before the real event goes out, so a wrong
     pointer or table layout tends to show here under the name of the event to come. */
  const int version = common->table->GetVersion(common);
  EXPECT(version == 1, name, "its slot 0 answered %d, expected 1", version);
}

/* Control ids do not follow the role order: id 5 is Browse, 3 is Start download and 4 is Cancel,
   so id 3 is found at the second step. An id that belongs to no button gives null, as does a
   button not live now. */
static Control* Button(int controlId) {
  for (int role = kBrowse; role <= kCancel; ++role) {
    if (roles[role].controlId == controlId) return controls[role];
  }
  return NULL;
}

/* Stands in for a window's message loop. The events run nested inside this call, and the module's
   answers arrive as further calls on the controls. `slot` points to a buffer those calls
   overwrite, so it is used only before the first event. */
static int DURVEX_MEMBER Control_DoModal(DurvexControl* object, uint32_t style,
                                         const DurvexRect* rect, DurvexWindow owner, int flag) {
  Control* self = (Control*)object;
  const char* slot = At(self, kDoModal);
  EXPECT(self->role == kDialog, slot, "only the dialog window has it");
  EXPECT(style == 0x82000000 && flag == 0, slot, "style %#x, flag %d", (unsigned)style, flag);
  EXPECT(rect != NULL && rect->left == 0 && rect->top == 0 && rect->right == 500 &&
             rect->bottom == 130,
         slot, "not the rectangle 0, 0, 500, 130");
  EXPECT(owner == expectedDialogOwner, slot, "owner %#lx, expected %#lx", (unsigned long)owner,
         (unsigned long)expectedDialogOwner);
  /* The window sink must be attached before DoModal; with none attached, `self->sink` is null and
     this fails. */
  CheckSink(self->sink, "IWindowEventSink.OnWindowCreated (slot 1)");
  DurvexWindowEventSink* window = (DurvexWindowEventSink*)self->sink;
  window->table->OnWindowCreated(window, 0);
  /* The children are expected to exist, and the path box to be filled, by the time OnWindowCreated
     returns. The script starts only after that. */
  EXPECT(controls[kPathBox] && U16Eq(controls[kPathBox]->content, expectedPathBoxText),
         "IWindowEventSink.OnWindowCreated (slot 1)", "the path box shows %s, expected %s",
         controls[kPathBox] ? U16Show(controls[kPathBox]->content) : "nothing",
         U16Show(expectedPathBoxText));
  /* EndModal only sets a flag, so the loop stops after the current event returns and leaves the
     remaining steps unplayed. */
  for (const HostStep* step = dialogScript; !self->ended && step->action != kActEnd; ++step) {
    if (step->action == kActClick) {
      Control* button = Button(step->controlId);
      /* Reported against the host, since a wrong id in the script is the test's own mistake. */
      EXPECT(button != NULL, "host", "no button %d", step->controlId);
      CheckSink(button->sink, "IButtonEventSink.OnClick (slot 1)");
      DurvexButtonEventSink* clicks = (DurvexButtonEventSink*)button->sink;
      clicks->table->OnClick(clicks, (uint32_t)step->controlId);
    } else {
      DurvexShowHideSink* sink = HostShowHideSink();
      CheckSink(sink, step->action == kActHide ? "IShowHideSink.OnHideWindows (slot 1)"
                                               : "IShowHideSink.OnShowWindows (slot 2)");
      if (step->action == kActHide) {
        sink->table->OnHideWindows(sink);
      } else {
        sink->table->OnShowWindows(sink);
      }
    }
  }
  /* A script that runs out without EndModal gives 0, the same as EndModal with 0. The two still
     differ in the log, where slot 13 is then missing and HostControlGone fails. */
  return self->ended ? self->endCode : 0;
}
static void DURVEX_MEMBER Control_DialogSetup(DurvexControl* object, int a, int b, int c) {
  Control* self = (Control*)object;
  ONLY(self, kDialogSetup, kDialog);
  EXPECT(a == 1 && b == 0 && c == 0, slotName[kDialog], "values %d, %d, %d", a, b, c);
}
static void DURVEX_MEMBER Control_SetIcon(DurvexControl* object, DurvexGdi image) {
  Control* self = (Control*)object;
  ONLY(self, kSetIcon, kDialog);
  EXPECT(image == HOST_TITLE_IMAGE, slotName[kDialog], "image %#lx", (unsigned long)image);
}
static void DURVEX_MEMBER Control_SetTitle(DurvexControl* object, const char16_t* text) {
  Control* self = (Control*)object;
  ONLY(self, kSetTitle, kDialog);
  EXPECT(U16Eq(text, u"保存文件"), slotName[kDialog], "title %s", U16Show(text));
}
/* Accepts one call only, with code 0 or 1. The code becomes the result of Control_DoModal once the
   sink that led here has returned. */
static void DURVEX_MEMBER Control_EndModal(DurvexControl* object, int code) {
  Control* self = (Control*)object;
  ONLY(self, kEndModal, kDialog);
  EXPECT(!self->ended && (code == 0 || code == 1), slotName[kDialog], "code %d", code);
  self->ended = 1;
  self->endCode = code;
}
static void DURVEX_MEMBER Control_Raise(DurvexControl* object) {
  Control* self = (Control*)object;
  ONLY(self, kRaise, kDialog);
  ++observed.raises;
}
/* Returns a pointer into the control, valid only as long as the control is; nothing is allocated,
   so nothing has to be given back. At is called for the trace alone. */
static DurvexEventSource* DURVEX_MEMBER Control_GetEventSource(DurvexControl* object) {
  Control* self = (Control*)object;
  At(self, kGetEventSource);
  return (DurvexEventSource*)&self->events;
}
static DurvexTextPart* DURVEX_MEMBER Control_GetTextPart(DurvexControl* object) {
  Control* self = (Control*)object;
  At(self, kGetTextPart);
  return (DurvexTextPart*)&self->text;
}
static DurvexStylePart* DURVEX_MEMBER Control_GetStylePart(DurvexControl* object, int kind) {
  Control* self = (Control*)object;
  const char* slot = At(self, kGetStylePart);
  /* Kind 2 exists on the dialog window and the three buttons, kind 1 on the dialog window alone.
     Kind 2 on the label fails, as does kind 1 on Browse or a kind of 3. */
  EXPECT(kind == 2 ? self->role == kDialog || self->role >= kBrowse
                   : kind == 1 && self->role == kDialog,
         slot, "kind %d: the %s has no such part", kind, roles[self->role].name);
  return (DurvexStylePart*)(kind == 1 ? &self->kind1 : &self->kind2);
}

/* The event-source part: the dialog window takes the window sink, a button the button sink. */
static int DURVEX_MEMBER Events_AddEventSink(DurvexEventSource* source, DurvexEventSink* sink,
                                             int flag) {
  /* `source` is the address of the control's `events` part, so its back pointer gives the control. */
  Control* control = ((Part*)source)->control;
  EXPECT(sink != NULL && flag == 0, "EventSource.AddEventSink (slot 0)", "sink %p, flag %d",
         (void*)sink, flag);
  EXPECT(control->role == kDialog || control->role >= kBrowse, "EventSource.AddEventSink (slot 0)",
         "a sink on the %s", roles[control->role].name);
  /* A second sink would replace the first, but the extra "add" in the log then fails the
     comparison at give-back. */
  control->sink = sink;
  Called(control, "add");
  return 1;
}
static int DURVEX_MEMBER Events_RemoveEventSink(DurvexEventSource* source, DurvexEventSink* sink) {
  Part* self = (Part*)source;
  /* Must be the very pointer that was added. A second removal fails too, since the stored sink is
     null by then. */
  EXPECT(sink != NULL && sink == self->control->sink, "EventSource.RemoveEventSink (slot 1)",
         "not the sink attached to the %s", roles[self->control->role].name);
  self->control->sink = NULL;
  Called(self->control, "remove");
  return 1;
}

/* The text part: the label takes the label font and its colour. */
static void DURVEX_MEMBER Text_SetFont(DurvexTextPart* part, DurvexGdi font, int redraw) {
  Part* self = (Part*)part;
  const char* slot = "TextPart.SetFont (slot 0)";
  EXPECT(self->control->role == kLabel, slot, "on the %s", roles[self->control->role].name);
  /* The font must be the handle HostCreateFont returned, so it has to be made before the label is
     set up. */
  EXPECT(font == HOST_LABEL_FONT && redraw == 1, slot, "font %#lx, redraw %d", (unsigned long)font,
         redraw);
  Called(self->control, "font");
}
static void DURVEX_MEMBER Text_SetColor(DurvexTextPart* part, int number, uint32_t color,
                                        int redraw) {
  Part* self = (Part*)part;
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
  /* The values that Register must receive with the part. */
  int kind, parameter;
} rows[11] = {{kDialog, 2, 2, 80}, {kBrowse, 2, 2, 1},  {kStart, 2, 2, 1}, {kCancel, 2, 2, 1},
              {kDialog, 0, 0, 0},  {kBrowse, 0, 0, 0},  {kStart, 0, 0, 0}, {kCancel, 0, 0, 0},
              {kLabel, 0, 0, 0},   {kPathBox, 0, 0, 0}, {kDialog, 1, 1, 0}};
/* Turns a row into the address the module should pass. Row 0 gives the dialog window's kind-2
   part, row 8 the label's text part and row 10 the dialog window's kind-1 part. The caller keeps
   `row` below 11. */
static Part* RowPart(int row) {
  Control* control = controls[rows[row].role];
  if (control == NULL) return NULL;
  return rows[row].part == 0   ? &control->text
         : rows[row].part == 1 ? &control->kind1
                               : &control->kind2;
}
static int DURVEX_MEMBER Styles_Register(DurvexStyleManager* self, DurvexStylePart* stylePart,
                                         int kind, int parameter) {
  (void)self;
  Part* part = (Part*)stylePart;
  const char* slot = "UIStyleManager.Register (slot 0)";
  /* The number of registrations so far is the index of the row expected now; the message adds 1 to
     count from one. */
  const int row = observed.registrations;
  /* Must come before the next check, which indexes `rows`. */
  EXPECT(row < 11, slot, "a twelfth registration");
  EXPECT(part == RowPart(row) && kind == rows[row].kind && parameter == rows[row].parameter, slot,
         "row %d: %s, kind %d, parameter %d", row + 1, AbiNameOf(part), kind, parameter);
  ++observed.registrations;
  return 1;
}
static int DURVEX_MEMBER Styles_Unregister(DurvexStyleManager* self, DurvexStylePart* stylePart) {
  (void)self;
  Part* part = (Part*)stylePart;
  const char* slot = "UIStyleManager.Unregister (slot 1)";
  /* Rows leave in the same order as they came, not in reverse. Their controls must still be live,
     because RowPart gives null for one already given back. */
  const int row = observed.unregistrations;
  EXPECT(row < 11 && part == RowPart(row), slot, "row %d: %s", row + 1, AbiNameOf(part));
  ++observed.unregistrations;
  return 1;
}

/* Answers like a user who picks `pickedFolder` at once. Both output buffers need room for 260
   units. */
int HostPickFolder(DurvexWindow owner, const char16_t* title, unsigned flags, char16_t* displayName,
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

/* The face name has to be the one HostConstantGetString hands out, which proves that the module
   asked for it and passed it on. Attributes are numbered from 1 in the message. */
DurvexGdi HostCreateFont(const int attributes[13], const char16_t* face) {
  static const int want[13] = {16, 0, 0, 0, 400, 0, 0, 0, 1, 2, 0, 2, 0x22};
  for (int i = 0; i < 13; ++i) {
    EXPECT(attributes[i] == want[i], "CreateFontW", "attribute %d is %d, expected %d", i + 1,
           attributes[i], want[i]);
  }
  EXPECT(U16Eq(face, u"AbiFace"), "CreateFontW", "face %s", U16Show(face));
  ++observed.fontsMade;
  return HOST_LABEL_FONT;
}

/* Takes only the two handles the host gave the module and counts them apart, so a caller can check
   that both were released. */
void HostDeleteObject(DurvexGdi object) {
  EXPECT(object == HOST_LABEL_FONT || object == HOST_TITLE_IMAGE, "DeleteObject",
         "%#lx is neither the label font nor the title image", (unsigned long)object);
  if (object == HOST_LABEL_FONT)
    ++observed.fontsDeleted;
  else
    ++observed.imagesDeleted;
}

int DURVEX_CDECL HostLanguageGet(char16_t* buffer, int capacity) {
  /* A capacity of 6 holds the five units of "zh-CN" and the terminator exactly. */
  EXPECT(buffer != NULL && capacity == 6, "Localization_Language_Get", "capacity %d", capacity);
  U16Copy(buffer, 6, u"zh-CN");
  return 1;
}
int DURVEX_CDECL HostConstantGetString(const char16_t* language, const char16_t* section,
                                       const char16_t* constantId, char16_t* buffer, int capacity) {
  const char* slot = "Localization_Constant_GetString";
  /* The language must be the text HostLanguageGet returned, so that call has to come first. */
  EXPECT(U16Eq(language, u"zh-CN") && U16Eq(section, u"Other") && U16Eq(constantId, u"C_ID_S_12"),
         slot, "language %s, section %s, constant %s", U16Show(language), U16Show(section),
         U16Show(constantId));
  EXPECT(buffer != NULL && capacity == 260, slot, "capacity %d", capacity);
  U16Copy(buffer, 260, u"AbiFace");
  return 1;
}

void HostStartControls(void) {
  /* Operations are given by position and must follow the header's order, which `ops` in At
     repeats. The compiler catches a swap only where the types differ. */
  ABI_TABLE(controlTable, DurvexControlTable, Control_CreateChild, Control_Show, Control_Hide,
            Control_GetHwnd, Control_ButtonSetup0, Control_SetText, Control_GetText,
            Control_LabelSetup, Control_ButtonSetup1, Control_DoModal, Control_DialogSetup,
            Control_SetIcon, Control_SetTitle, Control_EndModal, Control_Raise,
            Control_GetEventSource, Control_GetTextPart, Control_GetStylePart);
  ABI_TABLE(eventsTable, DurvexEventSourceTable, Events_AddEventSink, Events_RemoveEventSink);
  ABI_TABLE(textTable, DurvexTextPartTable, Text_SetFont, Text_SetColor);
  /* With a count of 0 the null operations are not read, and the table is left with traps in all
     its slots. */
  AbiTable(opaqueTable, NULL, 0);
  ABI_TABLE(styleManagerTable, DurvexStyleManagerTable, Styles_Register, Styles_Unregister);
  AbiName(&styleManager, "UIStyleManager");
}

/* After the dialog: every control given back, every row unregistered. */
void HostControlsCheckGone(const char* slot) {
  /* Fails also when the dialog never ran, since the counts must reach the full six controls and
     eleven rows and not merely match each other. */
  EXPECT(made == kRoles && gone == kRoles, slot, "%d controls made, %d given back", made, gone);
  EXPECT(observed.registrations == 11 && observed.unregistrations == 11, slot,
         "%d rows registered, %d unregistered", observed.registrations, observed.unregistrations);
}
