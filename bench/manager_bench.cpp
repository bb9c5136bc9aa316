// The manager's operations through the real manager on the stand-in host: LoadDownloadUrls for
// lists of 1, 8, 64 and 512 URLs, and DoubleClickOn for an installed game and for one that is
// downloaded, with the stand-in file store's write of the game's file timed alone beside them
// and a download click without that write; each list and the click without the write have
// their floor beside them ("floor/..."). On POSIX the install records are a registry file of
// some games, read by the module's own registry store.
// Each iteration has a new manager, made and released outside the timing, so that every
// request is a game's first.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "bench_count.h"
#include "bench_host.h"
#include "floors.h"
#include "host/download_service.h"
#include "host/file_store.h"
#include "host/framework.h"
#include "host/game_tree.h"
#include "host/message_box.h"
#include "hostsim/gametree/game_tree.h"
#include "hostsim/storage/file_store.h"

namespace durvex::bench {
namespace {

// An operation's iteration pauses its timing twice, to make its manager and to release it:
// its floor's pauses as often, so that the timer's own cost (a read of the thread's CPU time
// at each pause and each resumption) weighs alike on both.
void PauseAsTheManagerIsMade(benchmark::State& state, const Counted& counted) {
  counted.Pause(state);
  counted.Resume(state);
}

void LoadDownloadUrls(benchmark::State& state, std::u16string path) {
  BenchHost& bench = Host();
  for (auto _ : state) {
    const Counted counted(state);
    counted.Pause(state);
    BenchHost::Manager manager = bench.MakeManager();
    counted.Resume(state);
    manager->LoadDownloadUrls(path.c_str());
    counted.Pause(state);
    manager.reset();
    bench.Forget();
    counted.Resume(state);
  }
}

void FloorLoadDownloadUrls(benchmark::State& state, std::u16string path) {
  for (auto _ : state) {
    const Counted counted(state);
    PauseAsTheManagerIsMade(state, counted);
    floor::UrlTable table;
    floor::LoadDownloadUrls(path.c_str(), table);
    benchmark::DoNotOptimize(table);
    counted.Pause(state);
    table.clear();
    counted.Resume(state);
  }
}

// The configuration data of the game that the double-click benchmarks click: three URLs.
std::string ClickedGame() {
  return "[Public]\r\nTopKey=Software\\Fir\r\nExeKey=Exe\r\nIfDown=1\r\nIsMosk=0\r\n"
         "URL=http://www.example.com/fir/\r\n"
         "DownURL=http://mirror0.example.com/games/fir/fir-setup.exe\r\n"
         "DownURL1=http://mirror1.example.com/games/fir/fir-setup.exe\r\n"
         "DownURL2=http://mirror2.example.com/games/fir/fir-setup.exe\r\n";
}

// An entry of a game in the stand-in host's tree: its marker, its game item and the entry.
hostsim::SimGameTreeItem& AddGame(std::uint32_t id, const char16_t* name, const std::string& data) {
  hostsim::Host& host = Host().host;
  hostsim::AddTreeItem(host, id, host::kGameMarkerItem, name, "");
  hostsim::AddTreeItem(host, id, host::kGameItem, name, data);
  return hostsim::AddTreeItem(host, id, host::kGameEntryItemA, u"server",
                              "[Server]\r\nAddress=127.0.0.1\r\n");
}

hostsim::SimGameTreeItem& Entry() {
  static hostsim::SimGameTreeItem& entry = AddGame(7, u"Fir", ClickedGame());
  return entry;
}

// A game of 512 URLs that is downloaded.
hostsim::SimGameTreeItem& EntryOfManyUrls() {
  static hostsim::SimGameTreeItem& entry = AddGame(8, u"Larch", GameFile(0, 512));
  return entry;
}

// A game of 512 URLs whose file is 8 MB, its keys after lines of about 12 bytes or of about
// 200: the click to its download costs alike whatever the lengths of its lines.
hostsim::SimGameTreeItem& EntryOfShape(bool shortLines) {
  const auto game = [](bool shortOnes) {
    const std::string value(shortOnes ? 1 : 190, 'v');
    std::string content = "[Public]\r\n";
    for (int n = 0; content.size() < (std::size_t{8} << 20); ++n)
      content += "k" + std::to_string(n) + "=" + value + "\r\n";
    const std::string keys = GameFile(0, 512);
    return content + keys.substr(keys.find('\n') + 1);
  };
  static hostsim::SimGameTreeItem& longLines = AddGame(9, u"Spruce", game(false));
  static hostsim::SimGameTreeItem& shortLined = AddGame(10, u"Yew", game(true));
  return shortLines ? shortLined : longLines;
}

// Double-clicks `entry` with a new manager each iteration, as a new run would; the manager's
// making is not timed, nor its release unless `timeTheRelease`.
void TimeClicks(benchmark::State& state, BenchHost& bench, hostsim::SimGameTreeItem& entry,
                bool timeTheRelease) {
  for (auto _ : state) {
    const Counted counted(state);
    counted.Pause(state);
    BenchHost::Manager manager = bench.MakeManager();
    counted.Resume(state);
    manager->DoubleClickOn(&entry);
    if (!timeTheRelease) counted.Pause(state);
    manager.reset();
    if (timeTheRelease) counted.Pause(state);
    bench.Forget();
    counted.Resume(state);
  }
}

void ClickOnAShape(benchmark::State& state, bool shortLines) {
  BenchHost& bench = Host();
  hostsim::SimGameTreeItem& entry = EntryOfShape(shortLines);
  bench.Install(std::nullopt);
  TimeClicks(state, bench, entry, false);
}

// The whole click to the download as a lobby run makes it, the host's write and its download
// service included, on a game of 3 or of 512 URLs: the host's part grows with the URLs.
void ClickToTheDownload(benchmark::State& state, int urls) {
  BenchHost& bench = Host();
  hostsim::SimGameTreeItem& entry = urls == 3 ? Entry() : EntryOfManyUrls();
  bench.Install(std::nullopt);
  TimeClicks(state, bench, entry, true);
}

// With `storeWrites` false the stand-in file store opens no file, so that SaveGameConfig
// leaves the game's file as the first click wrote it: the click without the file's write.
void DoubleClickOn(benchmark::State& state, bool installed, bool storeWrites) {
  BenchHost& bench = Host();
  const std::u16string exe = bench.Write("Games/Fir/fir.exe", "exe");
  bench.Write("Temp/Fir.cfg", ClickedGame());
  hostsim::SimGameTreeItem& entry = Entry();
  bench.host.state<hostsim::FileStoreState>().openFails = !storeWrites;
  bench.Install(installed ? std::optional<std::u16string>(exe) : std::nullopt);
  TimeClicks(state, bench, entry, false);
  bench.Install(std::nullopt);
  bench.host.state<hostsim::FileStoreState>().openFails = false;
}

// The host calls that the click to the download must make, as the click makes them, on the
// same stand-in host: its three trace lines, the game's entry and item from the game tree, the
// store's Open of the game's file (which the benchmark's store refuses), the message-box object,
// the URL array from the host's allocator (the array, then a zeroed copy of each URL), the
// query of the first URL, the start, and the array and the object given back.
class ClickHostCalls {
 public:
  explicit ClickHostCalls(BenchHost& bench)
      : bench_(bench),
        downloads_(static_cast<host::DownloadService*>(
            bench.host.logicFactory().GetGlobalInterfaces()->GetInterface(host::kDownloadService))),
        store_(static_cast<host::FileStore*>(bench.host.logicFactory().GetStorageFactory()->Create(
            &owner_, host::kStorageModule, host::kFileStoreId))),
        path_((bench.dir() / "Temp").u16string() + u"\\Fir.cfg") {}
  ~ClickHostCalls() { bench_.host.logicFactory().GetStorageFactory()->Destroy(store_, 0); }

  // Up to the reads: the trace line, the item and the store's Open.
  void BeforeTheReads(hostsim::SimGameTreeItem& entry) {
    Trace(u"DoubleClickOn()");
    auto* tree = static_cast<host::GameTree*>(
        bench_.host.logicFactory().GetGlobalInterfaces()->GetInterface(host::kGameTreeService));
    host::GameTreeItem* item = nullptr;
    const std::uint16_t type = entry.GetType();
    tree->FindItem(entry.GetId(), host::kGameItem, &item);
    benchmark::DoNotOptimize(type);
    benchmark::DoNotOptimize(item->GetName());
    benchmark::DoNotOptimize(item->GetConfigData());
    benchmark::DoNotOptimize(item->GetConfigSize());
    store_->Open(path_.c_str(), host::kOpenForWriting);
  }

  // After them: the download of the game's URLs.
  void Download(const floor::UrlSet& urls) {
    Trace(u"DownloadExternalGame()");
    Trace(u"DownloadFileByURLs()");
    host::LogicFactory& factory = bench_.host.logicFactory();
    void* box = factory.Create(&owner_, u"Gantrel.dll", host::kMessageBoxClass);
    host::HostAllocator& allocator = bench_.host.allocator();
    const auto count = static_cast<std::uint32_t>(urls.size());
    auto** array = static_cast<char16_t**>(
        allocator.Allocate(&owner_, static_cast<std::uint32_t>(count * sizeof(char16_t*))));
    std::uint32_t i = 0;
    for (const std::u16string& url : urls) {
      const std::size_t bytes = (url.size() + 1) * sizeof(char16_t);
      auto* copy =
          static_cast<char16_t*>(allocator.Allocate(&owner_, static_cast<std::uint32_t>(bytes)));
      std::memset(copy, 0, bytes);
      std::memcpy(copy, url.c_str(), bytes);
      array[i++] = copy;
    }
    downloads_->QueryDownload(array[0]);
    downloads_->StartDownload(1, 0, u"Fir", count, array, 1, 0);
    for (i = 0; i < count; ++i)
      allocator.Free(array[i]);
    allocator.Free(array);
    factory.Destroy(box, 0);
  }

 private:
  void Trace(const char16_t* text) {
    bench_.host.log().WriteLine(1, u"CExternalGameManager", text, 512);
  }

  BenchHost& bench_;
  int owner_ = 0;
  host::DownloadService* downloads_;
  host::FileStore* store_;
  std::u16string path_;
};

// The files that the click to the download reads, the game's file as the click writes it.
floor::ClickFiles ClickFilesOf(BenchHost& bench) {
  return {(bench.dir() / "Temp").u16string(), bench.Write("Temp/Fir.cfg", ClickedGame()),
          bench.registryFile().u16string(),
          (bench.dir() / "config" / "Dynamic" / "mosk.ini").u16string()};
}

// The reads of the click to the download alone, from the file the click writes, as the floor
// stood before it made the click's host calls: shown beside it, for comparison.
void ClickReadsAlone(benchmark::State& state) {
  BenchHost& bench = Host();
  const floor::ClickFiles files = ClickFilesOf(bench);
  bench.Install(std::nullopt);
  for (auto _ : state) {
    const Counted counted(state);
    floor::UrlTable table;
    floor::ClickReads(files, table);
    benchmark::DoNotOptimize(table);
  }
}

// The reads of the click to the download, from the file the click writes, between the host
// calls that the click makes.
void FloorClickReads(benchmark::State& state) {
  BenchHost& bench = Host();
  const floor::ClickFiles files = ClickFilesOf(bench);
  hostsim::SimGameTreeItem& entry = Entry();
  bench.host.state<hostsim::FileStoreState>().openFails = true;
  bench.Install(std::nullopt);
  ClickHostCalls calls(bench);
  for (auto _ : state) {
    const Counted counted(state);
    PauseAsTheManagerIsMade(state, counted);
    floor::UrlTable table;
    calls.BeforeTheReads(entry);
    floor::ClickReads(files, table);
    calls.Download(table.begin()->second);
    benchmark::DoNotOptimize(table);
    counted.Pause(state);
    bench.Forget();
    counted.Resume(state);
  }
  bench.host.state<hostsim::FileStoreState>().openFails = false;
}

// The host calls of the click to the download alone, on the game's three URLs: the click's
// own share is its time less these, beside its floor's time less these.
void ClickHostCallsAlone(benchmark::State& state) {
  BenchHost& bench = Host();
  hostsim::SimGameTreeItem& entry = Entry();
  floor::UrlTable table;
  floor::LoadDownloadUrls(ClickFilesOf(bench).config.c_str(), table);
  const floor::UrlSet urls = table.begin()->second;
  bench.host.state<hostsim::FileStoreState>().openFails = true;
  bench.Install(std::nullopt);
  ClickHostCalls calls(bench);
  for (auto _ : state) {
    const Counted counted(state);
    PauseAsTheManagerIsMade(state, counted);
    calls.BeforeTheReads(entry);
    calls.Download(urls);
    counted.Pause(state);
    bench.Forget();
    counted.Resume(state);
  }
  bench.host.state<hostsim::FileStoreState>().openFails = false;
}

// What the double-click's SaveGameConfig spends in the stand-in host: the game's file opened,
// written and closed through the host's file store. With `changed`, every other write holds
// other bytes, so that each one replaces the file (a new file renamed over it).
void FileStoreWrite(benchmark::State& state, bool changed) {
  BenchHost& bench = Host();
  host::ObjectFactory* storage = bench.host.logicFactory().GetStorageFactory();
  const std::string data[2] = {ClickedGame(), changed ? ClickedGame() + " " : ClickedGame()};
  const std::u16string path = (bench.dir() / "Temp" / "Fir.cfg").u16string();
  auto* store = static_cast<host::FileStore*>(
      storage->Create(&bench, host::kStorageModule, host::kFileStoreId));
  std::size_t turn = 0;
  for (auto _ : state) {
    const Counted counted(state);
    const std::string& bytes = data[++turn % 2];
    store->Open(path.c_str(), host::kOpenForWriting);
    store->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    store->Close();
  }
  storage->Destroy(store, 0);
  bench.Forget();
}

}  // namespace

void RegisterManagerBenchmarks() {
  for (int urls : {1, 8, 64, 512}) {
    const std::u16string path =
        Host().Write("Temp/list-" + std::to_string(urls) + ".cfg", GameFile(0, urls));
    benchmark::RegisterBenchmark(("LoadDownloadUrls/" + std::to_string(urls)).c_str(),
                                 LoadDownloadUrls, path);
    benchmark::RegisterBenchmark(("floor/LoadDownloadUrls/" + std::to_string(urls)).c_str(),
                                 FloorLoadDownloadUrls, path);
  }
  benchmark::RegisterBenchmark("DoubleClickOn/installed", DoubleClickOn, true, true);
  benchmark::RegisterBenchmark("DoubleClickOn/download", DoubleClickOn, false, true);
  benchmark::RegisterBenchmark("DoubleClickOn/download/without-the-write", DoubleClickOn, false,
                               false);
  benchmark::RegisterBenchmark("floor/DoubleClickOn/download/without-the-write", FloorClickReads);
  benchmark::RegisterBenchmark("floor-reads-alone/DoubleClickOn/download/without-the-write",
                               ClickReadsAlone);
  benchmark::RegisterBenchmark("host-calls/DoubleClickOn/download/without-the-write",
                               ClickHostCallsAlone);
  benchmark::RegisterBenchmark("file-store-write", FileStoreWrite, false);
  benchmark::RegisterBenchmark("file-store-write/changed", FileStoreWrite, true);
  for (const bool shortLines : {false, true}) {
    benchmark::RegisterBenchmark(
        shortLines ? "shapes/8MB/click/short-lines" : "shapes/8MB/click/long-lines", ClickOnAShape,
        shortLines)
        ->Unit(benchmark::kMillisecond);
  }
  for (const int urls : {3, 512})
    benchmark::RegisterBenchmark(("lobby/click/" + std::to_string(urls)).c_str(),
                                 ClickToTheDownload, urls);
}

}  // namespace durvex::bench
