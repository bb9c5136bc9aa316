// One transfer of the fetcher, with a backend per platform (fetch_curl.cpp, fetch_win32.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "fetch_progress.h"

namespace lobby {

// Fetches `url` into `partial`, continuing after its first `offset` bytes when the source
// allows it and starting again from byte 0 when it does not. Returns why it failed, or empty.
// Tells `progress` how far it got as it goes.
std::string FetchOne(const std::string& url, const std::filesystem::path& partial,
                     std::uintmax_t offset, FetchProgress& progress);

}  // namespace lobby
