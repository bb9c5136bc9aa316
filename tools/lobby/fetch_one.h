// One transfer of the fetcher, with a backend per platform (fetch_curl.cpp, fetch_win32.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "fetch_progress.h"

namespace lobby {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// The partial file being written.
using PartialFile = std::unique_ptr<std::FILE, FileCloser>;

// Flushes and closes the partial file at the end of a transfer: why not all its bytes reached
// the file (a full disk seen only now), or empty.
std::string ClosePartial(PartialFile file, const std::filesystem::path& partial);

// Fetches `url` into `partial`, continuing after its first `offset` bytes when the source
// allows it and starting again from byte 0 when it does not. Returns why it failed, or empty.
// Tells `progress` how far it got as it goes.
std::string FetchOne(const std::string& url, const std::filesystem::path& partial,
                     std::uintmax_t offset, FetchProgress& progress);

}  // namespace lobby
