#include "hostsim/storage/file_store.h"
#include "hostsim/core/exact_text.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"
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
      // Only a regular file is replaced: opening a FIFO to write would block the host, a
      // device would take the bytes, and a link would lead the bytes to any file.
      const std::filesystem::path file = FileSystemPath(path_);
      std::error_code error;
      const auto status = std::filesystem::symlink_status(file, error);
      if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        file_.open(file, std::ios::binary | std::ios::trunc);
      }
    } catch (...) {
      // A path the file system cannot name (an unpaired surrogate): not opened.
    }
    result = file_.is_open() ? 1 : 0;
  }
  host_.recorder().Record(host_.recorder().Call("FileStore.Open", path, mode) + " -> " +
                          std::to_string(result));
  return result;
}

void SimFileStore::Close() {
  host_.accounting().Used(Interface(), "FileStore.Close");
  // A real store would close whatever handle it holds, or none.
  if (!file_.is_open()) host_.accounting().NoteMisuse("FileStore.Close without a successful Open");
  host_.recorder().Record(host_.recorder().Call("FileStore.Close"));
  Finish();
}

int SimFileStore::Write(const void* data, std::uint32_t byteCount) {
  host_.accounting().Used(Interface(), "FileStore.Write");
  // A real store would write to whatever handle it holds, or none.
  if (!file_.is_open()) host_.accounting().NoteMisuse("FileStore.Write without a successful Open");
  int result = 0;
  const bool counted = host_.faults().Countdown("FileStore.Write");
  if (file_.is_open() && (data != nullptr || byteCount == 0) && !counted &&
      !host_.state<FileStoreState>().writeFails) {
    file_.write(static_cast<const char*>(data), static_cast<std::streamsize>(byteCount));
    result = file_.good() ? 1 : 0;
    if (result) written_ += byteCount;
  }
  host_.recorder().Record(
      host_.recorder().Call("FileStore.Write", host_.recorder().Name(data, "data"), byteCount) +
      " -> " + std::to_string(result));
  return result;
}

void SimFileStore::Finish() {
  if (!file_.is_open()) return;
  file_.close();
  host_.events().Publish(Event{"file"}
                             .With("path", hostsim::ExactUtf8(path_))
                             .With("bytes", static_cast<std::int64_t>(written_)));
  written_ = 0;
}

static Registration registration([] {
  RegisterObjectClass(durvex::host::kStorageModule, durvex::host::kFileStoreId, "FileStore",
                      [](Host& host, void*) { return std::make_unique<SimFileStore>(host); });
});

}  // namespace hostsim
