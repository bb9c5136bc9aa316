// The storage module's file store: writes real files, so that what the module stores can be
// read back from the file system (by the module's own profile reads, and by tests). Each file
// is replaced whole (hostsim/storage/replaced_file.h): until Close the file at the path is the
// old one, untouched, and a write that fails answers 0 and leaves it so.
#pragma once

#include <cstdint>
#include <string>

#include "host/file_store.h"
#include "hostsim/core/host_object.h"
#include "hostsim/storage/replaced_file.h"

namespace hostsim {

class Host;
class PretendedWrites;

// Scripted behaviour of every file store of a host.
struct FileStoreState {
  bool openFails = false;   // every Open answers 0 and touches no file
  bool writeFails = false;  // every Write answers 0 and writes nothing
  // A dry run: every file opened is written as its copy there, the named file left as it is.
  PretendedWrites* pretended = nullptr;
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
  // Puts the file written since Open in place, if one is open, and publishes what it holds;
  // returns false when the old file stays (a write or the close failed).
  bool Finish();

  Host& host_;
  ReplacedFile file_;          // the file being written, beside the one it replaces
  std::u16string path_;        // as the module handed it over
  std::uint64_t written_ = 0;  // bytes written since Open
};

}  // namespace hostsim
