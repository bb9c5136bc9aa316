// What the lobby's download service does with a started task: fetch the installer from the
// first of its URLs that works, as "NAME.tdl" while partial, renamed to NAME at the end.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lobby {

struct FetchResult {
  bool ok = false;
  std::string url;             // the URL that worked
  std::filesystem::path path;  // the saved file
  std::string error;           // why every URL failed
  bool interrupted = false;    // Ctrl-C stopped it: `path` is the partial file, kept
  std::uintmax_t partialBytes = 0;
};

// Fetches `fileName` into `directory` from the first working URL (file:// and http(s)://).
// With `resume`, a partial file left by an earlier run is continued where the URL allows it.
// A partial file that holds nothing after every URL failed is removed.
FetchResult Fetch(const std::vector<std::string>& urls, const std::filesystem::path& directory,
                  const std::string& fileName, bool resume);

// The file name at the end of a URL: after its last '\', else its last '/', else the whole URL.
std::string InstallerFileName(const std::string& url);

}  // namespace lobby
