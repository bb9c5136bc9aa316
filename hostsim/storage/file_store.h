// The storage module's file store: writes real files, so that what the module stores can be
// read back from the file system (by the module's own profile reads, and by tests).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/file_store.h"
#include "hostsim/core/host_object.h"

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
  // Closes the open file, if any, cut to the bytes written since Open, and publishes what it
  // holds.
  void Finish();

  Host& host_;
  // Written over from its start and cut at Finish, not emptied at Open: a file system may
  // flush a file emptied and written again as it is closed, which costs more than the writes.
  std::FILE* file_ = nullptr;
  bool failed_ = false;        // a write failed: every later one fails too
  std::u16string path_;        // as the module handed it over
  std::uint64_t written_ = 0;  // bytes written since Open
};

}  // namespace hostsim
