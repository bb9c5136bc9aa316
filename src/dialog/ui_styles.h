// Style registration of the dialog's controls with the host's UIStyleManager, which gives them
// the host's current UI style. The component keeps no record of what it registered: both steps
// walk the same table.
#pragma once

#include "host/framework.h"
#include "host/log_client.h"
#include "host/style_manager.h"
#include "host/ui.h"

namespace durvex::dialog {

// The dialog's six controls; any may be missing.
struct DialogControls {
  host::Control* dialog;
  host::Control* label;
  host::Control* pathEdit;
  host::Control* browseButton;
  host::Control* startButton;
  host::Control* cancelButton;
};

// Registers the controls' style parts, row by row; a missing control or a UIStyleManager that
// cannot be had costs the row an error line and nothing else. Nothing at all without a dialog
// window. Returns the UIStyleManager that took the last registration, or null.
host::UIStyleManager* RegisterUIStyles(const DialogControls& controls, host::LogicFactory* factory,
                                       host::LogClient& log);
// Unregisters the same parts, the same way; a row whose UIStyleManager cannot be had is
// unregistered from `registeredWith` (when set), so that no registration outlives its control.
void UnregisterUIStyles(const DialogControls& controls, host::LogicFactory* factory,
                        host::UIStyleManager* registeredWith, host::LogClient& log);

}  // namespace durvex::dialog
