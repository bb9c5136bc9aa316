#include "hostsim/storage/file_store.h"
#include "hostsim/core/exact_text.h"

#include <filesystem>
#include <memory>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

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

// The file opened to be written from its start: an existing one as it stands, else a new one.
std::FILE* OpenForWriting(const std::filesystem::path& file, bool exists) {
#if defined(_WIN32)
  return _wfopen(file.c_str(), exists ? L"r+b" : L"wb");
#else
  return std::fopen(file.c_str(), exists ? "r+be" : "wbe");
#endif
}

// Cuts the file at `size` bytes.
void CutAt(std::FILE* file, std::uint64_t size) {
#if defined(_WIN32)
  _chsize_s(_fileno(file), static_cast<long long>(size));
#else
  static_cast<void>(ftruncate(fileno(file), static_cast<off_t>(size)));
#endif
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
      PretendedWrites* pretended = host_.state<FileStoreState>().pretended;
      const std::filesystem::path named = FileSystemPath(path_);
      const std::filesystem::path file =
          pretended != nullptr ? pretended->CopyOf(path_, named) : named;
      std::error_code error;
      const auto status = std::filesystem::symlink_status(file, error);
      const bool exists = std::filesystem::exists(status);
      if (!exists || std::filesystem::is_regular_file(status)) file_ = OpenForWriting(file, exists);
    } catch (...) {
      // A path the file system cannot name (an unpaired surrogate): not opened.
    }
    result = file_ != nullptr ? 1 : 0;
  }
  host_.recorder().Record(host_.recorder().Call("FileStore.Open", path, mode) + " -> " +
                          std::to_string(result));
  return result;
}

void SimFileStore::Close() {
  host_.accounting().Used(Interface(), "FileStore.Close");
  // A real store would close whatever handle it holds, or none.
  if (file_ == nullptr) host_.accounting().NoteMisuse("FileStore.Close without a successful Open");
  host_.recorder().Record(host_.recorder().Call("FileStore.Close"));
  Finish();
}

int SimFileStore::Write(const void* data, std::uint32_t byteCount) {
  host_.accounting().Used(Interface(), "FileStore.Write");
  // A real store would write to whatever handle it holds, or none.
  if (file_ == nullptr) host_.accounting().NoteMisuse("FileStore.Write without a successful Open");
  int result = 0;
  const bool counted = host_.faults().Countdown("FileStore.Write");
  if (file_ != nullptr && (data != nullptr || byteCount == 0) && !counted &&
      !host_.state<FileStoreState>().writeFails && !failed_) {
    const std::size_t put = byteCount == 0 ? 0 : std::fwrite(data, 1, byteCount, file_);
    written_ += put;
    failed_ = put != byteCount;
    result = failed_ ? 0 : 1;
  }
  host_.recorder().Record(
      host_.recorder().Call("FileStore.Write", host_.recorder().Name(data, "data"), byteCount) +
      " -> " + std::to_string(result));
  return result;
}

void SimFileStore::Finish() {
  if (file_ == nullptr) return;
  // What was there before and lies past the bytes written goes.
  std::fflush(file_);
  CutAt(file_, written_);
  std::fclose(file_);
  file_ = nullptr;
  failed_ = false;
  if (host_.events().observed()) {
    host_.events().Publish(kFileEvent.New()
                               .With(kFileEvent["path"], hostsim::ExactUtf8(path_))
                               .With(kFileEvent["bytes"], static_cast<std::int64_t>(written_)));
  }
  written_ = 0;
}

static Registration registration([] {
  RegisterObjectClass(durvex::host::kStorageModule, durvex::host::kFileStoreId, "FileStore",
                      [](Host& host, void*) { return std::make_unique<SimFileStore>(host); });
});

}  // namespace hostsim
