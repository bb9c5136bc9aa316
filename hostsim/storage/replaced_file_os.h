// The system calls of a ReplacedFile, one file per platform (replaced_file_posix.cpp,
// replaced_file_win32.cpp). Handles are descriptors on POSIX and HANDLEs on Windows, -1 for none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace hostsim::replaced_file_os {

// What stands at a path, links not followed.
enum class Standing {
  kNothing,   // no file: one is made
  kWritable,  // a regular file that may be replaced
  kReadOnly,  // a regular file that nobody may write
  kOther,     // a link, a directory, a FIFO, a device
};
Standing Inspect(const std::filesystem::path& path);

// Creates `path`, which must not exist yet, for writing, not inherited by started programs;
// `like` (when it is a file) lends its permissions. -1 when it cannot, with `exists` set when a
// file of that name was there first.
std::intptr_t CreateNew(const std::filesystem::path& path, const std::filesystem::path& like,
                        bool& exists);
// Opens `path` to read it, not inherited; -1 when it cannot. `size` is its size in bytes.
std::intptr_t OpenToRead(const std::filesystem::path& path, std::uint64_t& size);
// Reads up to `size` bytes at `offset`; the number read, 0 at the end or on a failure.
std::size_t ReadAt(std::intptr_t handle, std::uint64_t offset, void* data, std::size_t size);
// Writes all `size` bytes; false when not all of them could be written.
bool WriteAll(std::intptr_t handle, const void* data, std::size_t size);
// Closes the handle; false when the close reported a failure (bytes that did not reach the file).
bool Close(std::intptr_t handle);
// Renames `from` over `to`, replacing the name `to` (never what it links to).
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
void Remove(const std::filesystem::path& path);
// A number that differs from one call to the next and between processes.
std::uint64_t UniqueNumber();

}  // namespace hostsim::replaced_file_os
