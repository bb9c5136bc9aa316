// The user's part in the download-directory dialog, scripted from the command line.
#pragma once

#include <vector>

#include "hostsim/core/host.h"
#include "options.h"

namespace lobby {

// Queues `actions` for the dialogs the module opens, and the picker answers they need.
void ScriptDialog(hostsim::Host& host, const std::vector<DialogAction>& actions);

}  // namespace lobby
