// The Windows floors, beside the Windows build's rows: what a read of a game's file needs at
// least where the system's profile functions answer, one list of section Public from the
// system (GetPrivateProfileSectionW) and one pass over it. A floor knows the benchmarks'
// files (ASCII, one section, every line "name=value" as written) and shares no code with the
// module. Under Wine the system's call is most of the cost, and much of it is spent in Wine's
// server, outside the process's CPU time: these rows are read in real time too.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench_host.h"
#include "locator/game_config.h"

namespace durvex::bench {
namespace {

// Room for the list of the benchmarks' largest section, and more.
constexpr DWORD kListRoom = 1 << 20;

// Section Public as the system lists it: "name=value" lines, each ended by a NUL.
class ListedSection {
 public:
  ListedSection() : units_(std::make_unique<wchar_t[]>(kListRoom)) {}

  // Lists the file's section; the lines, in the file's order.
  const std::vector<std::pair<std::u16string_view, std::u16string_view>>& List(
      const std::u16string& path) {
    const DWORD length = GetPrivateProfileSectionW(L"Public", units_.get(), kListRoom,
                                                   reinterpret_cast<const wchar_t*>(path.c_str()));
    const std::u16string_view list(reinterpret_cast<const char16_t*>(units_.get()), length);
    lines_.clear();
    for (std::size_t at = 0; at < list.size();) {
      const std::size_t end = list.find(u'\0', at);
      const std::u16string_view line = list.substr(at, end - at);
      at = end + 1;
      const std::size_t equals = line.find(u'=');
      if (equals != std::u16string_view::npos)
        lines_.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return lines_;
  }

 private:
  std::unique_ptr<wchar_t[]> units_;
  std::vector<std::pair<std::u16string_view, std::u16string_view>> lines_;
};

// The number n of a key "DownURL<n>" (0 for "DownURL"), or -1 for another key.
int UrlNumber(std::u16string_view name) {
  constexpr std::u16string_view kPrefix = u"DownURL";
  if (name.substr(0, kPrefix.size()) != kPrefix) return -1;
  int n = 0;
  for (const char16_t c : name.substr(kPrefix.size())) {
    if (c < u'0' || c > u'9') return -1;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// The least LoadDownloadUrls on Windows: one list, its TopKey and its URLs in the order of
// their numbers up to the first missing one, into the ordered set under the TopKey.
void ListedUrls(ListedSection& section, const std::u16string& path,
                std::map<std::u16string, std::set<std::u16string>>& table) {
  std::u16string_view topKey;
  std::vector<std::u16string_view> urls(locator::kLastDownUrlNumber + 1);
  for (const auto& [name, value] : section.List(path)) {
    const int n = UrlNumber(name);
    if (n >= 0 && n < static_cast<int>(urls.size()) && urls[static_cast<std::size_t>(n)].empty())
      urls[static_cast<std::size_t>(n)] = value;
    else if (name == u"TopKey" && topKey.empty())
      topKey = value;
  }
  std::set<std::u16string> set;
  for (const std::u16string_view url : urls) {
    if (url.empty()) break;
    set.emplace(url);
  }
  table.emplace(topKey, std::move(set));
}

void FloorLoadDownloadUrls(benchmark::State& state, std::u16string path) {
  ListedSection section;
  for (auto _ : state) {
    std::map<std::u16string, std::set<std::u16string>> table;
    ListedUrls(section, path, table);
    benchmark::DoNotOptimize(table);
    state.PauseTiming();
    table.clear();
    state.ResumeTiming();
  }
}

// The 513 reads of a 512-URL list from one list: each value found and copied out.
void FloorReadsOfAList(benchmark::State& state, std::u16string path) {
  ListedSection section;
  char16_t value[2048];
  for (auto _ : state) {
    std::vector<std::u16string_view> byNumber(locator::kLastDownUrlNumber + 1);
    std::u16string_view topKey;
    for (const auto& [name, text] : section.List(path)) {
      const int n = UrlNumber(name);
      if (n >= 0 && n < static_cast<int>(byNumber.size()))
        byNumber[static_cast<std::size_t>(n)] = text;
      else if (name == u"TopKey")
        topKey = text;
    }
    topKey.copy(value, topKey.size());
    for (const std::u16string_view url : byNumber)
      value[url.copy(value, 2046)] = 0;
    benchmark::ClobberMemory();
  }
}

// A file that the module's rows read, written when they were registered.
std::u16string Written(const std::string& relative) {
  return (Host().dir() / relative).u16string();
}

}  // namespace

// After the module's rows: their files are read as they wrote them.
void RegisterWindowsFloors() {
  for (const int urls : {1, 8, 64, 512}) {
    benchmark::RegisterBenchmark(("windows-floor/LoadDownloadUrls/" + std::to_string(urls)).c_str(),
                                 FloorLoadDownloadUrls,
                                 Written("Temp/list-" + std::to_string(urls) + ".cfg"));
  }
  benchmark::RegisterBenchmark("windows-floor/reads-of-a-list/512/snapshot", FloorReadsOfAList,
                               Written("Temp/read-48KB.cfg"));
}

}  // namespace durvex::bench
