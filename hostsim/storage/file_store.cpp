#include "hostsim/storage/file_store.h"
#include "hostsim/core/exact_text.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "hostsim/core/catalog.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "hostsim/storage/pretended_writes.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {
namespace {

// The module's paths use '\' between directories; the file system here takes '/'.
std::filesystem::path FileSystemPath(std::u16string path) {
  for (char16_t& c : path) {
    if (c == u'\\') c = u'/';
  }
  return std::filesystem::path(path);
}

}  // namespace

SimFileStore::~SimFileStore() {
  Finish();
}

int SimFileStore::Open(const char16_t* path, int mode) {
  host_.accounting().Used(Interface(), "FileStore.Open");
  Finish();
  int result = 0;
  const bool counted = host_.faults().Countdown("FileStore.Open");
  if (path != nullptr && mode == durvex::host::kOpenForWriting && !counted &&
      !host_.state<FileStoreState>().openFails) {
    path_ = durvex::support::View(path);
    try {
      // Only a regular file is replaced: a FIFO, a device or a link in its place stays, and so
      // does a read-only file. A dry run writes a copy of the file outside the tree instead.
      PretendedWrites* pretended = host_.state<FileStoreState>().pretended;
      const std::filesystem::path named = FileSystemPath(path_);
      const std::filesystem::path file =
          pretended != nullptr ? pretended->CopyOf(path_, named) : named;
      result = !file.empty() && file_.Begin(file) ? 1 : 0;
    } catch (...) {
      // A path the file system cannot name (an unpaired surrogate): not opened.
    }
  }
  host_.recorder().Record(host_.recorder().Call("FileStore.Open", path, mode) + " -> " +
                          std::to_string(result));
  return result;
}

void SimFileStore::Close() {
  host_.accounting().Used(Interface(), "FileStore.Close");
  // A real store would close whatever handle it holds, or none.
  if (!file_.underWay()) host_.accounting().NoteMisuse("FileStore.Close without a successful Open");
  host_.recorder().Record(host_.recorder().Call("FileStore.Close"));
  // Close has no result for the module: a close that fails keeps the old file, as a failed
  // Write does, and the file event says nothing of it.
  Finish();
}

int SimFileStore::Write(const void* data, std::uint32_t byteCount) {
  host_.accounting().Used(Interface(), "FileStore.Write");
  // A real store would write to whatever handle it holds, or none.
  if (!file_.underWay()) host_.accounting().NoteMisuse("FileStore.Write without a successful Open");
  int result = 0;
  const bool counted = host_.faults().Countdown("FileStore.Write");
  if (file_.underWay() && (data != nullptr || byteCount == 0) && !counted &&
      !host_.state<FileStoreState>().writeFails) {
    // A write that fails leaves nothing to put in place: the old file stays at Close.
    result = file_.Append(data, byteCount) ? 1 : 0;
    if (result) written_ += byteCount;
  } else if (file_.underWay()) {
    file_.Spoil("the write was refused");
  }
  host_.recorder().Record(
      host_.recorder().Call("FileStore.Write", host_.recorder().Name(data, "data"), byteCount) +
      " -> " + std::to_string(result));
  return result;
}

bool SimFileStore::Finish() {
  if (!file_.underWay()) return false;
  const bool replaced = file_.Commit();
  if (replaced && host_.events().observed()) {
    host_.events().Publish(kFileEvent.New()
                               .With(kFileEvent["path"], hostsim::ExactUtf8(path_))
                               .With(kFileEvent["bytes"], static_cast<std::int64_t>(written_)));
  }
  written_ = 0;
  return replaced;
}

static Registration registration([] {
  RegisterObjectClass(durvex::host::kStorageModule, durvex::host::kFileStoreId, "FileStore",
                      [](Host& host, void*) { return std::make_unique<SimFileStore>(host); });
});

}  // namespace hostsim
