// The host's file store, made by the storage module "Zemdra.dll": the LogicFactory's
// GetStorageFactory() gives it with Create(owner, kStorageModule, kFileStoreId) and takes it
// back with Destroy(fileStore, 0). Operations stand in their slot order.
#pragma once

#include <cstdint>

#include "host/framework.h"

namespace durvex::host {

inline constexpr char16_t kStorageModule[] = u"Zemdra.dll";
inline constexpr std::uint32_t kFileStoreId = 0x5000002;
// Open's mode: for writing; the file is created or replaced.
inline constexpr int kOpenForWriting = 1;

class FileStore {
 public:
  // Opens `path` in `mode`; non-zero when the file is open.
  virtual int Open(const char16_t* path, int mode) = 0;
  // Closes the open file. After Open(path, kOpenForWriting), Write and Close, the file at
  // `path` holds exactly the bytes written.
  virtual void Close() = 0;
  // Writes `byteCount` bytes at the end of the open file; non-zero on success.
  virtual int Write(const void* data, std::uint32_t byteCount) = 0;

 protected:
  ~FileStore() = default;
};

// The storage factory at hand: what `factory` hands out now, or null.
inline ObjectFactory* StorageFactoryOf(LogicFactory* factory) {
  return factory != nullptr ? factory->GetStorageFactory() : nullptr;
}

}  // namespace durvex::host
