/*
 * Turns a class id into a newly allocated component: the exported function passes the id to a
 * switch that picks the concrete class, and answers null for an exception so that none crosses the
 * C boundary.
 */
#include "module/create_object.h"

#include <new>

#include "component/class_ids.h"
#include "dialog/directory_dialog.h"
#include "launcher/launcher.h"
#include "locator/locator.h"
#include "manager/manager.h"

namespace durvex::module {
namespace {

template <class Class>
host::Component* Make() {
  // A failed allocation gives null here, while an exception from the constructor travels on to
  // CreateObject's catch.
  return new (std::nothrow) Class();
}

host::Component* MakeComponent(std::uint32_t classId) {
  switch (classId) {
    case component::kManagerClassId:
      return Make<manager::CExternalGameManager>();
    case component::kLauncherClassId:
      return Make<launcher::CExternalGameLauncher>();
    case component::kLocatorClassId:
      return Make<locator::CExternalGameLocator>();
    case component::kDirectoryDialogClassId:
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
