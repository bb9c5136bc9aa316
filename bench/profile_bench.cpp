// Profile reads: one read of the first and of the last key of a game file of 1 KB, 48 KB and
// 1 MB; the 513 single reads that a list of 512 URLs takes; a snapshot's opening and, on POSIX,
// the memory it holds. On Windows the reads are the system's profile functions.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_host.h"
#include "platform/platform.h"
#include "platform/profile_file.h"
#include "support/format.h"

#if !defined(_WIN32)
#include "platform/posix/profile_snapshot.h"
#endif

namespace durvex::bench {
namespace {

struct FileSize {
  const char* name;
  std::size_t bytes;
  int urls;
};
constexpr FileSize kSizes[] = {{"1KB", 1024, 10}, {"48KB", 48 * 1024, 512}, {"1MB", 1 << 20, 512}};

struct GameFileOnDisk {
  std::u16string path;
  std::u16string lastKey;
  std::size_t bytes;
};

GameFileOnDisk WriteGameFile(const FileSize& size) {
  GameFileOnDisk file;
  const std::string content = GameFile(size.bytes, size.urls, &file.lastKey);
  file.bytes = content.size();
  file.path = Host().Write(std::string("Temp/read-") + size.name + ".cfg", content);
  return file;
}

void ReadOne(benchmark::State& state, const GameFileOnDisk& file, const char16_t* key) {
  char16_t value[2048];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        platform::ReadProfileString(u"Public", key, u"", value, 2048, file.path.c_str()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

// The reads of a 512-URL list made one by one, each reading the file: TopKey, DownURL and
// DownURL1 to DownURL511.
void SingleReadsOfAList(benchmark::State& state, const GameFileOnDisk& file) {
  char16_t value[2048], key[16];
  for (auto _ : state) {
    platform::ReadProfileString(u"Public", u"TopKey", u"", value, 1024, file.path.c_str());
    platform::ReadProfileString(u"Public", u"DownURL", u"", value, 2048, file.path.c_str());
    for (int n = 1; n <= 511; ++n) {
      support::Format(key, 16, u"DownURL%d", n);
      platform::ReadProfileString(u"Public", key, u"", value, 2047, file.path.c_str());
    }
    benchmark::ClobberMemory();
  }
}

// The same 513 reads from one snapshot.
void SnapshotReadsOfAList(benchmark::State& state, const GameFileOnDisk& file) {
  char16_t value[2048], key[16];
  for (auto _ : state) {
    const platform::ProfileFile snapshot(file.path.c_str());
    snapshot.ReadString(u"Public", u"TopKey", u"", value, 1024);
    snapshot.ReadString(u"Public", u"DownURL", u"", value, 2048);
    for (int n = 1; n <= 511; ++n) {
      support::Format(key, 16, u"DownURL%d", n);
      snapshot.ReadString(u"Public", key, u"", value, 2047);
    }
    benchmark::ClobberMemory();
  }
}

void OpenSnapshot(benchmark::State& state, const GameFileOnDisk& file) {
  for (auto _ : state) {
    const platform::ProfileFile snapshot(file.path.c_str());
    benchmark::ClobberMemory();
  }
#if !defined(_WIN32)
  // The memory that a snapshot made afresh holds: the kept room goes to the first one.
  platform::ProfileSnapshot* first = platform::posix::OpenProfileSnapshot(file.path.c_str());
  platform::ProfileSnapshot* fresh = platform::posix::OpenProfileSnapshot(file.path.c_str());
  const std::size_t held = fresh->heldBytes();
  platform::posix::CloseProfileSnapshot(fresh);
  platform::posix::CloseProfileSnapshot(first);
  state.counters["held_per_file_byte"] =
      static_cast<double>(held) / static_cast<double>(file.bytes);
#endif
}

}  // namespace

void RegisterProfileBenchmarks() {
  for (const FileSize& size : kSizes) {
    const GameFileOnDisk file = WriteGameFile(size);
    const std::string name = size.name;
    benchmark::RegisterBenchmark(("read/" + name + "/first").c_str(), ReadOne, file, u"TopKey");
    const std::u16string last = file.lastKey;
    benchmark::RegisterBenchmark(
        ("read/" + name + "/last").c_str(),
        [file, last](benchmark::State& state) { ReadOne(state, file, last.c_str()); });
    benchmark::RegisterBenchmark(("snapshot-open/" + name).c_str(), OpenSnapshot, file);
    if (size.bytes == 48 * 1024) {
      benchmark::RegisterBenchmark("reads-of-a-list/512/single", SingleReadsOfAList, file);
      benchmark::RegisterBenchmark("reads-of-a-list/512/snapshot", SnapshotReadsOfAList, file);
    }
  }
}

}  // namespace durvex::bench
