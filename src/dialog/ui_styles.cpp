#include "dialog/ui_styles.h"

#include "host/host_object.h"
#include "host/style_manager.h"

namespace durvex::dialog {
namespace {

// Selects the getter in PartOf. In the table the row's kind follows it: 0 for kText, 1 for kKind1,
// 2 for kKind2.
enum class Part { kText, kKind1, kKind2 };

struct StyleRow {
  // A pointer to member, so that the constant table can be applied to whichever DialogControls is
  // passed in.
  host::Control* DialogControls::*control;
  Part part;
  int kind;
  int parameter;
};

// In the order of registration and of unregistration.
constexpr StyleRow kStyleRows[] = {
    {&DialogControls::dialog, Part::kKind2, 2, 80},
    {&DialogControls::browseButton, Part::kKind2, 2, 1},
    {&DialogControls::startButton, Part::kKind2, 2, 1},
    {&DialogControls::cancelButton, Part::kKind2, 2, 1},
    {&DialogControls::dialog, Part::kText, 0, 0},
    {&DialogControls::browseButton, Part::kText, 0, 0},
    {&DialogControls::startButton, Part::kText, 0, 0},
    {&DialogControls::cancelButton, Part::kText, 0, 0},
    {&DialogControls::label, Part::kText, 0, 0},
    {&DialogControls::pathEdit, Part::kText, 0, 0},
    {&DialogControls::dialog, Part::kKind1, 1, 0},
};

// Calls straight into the control, so callers must rule out null first.
host::StylePart* PartOf(host::Control* control, Part part) {
  switch (part) {
    case Part::kText:
      return control->GetTextPart();
    case Part::kKind1:
      return control->GetStylePart(1);
    case Part::kKind2:
      return control->GetStylePart(2);
  }
  return nullptr;
}

// Fetched afresh for every row.
host::UIStyleManager* StyleManager(host::LogicFactory* factory, host::LogClient& log) {
  host::GlobalInterfaces* globals = factory != nullptr ? factory->GetGlobalInterfaces() : nullptr;
  void* manager = globals != nullptr ? globals->GetInterface(host::kUIStyleManagerId) : nullptr;
  if (manager == nullptr) log.Error(u"Get GlobalInterface of UIStyleManager failed.");
  return static_cast<host::UIStyleManager*>(manager);
}

}  // namespace

host::UIStyleManager* RegisterUIStyles(const DialogControls& controls, host::LogicFactory* factory,
                                       host::LogClient& log) {
  host::UIStyleManager* last = nullptr;
  if (controls.dialog == nullptr) return last;
  for (const StyleRow& row : kStyleRows) {
    host::Control* control = controls.*row.control;
    if (control == nullptr) {
      log.Error(u"The object to register uistyle is null.");
      continue;
    }
    if (host::UIStyleManager* manager = StyleManager(factory, log)) {
      manager->Register(PartOf(control, row.part), row.kind, row.parameter);
      last = manager;
    }
  }
  return last;
}

void UnregisterUIStyles(const DialogControls& controls, host::LogicFactory* factory,
                        host::UIStyleManager* registeredWith, host::LogClient& log) {
  if (controls.dialog == nullptr) return;
  for (const StyleRow& row : kStyleRows) {
    host::Control* control = controls.*row.control;
    if (control == nullptr) {
      log.Error(u"The object to unregister is null.");
      continue;
    }
    host::UIStyleManager* manager = host::GiverOf(StyleManager(factory, log), registeredWith);
    if (manager != nullptr) manager->Unregister(PartOf(control, row.part));
  }
}

}  // namespace durvex::dialog
