// The manager's operations through the real manager on the stand-in host: LoadDownloadUrls for
// lists of 1, 8, 64 and 512 URLs, and DoubleClickOn for an installed game and for one that is
// downloaded, with the stand-in file store's write of the game's file timed alone beside them
// and a download click without that write.
// Each iteration has a new manager, made and released outside the timing, so that every
// request is a game's first.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_host.h"
#include "host/file_store.h"
#include "hostsim/gametree/game_tree.h"
#include "hostsim/storage/file_store.h"

namespace durvex::bench {
namespace {

void LoadDownloadUrls(benchmark::State& state, std::u16string path) {
  BenchHost& bench = Host();
  for (auto _ : state) {
    state.PauseTiming();
    BenchHost::Manager manager = bench.MakeManager();
    state.ResumeTiming();
    manager->LoadDownloadUrls(path.c_str());
    state.PauseTiming();
    manager.reset();
    bench.Forget();
    state.ResumeTiming();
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

constexpr std::uint32_t kGameId = 7;

hostsim::SimGameTreeItem& Entry() {
  static hostsim::SimGameTreeItem& entry = []() -> hostsim::SimGameTreeItem& {
    hostsim::Host& host = Host().host;
    hostsim::AddTreeItem(host, kGameId, host::kGameMarkerItem, u"Fir", "");
    hostsim::AddTreeItem(host, kGameId, host::kGameItem, u"Fir", ClickedGame());
    return hostsim::AddTreeItem(host, kGameId, host::kGameEntryItemA, u"Fir server",
                                "[Server]\r\nAddress=127.0.0.1\r\n");
  }();
  return entry;
}

// With `storeWrites` false the stand-in file store opens no file, so that SaveGameConfig
// leaves the game's file as the first click wrote it: the click without the file's write.
void DoubleClickOn(benchmark::State& state, bool installed, bool storeWrites) {
  BenchHost& bench = Host();
  const std::u16string exe = bench.Write("Games/Fir/fir.exe", "exe");
  bench.Write("Temp/Fir.cfg", ClickedGame());
  hostsim::SimGameTreeItem& entry = Entry();
  bench.host.state<hostsim::FileStoreState>().openFails = !storeWrites;
  for (auto _ : state) {
    state.PauseTiming();
    if (installed) {
      bench.installedExe = exe;
    } else {
      bench.installedExe.reset();
    }
    BenchHost::Manager manager = bench.MakeManager();
    state.ResumeTiming();
    manager->DoubleClickOn(&entry);
    state.PauseTiming();
    manager.reset();
    bench.Forget();
    state.ResumeTiming();
  }
  bench.installedExe.reset();
  bench.host.state<hostsim::FileStoreState>().openFails = false;
}

// What the double-click's SaveGameConfig spends in the stand-in host: the game's file opened,
// written and closed through the host's file store.
void FileStoreWrite(benchmark::State& state) {
  BenchHost& bench = Host();
  host::ObjectFactory* storage = bench.host.logicFactory().GetStorageFactory();
  const std::string data = ClickedGame();
  const std::u16string path = (bench.dir() / "Temp" / "Fir.cfg").u16string();
  auto* store = static_cast<host::FileStore*>(
      storage->Create(&bench, host::kStorageModule, host::kFileStoreId));
  for (auto _ : state) {
    store->Open(path.c_str(), host::kOpenForWriting);
    store->Write(data.data(), static_cast<std::uint32_t>(data.size()));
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
  }
  benchmark::RegisterBenchmark("DoubleClickOn/installed", DoubleClickOn, true, true);
  benchmark::RegisterBenchmark("DoubleClickOn/download", DoubleClickOn, false, true);
  benchmark::RegisterBenchmark("DoubleClickOn/download/without-the-write", DoubleClickOn, false,
                               false);
  benchmark::RegisterBenchmark("file-store-write", FileStoreWrite);
}

}  // namespace durvex::bench
