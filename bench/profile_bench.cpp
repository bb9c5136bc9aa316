// Profile reads: one read of the first and of the last key of a game file of 1 KB, 48 KB and
// 1 MB; the 513 single reads that a list of 512 URLs takes, one by one and from one snapshot;
// a snapshot's opening and, on POSIX, the memory it holds and the memory kept after each
// operation; a click's reads of a configuration of 40,000 keys, with plain names and with names
// made to share one hash. Each read has its floor beside it ("floor/..."). On Windows the reads
// are the system's profile functions.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_count.h"
#include "bench_host.h"
#include "floors.h"
#include "locator/game_config.h"
#include "platform/platform.h"
#include "platform/profile_file.h"
#include "support/utf.h"

#if !defined(_WIN32)
#include "platform/posix/profile_reader.h"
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

// The memory that the profile reads keep after an operation, as a counter of its benchmark.
void CountKept(benchmark::State& state) {
#if !defined(_WIN32)
  state.counters["kept_bytes"] =
      static_cast<double>(platform::posix::KeptReadBytes() + platform::posix::KeptSnapshotBytes());
#else
  (void)state;
#endif
}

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
    const Counted counted(state);
    benchmark::DoNotOptimize(
        platform::ReadProfileString(u"Public", key, u"", value, 2048, file.path.c_str()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
  CountKept(state);
}

void FloorReadOne(benchmark::State& state, const GameFileOnDisk& file, std::string key) {
  char16_t value[2048];
  const char16_t* path = file.path.c_str();
  // A floor that answers otherwise measures another operation.
  char16_t expected[2048];
  const std::uint32_t length = platform::ReadProfileString(
      u"Public", support::FromUtf8(key).c_str(), u"", expected, 2048, path);
  if (floor::ReadOne(path, key, value, 2048) != length || std::u16string_view(value) != expected)
    state.SkipWithError("the floor reads another value");
  for (auto _ : state) {
    const Counted counted(state);
    benchmark::DoNotOptimize(floor::ReadOne(path, key, value, 2048));
    benchmark::ClobberMemory();
  }
}

// The reads of a 512-URL list made one by one, each reading the file: TopKey, DownURL and
// DownURL1 to DownURL511.
void SingleReadsOfAList(benchmark::State& state, const GameFileOnDisk& file) {
  char16_t value[2048], key[locator::kDownUrlKeyCapacity];
  for (auto _ : state) {
    const Counted counted(state);
    platform::ReadProfileString(u"Public", u"TopKey", u"", value, 1024, file.path.c_str());
    platform::ReadProfileString(u"Public", u"DownURL", u"", value, 2048, file.path.c_str());
    for (int n = 1; n <= 511; ++n) {
      locator::DownUrlKeyName(n, key);
      platform::ReadProfileString(u"Public", key, u"", value, 2047, file.path.c_str());
    }
    benchmark::ClobberMemory();
  }
  CountKept(state);
}

void FloorSingleReadsOfAList(benchmark::State& state, const GameFileOnDisk& file) {
  char16_t value[2048];
  char key[18];
  const char16_t* path = file.path.c_str();
  for (auto _ : state) {
    const Counted counted(state);
    floor::ReadOne(path, "TopKey", value, 1024);
    floor::ReadOne(path, "DownURL", value, 2048);
    for (int n = 1; n <= 511; ++n)
      floor::ReadOne(path, {key, floor::DownUrlName(n, key)}, value, 2047);
    benchmark::ClobberMemory();
  }
}

// The same 513 reads from one snapshot.
void SnapshotReadsOfAList(benchmark::State& state, const GameFileOnDisk& file) {
  char16_t value[2048], key[locator::kDownUrlKeyCapacity];
  for (auto _ : state) {
    const Counted counted(state);
    const platform::ProfileFile snapshot(file.path.c_str());
    snapshot.ReadString(u"Public", u"TopKey", u"", value, 1024);
    snapshot.ReadString(u"Public", u"DownURL", u"", value, 2048);
    for (int n = 1; n <= 511; ++n) {
      locator::DownUrlKeyName(n, key);
      snapshot.ReadString(u"Public", key, u"", value, 2047);
    }
    benchmark::ClobberMemory();
  }
  CountKept(state);
}

void FloorSnapshotReadsOfAList(benchmark::State& state, const GameFileOnDisk& file) {
  char16_t value[2048];
  char key[18];
  const char16_t* path = file.path.c_str();
  for (auto _ : state) {
    const Counted counted(state);
    const floor::Snapshot snapshot(path);
    snapshot.Read("TopKey", value, 1024);
    snapshot.Read("DownURL", value, 2048);
    for (int n = 1; n <= 511; ++n)
      snapshot.Read({key, floor::DownUrlName(n, key)}, value, 2047);
    benchmark::ClobberMemory();
  }
}

// A configuration of 40,000 keys of 16-byte names, plain or sharing one hash, each of 180
// bytes of value (8 MB), and a dozen of its keys; written at its first use, since making the
// names takes a while.
struct ManyKeys {
  std::u16string path;
  std::vector<std::u16string> keys;
};
const ManyKeys& ManyKeysFile(bool colliding) {
  static ManyKeys files[2];
  ManyKeys& file = files[colliding ? 1 : 0];
  if (!file.path.empty()) return file;
  constexpr std::size_t kKeys = 40000;
  const std::vector<std::string> names = colliding ? CollidingNames(kKeys) : PlainNames(kKeys);
  std::string content = "[Public]\r\n";
  for (std::size_t n = 0; n < names.size(); ++n)
    content += names[n] + "=" + std::string(180, static_cast<char>('a' + n % 26)) + "\r\n";
  file.path = Host().Write(colliding ? "Temp/keys-colliding.cfg" : "Temp/keys-plain.cfg", content);
  for (std::size_t n = 0; n < names.size(); n += names.size() / 12)
    file.keys.push_back(support::FromUtf8(names[n]));
  return file;
}

// A click's reads of such a configuration: the snapshot and a dozen keys of it.
void ClickReadsOfManyKeys(benchmark::State& state, bool colliding) {
  const ManyKeys& file = ManyKeysFile(colliding);
  char16_t value[2048];
  for (auto _ : state) {
    const Counted counted(state);
    const platform::ProfileFile snapshot(file.path.c_str());
    for (const std::u16string& key : file.keys)
      snapshot.ReadString(u"Public", key.c_str(), u"", value, 2048);
    benchmark::ClobberMemory();
  }
  CountKept(state);
}

#if !defined(_WIN32)
// The same with the index made under the key the names were made for: the build gives the
// index up, and the reads scan.
void ClickReadsUnderTheKnownKey(benchmark::State& state) {
  const ManyKeys& file = ManyKeysFile(true);
  char16_t value[2048];
  for (auto _ : state) {
    const Counted counted(state);
    platform::ProfileSnapshot snapshot;
    platform::posix::ReadFileInto(std::filesystem::path(file.path).string(), snapshot.file);
    snapshot.index.Build(platform::posix::ResolveText(snapshot.file), kKnownHashKey);
    for (const std::u16string& key : file.keys)
      snapshot.index.String(u"Public", key.c_str(), u"", value, 2048);
    benchmark::ClobberMemory();
  }
}
#endif

// A game file of 8 MB with a list of 512 URLs, the rest of it lines of about 12 bytes or of
// about 200: the reads of the list from one snapshot cost alike whatever the lines' lengths.
std::u16string ShapeFile(bool shortLines) {
  static std::u16string paths[2];
  std::u16string& path = paths[shortLines ? 1 : 0];
  if (!path.empty()) return path;
  std::string content = GameFile(0, 512);
  const std::string value(shortLines ? 1 : 190, 'v');
  for (int n = 0; content.size() < (std::size_t{8} << 20); ++n)
    content += "k" + std::to_string(n) + "=" + value + "\r\n";
  path = Host().Write(shortLines ? "Temp/shape-short.cfg" : "Temp/shape-long.cfg", content);
  return path;
}

void ShapeReads(benchmark::State& state, bool shortLines) {
  const GameFileOnDisk file{ShapeFile(shortLines), {}, 0};
  SnapshotReadsOfAList(state, file);
}

void RegisterShapeBenchmarks() {
  for (const bool shortLines : {false, true}) {
    benchmark::RegisterBenchmark(shortLines ? "shapes/8MB/short-lines" : "shapes/8MB/long-lines",
                                 ShapeReads, shortLines)
        ->Unit(benchmark::kMillisecond);
  }
}

void RegisterCollisionBenchmarks() {
  for (const bool colliding : {false, true}) {
    const std::string kind = colliding ? "colliding" : "plain";
    benchmark::RegisterBenchmark(("collisions/40000/" + kind).c_str(), ClickReadsOfManyKeys,
                                 colliding)
        ->Unit(benchmark::kMillisecond);
  }
#if !defined(_WIN32)
  benchmark::RegisterBenchmark("collisions/40000/colliding/under-the-known-key",
                               ClickReadsUnderTheKnownKey)
      ->Unit(benchmark::kMillisecond);
#endif
}

void OpenSnapshot(benchmark::State& state, const GameFileOnDisk& file) {
  for (auto _ : state) {
    const Counted counted(state);
    const platform::ProfileFile snapshot(file.path.c_str());
    benchmark::ClobberMemory();
  }
  CountKept(state);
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
    benchmark::RegisterBenchmark(("floor/read/" + name + "/first").c_str(), FloorReadOne, file,
                                 "TopKey");
    const std::u16string last = file.lastKey;
    benchmark::RegisterBenchmark(
        ("read/" + name + "/last").c_str(),
        [file, last](benchmark::State& state) { ReadOne(state, file, last.c_str()); });
    benchmark::RegisterBenchmark(("floor/read/" + name + "/last").c_str(), FloorReadOne, file,
                                 support::ToUtf8(last));
    benchmark::RegisterBenchmark(("snapshot-open/" + name).c_str(), OpenSnapshot, file);
    if (size.bytes == 48 * 1024) {
      benchmark::RegisterBenchmark("reads-of-a-list/512/single", SingleReadsOfAList, file);
      benchmark::RegisterBenchmark("reads-of-a-list/512/snapshot", SnapshotReadsOfAList, file);
      benchmark::RegisterBenchmark("floor/reads-of-a-list/512/single", FloorSingleReadsOfAList,
                                   file);
      benchmark::RegisterBenchmark("floor/reads-of-a-list/512/snapshot", FloorSnapshotReadsOfAList,
                                   file);
    }
  }
  RegisterCollisionBenchmarks();
  RegisterShapeBenchmarks();
}

}  // namespace durvex::bench
