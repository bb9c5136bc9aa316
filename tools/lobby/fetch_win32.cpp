// The fetcher's transfers on Windows: file:// URLs read directly, http:// and https:// through
// WinINet. This file holds only the Windows calls.
#include <shlwapi.h>
#include <windows.h>
#include <wininet.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "fetch_one.h"
#include "safe_file.h"

namespace lobby {
namespace {

using File = PartialFile;

// Deleter for WinINet handles. FetchHttp declares the session before the request, so on each
// return the request is closed first and the session it came from after it.
struct InternetCloser {
  void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using Internet = std::unique_ptr<void, InternetCloser>;

// Converts in two calls: the first only measures, the second fills a string of that size. The
// length is passed rather than left to a terminator, so no trailing null ends up in the result.
std::wstring Widen(const std::string& text) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// The system's text for an error code, from WinINet's own table where it has one.
std::string ErrorText(DWORD code) {
  char text[512] = {};
  // WinINet's own codes have their texts in wininet.dll, not in the system's table, so that module
  // is asked first. No arguments are passed, so inserts such as %1 must be left alone.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                           GetModuleHandleW(L"wininet.dll"), code, 0, text, sizeof text, nullptr);
  if (n == 0) {
    n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr);
  }
  // System messages end in a line break, which would split the one-line error that Fetch joins
  // from the failures of several URLs.
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' '))
    --n;
  return n > 0 ? std::string(text, n) : "error " + std::to_string(code);
}

bool StartsWith(const std::string& text, const char* prefix) {
  return _strnicmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The partial file, a regular file with one name only: a second name would have the bytes
// written into another file. Tested on the open file, before it is emptied.
File OpenPartial(const std::filesystem::path& partial, bool append) {
  // OPEN_ALWAYS creates a missing file but keeps the content of an existing one, so the tests
  // below come before any byte is lost. The reparse flag opens a link itself instead of its
  // target, which lets the attribute test see it.
  HANDLE handle = CreateFileW(partial.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return File(nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool single = GetFileInformationByHandle(handle, &info) != 0 && info.nNumberOfLinks == 1 &&
                      GetFileType(handle) == FILE_TYPE_DISK &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  LARGE_INTEGER start{};
  // SetEndOfFile cuts at the current position, so the pointer is put at 0 first. When appending,
  // the bytes already there stay.
  if (!single || (!append && (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) ||
                              !SetEndOfFile(handle)))) {
    CloseHandle(handle);
    return File(nullptr);
  }
  // Ownership moves at each step: once this succeeds the descriptor owns the handle, and after
  // _fdopen the stream owns the descriptor. So a failure below calls _close and not CloseHandle.
  // Binary mode keeps "\n" bytes from being expanded.
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY | _O_WRONLY);
  if (fd == -1) {
    CloseHandle(handle);
    return File(nullptr);
  }
  File file(_fdopen(fd, append ? "ab" : "wb"));
  if (!file) _close(fd);
  return file;
}

// A file:// URL: the named file from byte `offset` on.
std::string FetchFile(const std::string& url, const std::filesystem::path& partial,
                      std::uintmax_t offset, FetchProgress& progress) {
  wchar_t path[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  if (PathCreateFromUrlW(Widen(url).c_str(), path, &length, 0) != S_OK) {
    return "not a file URL";
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return Shown(std::filesystem::path(path)) + " is not a regular file";
  }
  File source(_wfopen(path, L"rb"));
  if (!source) return "cannot open the file " + Shown(std::filesystem::path(path));
  if (_fseeki64(source.get(), 0, SEEK_END) != 0) return "cannot read the file";
  const auto size = static_cast<std::uintmax_t>(_ftelli64(source.get()));
  // An offset equal to the size passes: nothing is left to copy and the transfer succeeds. A
  // partial file of 500 bytes against a source of 300 cannot be its beginning, so it is refused.
  if (offset > size)
    return "cannot continue at byte " + std::to_string(offset) + " of a shorter file";
  _fseeki64(source.get(), static_cast<long long>(offset), SEEK_SET);
  // Opened only after the source has been opened and measured, so a URL that fails earlier leaves
  // the partial file as it was for the next one.
  File file = OpenPartial(partial, offset > 0);
  if (!file) return "cannot write " + Shown(partial);
  char buffer[64 * 1024];
  std::uintmax_t done = offset;
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, source.get())) {
    if (std::fwrite(buffer, 1, n, file.get()) != n) return "cannot write " + Shown(partial);
    // The text only has to be non-empty: Fetch tests Interrupted() before it uses a failure's
    // text, and keeps the partial file.
    if (!progress.Update(done += n, size)) return "interrupted";
  }
  // fread returns 0 at the end and on an error alike. Without this test a copy cut short would be
  // renamed as the finished installer.
  if (std::ferror(source.get())) return "cannot read the file";
  return ClosePartial(std::move(file), partial);
}

// An http:// or https:// URL, asking for the bytes after `offset` when there are some; a
// server that answers with the whole file has it written again from the start.
std::string FetchHttp(const std::string& url, const std::filesystem::path& partial,
                      std::uintmax_t offset, FetchProgress& progress) {
  Internet session(InternetOpenW(L"lobby", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return ErrorText(GetLastError());
  DWORD timeout = 10000;
  InternetSetOptionW(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  // An offset of 1000 gives "Range: bytes=1000-". Byte positions count from 0, so this asks for
  // everything after the first 1000 bytes.
  const std::wstring range =
      offset > 0 ? L"Range: bytes=" + std::to_wstring(offset) + L"-\r\n" : std::wstring();
  Internet request(InternetOpenUrlW(
      session.get(), Widen(url).c_str(), range.empty() ? nullptr : range.c_str(),
      static_cast<DWORD>(range.size()),
      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0));
  if (!request) return ErrorText(GetLastError());
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                      &size, nullptr)) {
    return ErrorText(GetLastError());
  }
  // WinINet returns a request handle for an error answer too. Stopping here keeps a 404's page
  // from being saved as the installer, and leaves the partial file untouched.
  if (status >= 400) return "The requested URL returned error: " + std::to_string(status);
  // Only a 206 answer carries on from the offset. A 200 brings the whole file, and appending that
  // would repeat its beginning, so the partial file is emptied and counting restarts at 0.
  const bool continued = offset > 0 && status == HTTP_STATUS_PARTIAL_CONTENT;
  File file = OpenPartial(partial, continued);
  if (!file) return "cannot write " + Shown(partial);
  std::uintmax_t done = continued ? offset : 0;
  DWORD length = 0;
  size = sizeof length;
  // The content length of a 206 covers only the part still to come: 1000 bytes held and 4000
  // announced make 5000. Without the header the total is 0, which FetchProgress takes as not
  // known.
  const std::uintmax_t total =
      HttpQueryInfoW(request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length,
                     &size, nullptr)
          ? done + length
          : 0;
  char buffer[64 * 1024];
  for (;;) {
    DWORD n = 0;
    if (!InternetReadFile(request.get(), buffer, sizeof buffer, &n)) {
      return ErrorText(GetLastError());
    }
    // A successful read of 0 bytes marks the end of the answer.
    if (n == 0) return ClosePartial(std::move(file), partial);
    if (std::fwrite(buffer, 1, n, file.get()) != n) return "cannot write " + Shown(partial);
    if (!progress.Update(done += n, total)) return "interrupted";
  }
}

}  // namespace

std::string FetchOne(const std::string& url, const std::filesystem::path& partial,
                     std::uintmax_t offset, FetchProgress& progress) {
  if (StartsWith(url, "file:")) return FetchFile(url, partial, offset, progress);
  if (StartsWith(url, "http:") || StartsWith(url, "https:")) {
    return FetchHttp(url, partial, offset, progress);
  }
  return "Protocol not supported: " + url.substr(0, url.find(':'));
}

}  // namespace lobby
