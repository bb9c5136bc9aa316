/*
 * Makes a component through the module's export and hands it to a releasing smart pointer.
 */
#pragma once

#include "module/create_object.h"

namespace durvex::testing {

template <class Interface>
ComponentPtr<Interface> MakeComponent(std::uint32_t classId) {
  return ComponentPtr<Interface>(static_cast<Interface*>(CreateObject(classId)));
}

}  // namespace durvex::testing
