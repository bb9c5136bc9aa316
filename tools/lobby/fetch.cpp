#include "fetch.h"

#include <string_view>
#include <system_error>

#include "fetch_one.h"
#include "interrupt.h"
#include "safe_file.h"
#include "support/paths.h"

namespace lobby {
namespace {

// A name that Windows takes for a device in any folder, whatever its extension: CON, PRN, AUX,
// NUL, COM1 to COM9 and LPT1 to LPT9 (the digits ¹, ² and ³ too), CONIN$ and CONOUT$, in any
// letter case, with blanks before the extension.
bool IsWindowsDeviceName(std::string_view name) {
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ')
    name.remove_suffix(1);
  std::string upper(name);
  for (char& c : upper)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (upper == device) return true;
  }
  if (upper.size() < 4 || (!upper.starts_with("COM") && !upper.starts_with("LPT"))) return false;
  const std::string_view digit = std::string_view(upper).substr(3);
  return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
         digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// Why `fileName` names no file in the download directory, or empty. A ':' would name a drive's
// current folder or a stream on Windows, and names no file for the module on POSIX; a device
// name would send the bytes to the device.
std::string RefusedName(const std::string& fileName) {
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find('/') != std::string::npos) {
    return "no file name in the first URL";
  }
  if (fileName.find(':') != std::string::npos) return "the file name " + fileName + " holds a ':'";
  if (durvex::support::kNativeStyle == durvex::support::PathStyle::kWindows &&
      IsWindowsDeviceName(fileName)) {
    return "the file name " + fileName + " is a device's";
  }
  return {};
}

}  // namespace

std::string ClosePartial(PartialFile file, const std::filesystem::path& partial) {
  const bool flushed = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  const bool closed = std::fclose(file.release()) == 0;
  return flushed && closed ? std::string() : "cannot write " + Shown(partial);
}

// The backslash takes precedence: "a/b\c.exe" gives "c.exe", but "a\b/c.exe" gives "b/c.exe",
// which Fetch refuses for its slash.
std::string InstallerFileName(const std::string& url) {
  std::size_t cut = url.rfind('\\');
  if (cut == std::string::npos) cut = url.rfind('/');
  return cut == std::string::npos ? url : url.substr(cut + 1);
}

FetchResult Fetch(const std::vector<std::string>& urls, const std::filesystem::path& directory,
                  const std::string& fileName, bool resume) {
  FetchResult result;
  std::error_code error;
  if (std::string refused = RefusedName(fileName); !refused.empty()) {
    result.error = refused;
    return result;
  }
  std::filesystem::create_directories(directory, error);
  const std::filesystem::path saved = directory / NativePath(fileName);
  const std::filesystem::path partial = directory / NativePath(fileName + ".tdl");
  // A FIFO or a device of either name would block the write or take the bytes.
  if (!MayWrite(saved) || !MayWrite(partial)) {
    result.error = "not a regular file: " + Shown(partial);
    return result;
  }
  // A partial file with a second name is no partial download: its bytes are another file's.
  // The name goes (the other file stays as it is) and the download starts afresh.
  if (NameCount(partial) > 1) std::filesystem::remove(partial, error);
  const CatchInterrupt catcher;
  for (const std::string& url : urls) {
    const std::uintmax_t offset = resume && std::filesystem::exists(partial, error)
                                      ? std::filesystem::file_size(partial, error)
                                      : 0;
    FetchProgress progress(url);
    const std::string failure = FetchOne(url, partial, error ? 0 : offset, progress);
    if (failure.empty()) {
      std::filesystem::rename(partial, saved, error);
      if (error) {
        result.error = "cannot rename " + Shown(partial) + ": " + error.message();
        return result;
      }
      result.ok = true;
      result.url = url;
      result.path = saved;
      return result;
    }
    if (Interrupted()) {
      result.interrupted = true;
      result.path = partial;
      const std::uintmax_t bytes = std::filesystem::file_size(partial, error);
      result.partialBytes = error ? 0 : bytes;
      return result;
    }
    result.error += (result.error.empty() ? "" : "; ") + url + ": " + failure;
  }
  if (urls.empty()) result.error = "no URL";
  if (std::filesystem::is_regular_file(partial, error) &&
      std::filesystem::file_size(partial, error) == 0) {
    std::filesystem::remove(partial, error);
  }
  return result;
}

}  // namespace lobby
