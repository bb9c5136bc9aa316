/*
 * Tries the URLs in turn, writing to a ".tdl" partial file that gets its final name only after a
 * complete transfer. Failures are collected in result.error, while an interrupt ends the loop with
 * the partial file kept.
 */
#include "fetch.h"

#include <system_error>

#include "fetch_one.h"
#include "interrupt.h"
#include "safe_file.h"

namespace lobby {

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
  std::filesystem::create_directories(directory, error);
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find('/') != std::string::npos) {
    result.error = "no file name in the first URL";
    return result;
  }
  const std::filesystem::path saved = directory / fileName;
  const std::filesystem::path partial = directory / (fileName + ".tdl");
  // A FIFO or a device of either name would block the write or take the bytes.
  if (!MayWrite(saved) || !MayWrite(partial)) {
    result.error = "not a regular file: " + partial.string();
    return result;
  }
  const CatchInterrupt catcher;
  for (const std::string& url : urls) {
    // Measured anew for each URL, since a failed transfer may have lengthened the partial file.
    const std::uintmax_t offset = resume && std::filesystem::exists(partial, error)
                                      ? std::filesystem::file_size(partial, error)
                                      : 0;
    FetchProgress progress(url);
    // After an error file_size returns a huge value, so the offset falls back to 0.
    const std::string failure = FetchOne(url, partial, error ? 0 : offset, progress);
    if (failure.empty()) {
      std::filesystem::rename(partial, saved, error);
      if (error) {
        result.error = "cannot rename " + partial.string() + ": " + error.message();
        return result;
      }
      result.ok = true;
      result.url = url;
      result.path = saved;
      return result;
    }
    // Asked only after a failure, so a transfer that completed still counts; the remaining URLs
    // are not tried.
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
