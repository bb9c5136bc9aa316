#include "fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace lobby {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct CurlCloser {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

std::size_t WriteTo(char* data, std::size_t size, std::size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

// One URL into `partial`, continuing from `offset` bytes when the server agrees.
std::string FetchOne(const std::string& url, const std::filesystem::path& partial,
                     std::uintmax_t offset) {
  std::unique_ptr<CURL, CurlCloser> curl(curl_easy_init());
  if (!curl) return "cannot start a transfer";
  File file(std::fopen(partial.c_str(), offset > 0 ? "ab" : "wb"));
  if (!file) return "cannot write " + partial.string();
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
  const CURLcode code = curl_easy_perform(curl.get());
  if (code == CURLE_RANGE_ERROR && offset > 0) {
    file.reset();
    return FetchOne(url, partial, 0);
  }
  if (code != CURLE_OK) return message[0] != 0 ? message : curl_easy_strerror(code);
  return {};
}

}  // namespace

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
  for (const std::string& url : urls) {
    const std::uintmax_t offset = resume && std::filesystem::exists(partial, error)
                                      ? std::filesystem::file_size(partial, error)
                                      : 0;
    const std::string failure = FetchOne(url, partial, error ? 0 : offset);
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
    result.error += (result.error.empty() ? "" : "; ") + url + ": " + failure;
  }
  if (urls.empty()) result.error = "no URL";
  return result;
}

}  // namespace lobby
