// The fetcher's transfers through libcurl: this file holds only the libcurl calls.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "fetch_one.h"
#include "safe_file.h"

namespace lobby {
namespace {

using File = PartialFile;

struct CurlCloser {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// The partial file, opened without following a link: one swapped in after the test of its name
// would lead the bytes to any file. Never blocks on a FIFO. A regular file with one name only:
// a second name planted after the test would have the bytes written into another file, so it
// is tested on the open file, before it is emptied.
File OpenPartial(const std::filesystem::path& partial, bool append) {
  const int fd = open(
      partial.c_str(),
      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : 0),
      0666);
  if (fd < 0) return File(nullptr);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      (!append && ftruncate(fd, 0) != 0)) {
    close(fd);
    return File(nullptr);
  }
  File file(fdopen(fd, append ? "ab" : "wb"));
  if (!file) close(fd);
  return file;
}

std::size_t WriteTo(char* data, std::size_t size, std::size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

// A file:// source is read only when it is a regular file: libcurl's read of a FIFO would
// block the lobby. Empty when the URL may be fetched.
std::string RefusedFileSource(const std::string& url) {
  std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  char* scheme = nullptr;
  char* path = nullptr;
  std::string refused;
  if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      std::string(scheme) == "file" &&
      curl_url_get(parsed.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
      refused = std::string(path) + " is not a regular file";
    }
  }
  curl_free(scheme);
  curl_free(path);
  return refused;
}

struct Transfer {
  FetchProgress* progress;
  std::uintmax_t offset;  // the bytes the partial file held before
};

int Report(void* data, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  const auto& transfer = *static_cast<Transfer*>(data);
  const bool goOn = transfer.progress->Update(
      transfer.offset + static_cast<std::uint64_t>(now),
      total > 0 ? transfer.offset + static_cast<std::uint64_t>(total) : 0);
  return goOn ? 0 : 1;
}

}  // namespace

std::string FetchOne(const std::string& url, const std::filesystem::path& partial,
                     std::uintmax_t offset, FetchProgress& progress) {
  if (std::string refused = RefusedFileSource(url); !refused.empty()) return refused;
  std::unique_ptr<CURL, CurlCloser> curl(curl_easy_init());
  if (!curl) return "cannot start a transfer";
  File file = OpenPartial(partial, offset > 0);
  if (!file) return "cannot write " + Shown(partial);
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "file,http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WriteTo);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file.get());
  if (offset > 0) {
    curl_easy_setopt(curl.get(), CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(offset));
  }
  Transfer transfer{&progress, offset};
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, Report);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
  const CURLcode code = curl_easy_perform(curl.get());
  if (code == CURLE_RANGE_ERROR && offset > 0) {
    file.reset();
    return FetchOne(url, partial, 0, progress);
  }
  if (code != CURLE_OK) return message[0] != 0 ? message : curl_easy_strerror(code);
  return ClosePartial(std::move(file), partial);
}

}  // namespace lobby
