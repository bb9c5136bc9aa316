/*
 * Maps a class id to a newly allocated component and hands it out through a C entry point, turning
 * an exception into null so that none crosses the module boundary.
 */
#include "module/create_object.h"

#include <new>

#include "dialog/directory_dialog.h"
#include "launcher/launcher.h"
#include "locator/locator.h"
#include "manager/manager.h"
#include "module/class_ids.h"

namespace durvex::module {
namespace {

template <class Class>
host::Component* Make() {
  // The nothrow form covers only the allocation, which then yields null; an exception from the
  // constructor still travels up to the catch in CreateObject.
  return new (std::nothrow) Class();
}

host::Component* MakeComponent(std::uint32_t classId) {
  switch (classId) {
    case kManagerClassId:
      return Make<manager::CExternalGameManager>();
    case kLauncherClassId:
      return Make<launcher::CExternalGameLauncher>();
    case kLocatorClassId:
      return Make<locator::CExternalGameLocator>();
    case kDirectoryDialogClassId:
      return Make<dialog::CMoskDirectoryBrowseUILogic>();
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace durvex::module

durvex::host::Component* DURVEX_CDECL CreateObject(std::uint32_t classId) {
  try {
    return durvex::module::MakeComponent(classId);
  } catch (...) {
    return nullptr;
  }
}
