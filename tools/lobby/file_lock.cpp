/*
 * Holds an exclusive lock for as long as a FolderLock object lives, so that runs changing the same
 * folder take turns. The constructor waits without a time limit and sets handle_ only once the
 * lock is held. Each early return therefore leaves -1, which ok() reports and the destructor
 * skips.
 */
#include "file_lock.h"

#if defined(_WIN32)
#include <windows.h>

#include <cwctype>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace lobby {

#if defined(_WIN32)
FolderLock::FolderLock(const std::filesystem::path& folder) {
  // A mutex name holds no '\' past its namespace: the folder's path, folded as the file
  // system folds names, is hashed into it.
  std::uint64_t hash = 0xCBF29CE484222325u;
  std::error_code error;
  // "C:/Games" and "c:\games" must give one name, or two runs would lock different mutexes for one
  // folder.
  for (wchar_t c : std::filesystem::absolute(folder, error).wstring()) {
    hash =
        (hash ^ static_cast<std::uint64_t>(std::towlower(c == L'/' ? L'\\' : c))) * 0x100000001B3u;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\durvex-lobby-%016llx", static_cast<unsigned long long>(hash));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (mutex == nullptr) return;
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  // An abandoned mutex, whose holder ended without releasing it, still passes to this run.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FolderLock::~FolderLock() {
  if (handle_ == -1) return;
  ReleaseMutex(reinterpret_cast<HANDLE>(handle_));
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}
#else
FolderLock::FolderLock(const std::filesystem::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  int locked = 0;
  do {
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    close(fd);
    return;
  }
  handle_ = fd;
}

FolderLock::~FolderLock() {
  // Closing the descriptor lets the lock go.
  if (handle_ != -1) close(static_cast<int>(handle_));
}
#endif

}  // namespace lobby
