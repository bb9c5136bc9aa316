// Where a file store goes back: the storage factory of the LogicFactory at hand, or, when it
// hands out none, the storage factory that made the store.
#pragma once

#include "host/file_store.h"
#include "host/framework.h"

namespace durvex::host {

inline void GiveBackFileStore(FileStore* store, LogicFactory* factory, ObjectFactory* maker) {
  if (store == nullptr) return;
  ObjectFactory* storage = factory != nullptr ? factory->GetStorageFactory() : nullptr;
  if (storage == nullptr) storage = maker;
  storage->Destroy(store, 0);
}

}  // namespace durvex::host
