#include "hostsim/storage/replaced_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hostsim/storage/replaced_file_os.h"

namespace hostsim {

namespace os = replaced_file_os;
namespace {

// A path for a person, as UTF-8 whatever the system's code page.
std::string Shown(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

bool ReplacedFile::Fail(std::string why) {
  why_ = std::move(why);
  return false;
}

bool ReplacedFile::Begin(const std::filesystem::path& target) {
  Abandon();
  why_.clear();
  target_ = target;
  switch (os::Inspect(target)) {
    case os::Standing::kOther:
      return Fail("not a regular file: " + Shown(target));
    case os::Standing::kReadOnly:
      return Fail("read-only: " + Shown(target));
    default:
      break;
  }
  failed_ = false;
  matched_ = 0;
  old_ = os::OpenToRead(target, oldSize_);
  // Without an old file to compare with, the new file is made now; either way Begin fails
  // where the new file cannot be made (its folder is missing or is not writable).
  if (old_ == -1 && !MakeNewFile()) return Fail("cannot make a file beside " + Shown(target));
  underWay_ = true;
  return true;
}

bool ReplacedFile::MatchesOld(const void* data, std::size_t size) {
  if (old_ == -1 || size > oldSize_ - matched_) return false;
  const char* next = static_cast<const char*>(data);
  char chunk[16 * 1024];
  for (std::size_t done = 0; done < size;) {
    const std::size_t want = std::min(sizeof chunk, size - done);
    if (os::ReadAt(old_, matched_ + done, chunk, want) != want ||
        std::memcmp(chunk, next + done, want) != 0) {
      return false;
    }
    done += want;
  }
  matched_ += size;
  return true;
}

bool ReplacedFile::StopComparing() {
  if (old_ == -1) return true;
  bool copied = MakeNewFile();
  char chunk[16 * 1024];
  for (std::uint64_t done = 0; copied && done < matched_;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, matched_ - done));
    copied = os::ReadAt(old_, done, chunk, want) == want && os::WriteAll(handle_, chunk, want);
    done += want;
  }
  CloseOld();
  if (!copied) why_ = "cannot write " + Shown(target_) + " (is the disk full?)";
  return copied;
}

bool ReplacedFile::MakeNewFile() {
  // The new file's name begins with the target's, so that a person who finds one left by a
  // process that was killed knows what it was for.
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.new",
                  static_cast<unsigned long long>(os::UniqueNumber()));
    newFile_ = target_;
    newFile_ += suffix;
    bool exists = false;
    handle_ = os::CreateNew(newFile_, target_, exists);
    if (handle_ != -1) return true;
    if (!exists) break;
  }
  newFile_.clear();
  return false;
}

bool ReplacedFile::Append(const void* data, std::size_t size) {
  if (!underWay_ || failed_) return false;
  if (size == 0 || MatchesOld(data, size)) return true;
  failed_ = !StopComparing() || !os::WriteAll(handle_, data, size);
  if (failed_) why_ = "cannot write " + Shown(target_) + " (is the disk full?)";
  return !failed_;
}

void ReplacedFile::CloseOld() {
  if (old_ != -1) os::Close(old_);
  old_ = -1;
}

bool ReplacedFile::CloseNewFile() {
  const bool closed = os::Close(handle_);
  handle_ = -1;
  return closed;
}

bool ReplacedFile::Commit() {
  if (!underWay_) return Fail("nothing to replace " + Shown(target_) + " with");
  if (!failed_ && old_ != -1 && matched_ == oldSize_) {
    // The file holds exactly the bytes appended already.
    CloseOld();
    underWay_ = false;
    return true;
  }
  if (!failed_ && !StopComparing()) failed_ = true;
  CloseOld();
  const bool written = !failed_;
  const bool closed = CloseNewFile();
  underWay_ = false;
  if (written && closed && os::Rename(newFile_, target_)) {
    newFile_.clear();
    return true;
  }
  os::Remove(newFile_);
  newFile_.clear();
  if (!written) return false;  // why_ says what the write met
  return Fail(closed ? "cannot put the new " + Shown(target_) + " in place"
                     : "cannot write " + Shown(target_) + " (the close failed)");
}

void ReplacedFile::Spoil(std::string why) {
  failed_ = true;
  why_ = std::move(why);
}

void ReplacedFile::Abandon() {
  if (!underWay_) return;
  CloseOld();
  CloseNewFile();
  os::Remove(newFile_);
  newFile_.clear();
  underWay_ = false;
}

}  // namespace hostsim
