// The classes whose tables a host calls: the four components with their sinks and log client.
// Compiled only for the class dump that check_layouts.py reads.
#include "dialog/directory_dialog.h"
#include "launcher/launcher.h"
#include "locator/locator.h"
#include "manager/manager.h"
