// The storage module's file store: writes real files, so that what the module stores can be
// read back from the file system (by the module's own profile reads, and by tests).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "host/file_store.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

// Scripted behaviour of every file store of a host.
struct FileStoreState {
  bool openFails = false;   // every Open answers 0 and touches no file
  bool writeFails = false;  // every Write answers 0 and writes nothing
};

class SimFileStore final : public HostObjectOf<durvex::host::FileStore> {
 public:
  explicit SimFileStore(Host& host) : host_(host) {}
  ~SimFileStore() override;

  int Open(const char16_t* path, int mode) override;
  void Close() override;
  int Write(const void* data, std::uint32_t byteCount) override;
  // Closes what the module left open; a later call is a use after the give-back.
  void GivenBack() override { Finish(); }

 private:
  // Closes the open file, if any, and publishes what it holds.
  void Finish();

  Host& host_;
  std::ofstream file_;
  std::u16string path_;        // as the module handed it over
  std::uint64_t written_ = 0;  // bytes written since Open
};

}  // namespace hostsim
