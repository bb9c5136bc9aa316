// A file replaced whole, so that whatever happens on the way the file holds either what it held
// before or every byte of the new content: the new bytes go to a new file beside it, which is
// renamed over the old one only once all of them are written and that file is closed. A process
// killed in between, a full disk or a failed close leave the old file whole, and a second name
// of the old file (a hard link planted elsewhere) keeps the old bytes: nothing is written through
// the file's name. The host's file store and the lobby's own records write through it.
//
// Content that equals the file's own is not written again: while the bytes appended match the
// old file's, they are only compared, and a file that ends up holding them all stays as it is.
// A file renamed over another is flushed by some file systems at once (ext4 guards that pattern
// of replacing a file), which costs far more than the comparison; most rewrites (a game's
// configuration file at each double-click) write what the file already holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace hostsim {

class ReplacedFile {
 public:
  ReplacedFile() = default;
  ~ReplacedFile() { Abandon(); }
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  // Begins replacing `target`, abandoning a replacement under way. False, and nothing made,
  // when something other than a regular file stands at `target` (a link, a FIFO, a device, a
  // directory), when the file there is read-only (no write permission for anyone; on Windows
  // its read-only attribute), or when the new file cannot be made beside it; `why()` says which.
  bool Begin(const std::filesystem::path& target);
  // Appends `size` bytes to the new file, each call written through to the system at once, so
  // that a full disk is seen here (bytes that match the old file's are only compared until the
  // first that differs). False when not all of them were written; every later Append and the
  // Commit then fail too.
  bool Append(const void* data, std::size_t size);
  // Closes the new file and renames it over the target: true when the target now holds exactly
  // the bytes appended since Begin. Otherwise (an earlier Append failed, the close or the rename
  // failed) the target is as it was, the new file is removed and `why()` says what failed.
  bool Commit();
  // Removes the new file; the target stays as it was.
  void Abandon();
  // The replacement cannot succeed any more (a write refused above this class): Append and
  // Commit fail from now on, with `why`.
  void Spoil(std::string why);

  // A replacement is under way: Begin succeeded, and neither Commit nor Abandon came since.
  bool underWay() const { return underWay_; }
  // What failed last, for a person: empty when nothing did.
  const std::string& why() const { return why_; }

 private:
  bool Fail(std::string why);
  // Makes the new file beside `target_`, with a name no other file has.
  bool MakeNewFile();
  bool CloseNewFile();
  void CloseOld();
  // True while `size` bytes at `data` are the old file's next ones.
  bool MatchesOld(const void* data, std::size_t size);
  // Ends the comparison: the new file made, holding the old file's bytes that matched.
  bool StopComparing();

  std::filesystem::path target_;
  std::filesystem::path newFile_;
  std::intptr_t handle_ = -1;  // the new file's descriptor (POSIX) or HANDLE (Windows); -1: none
  std::intptr_t old_ = -1;     // the old file, read while the bytes match; -1: not compared
  std::uint64_t oldSize_ = 0;  // its size in bytes
  std::uint64_t matched_ = 0;  // bytes appended, all equal to the old file's first ones
  bool underWay_ = false;
  bool failed_ = false;  // an Append failed: the replacement cannot succeed
  std::string why_;
};

}  // namespace hostsim
