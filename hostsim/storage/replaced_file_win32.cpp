// The system calls of a ReplacedFile on Windows: this file holds only those.
#include <windows.h>

#include <atomic>
#include <chrono>

#include "hostsim/storage/replaced_file_os.h"

namespace hostsim::replaced_file_os {

Standing Inspect(const std::filesystem::path& path) {
  // Opened without following a link and without access to the data: a device name (NUL.cfg,
  // COM1) opens the device, which no attribute shows, but its type does.
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Standing::kNothing
                                                                          : Standing::kOther;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known =
      GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return Standing::kOther;
  }
  return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? Standing::kReadOnly
                                                                : Standing::kWritable;
}

std::intptr_t CreateNew(const std::filesystem::path& path, const std::filesystem::path&,
                        bool& exists) {
  // Not inheritable: the security attributes are null.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  exists = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
  if (file == INVALID_HANDLE_VALUE) return -1;
  return reinterpret_cast<std::intptr_t>(file);
}

std::intptr_t OpenToRead(const std::filesystem::path& path, std::uint64_t& size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(file, &bytes)) {
    CloseHandle(file);
    return -1;
  }
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return reinterpret_cast<std::intptr_t>(file);
}

std::size_t ReadAt(std::intptr_t handle, std::uint64_t offset, void* data, std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  if (!ReadFile(reinterpret_cast<HANDLE>(handle), data, piece, &read, &at)) return 0;
  return read;
}

bool WriteAll(std::intptr_t handle, const void* data, std::size_t size) {
  const char* next = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(handle), next, piece, &written, nullptr) ||
        written == 0) {
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

bool Close(std::intptr_t handle) {
  return handle == -1 || CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0;
}

// A file that another process has open (a reader of it, for a moment) cannot be replaced on
// Windows: such a refusal is tried again for about a second before it counts as a failure.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
    const DWORD error = GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || attempt == 100)
      return false;
    Sleep(10);
  }
}

void Remove(const std::filesystem::path& path) {
  if (!path.empty()) DeleteFileW(path.c_str());
}

std::uint64_t UniqueNumber() {
  static std::atomic<std::uint64_t> counter{0};
  const auto ticks =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^ ticks ^ (++counter << 20);
}

}  // namespace hostsim::replaced_file_os
