// Win32 backend: the single profile reads, existence, directories, attributes and deletion.
#include <string>

#include "platform/win32/backend.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace durvex::platform::win32 {

std::uint32_t ReadProfileString(const char16_t* section, const char16_t* key,
                                const char16_t* defaultValue, char16_t* out, std::uint32_t capacity,
                                const char16_t* path) {
  return GetPrivateProfileStringW(Wide(section), Wide(key), Wide(defaultValue), Wide(out), capacity,
                                  Wide(path));
}

std::uint32_t ReadProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                             const char16_t* path) {
  return GetPrivateProfileIntW(Wide(section), Wide(key), defaultValue, Wide(path));
}

bool PathExists(const char16_t* path) {
  return _waccess(Wide(path), 0) == 0;
}

namespace {

constexpr DWORD kNotAFile =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

// A handle of `path` opened for `access` with every sharing allowed; `flags` say whether a
// link is followed.
class FileHandle {
 public:
  FileHandle(const char16_t* path, DWORD access, DWORD flags)
      : handle_(CreateFileW(Wide(path), access,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, flags, nullptr)) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // The open file is a file on a disk and not a directory, a device or a link; with
  // `soleName`, it has one name only.
  bool IsRegularFile(bool soleName) const {
    BY_HANDLE_FILE_INFORMATION info{};
    return handle_ != INVALID_HANDLE_VALUE && GetFileType(handle_) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle_, &info) != 0 &&
           (info.dwFileAttributes & kNotAFile) == 0 && (!soleName || info.nNumberOfLinks == 1);
  }
  // The open name is a link (a reparse point) on a disk, opened itself.
  bool IsLink() const {
    BY_HANDLE_FILE_INFORMATION info{};
    return handle_ != INVALID_HANDLE_VALUE && GetFileType(handle_) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle_, &info) != 0 &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Opened for a change without following a link: the change then reaches the file tested.
constexpr DWORD kLinkItself = FILE_FLAG_OPEN_REPARSE_POINT;

}  // namespace

// The name is opened itself, without following a link, and asked what it is: a device name
// ("COM1", "NUL", "aux.exe" in any folder) opens the device, which the system's attributes
// call a plain file, but whose type is no disk file. A link is then followed, as the shell
// follows it when it starts the file, and its target must be a regular file too.
bool IsRegularFile(const char16_t* path) {
  const FileHandle name(path, FILE_READ_ATTRIBUTES, kLinkItself);
  if (name.IsRegularFile(false)) return true;
  return name.IsLink() && FileHandle(path, FILE_READ_ATTRIBUTES, 0).IsRegularFile(false);
}

bool MakeDirectory(const char16_t* path) {
  return CreateDirectoryW(Wide(path), nullptr) != 0;
}

// Tested and changed through one handle: a link or a second name swapped in after the test is
// never changed.
bool SetAttributes(const char16_t* path, std::uint32_t attributes) {
  const FileHandle file(path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kLinkItself);
  if (!file.IsRegularFile(true)) return false;
  FILE_BASIC_INFO basic{};  // zero times stay as they are
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic) != 0;
}

// Deleted through the handle that was tested; a read-only file is not deleted.
bool RemoveFile(const char16_t* path) {
  const FileHandle file(path, DELETE | FILE_READ_ATTRIBUTES, kLinkItself);
  if (!file.IsRegularFile(true)) return false;
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

}  // namespace durvex::platform::win32
