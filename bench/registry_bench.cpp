// The POSIX registry store on files of hostile shapes, each beside a plain file of the same
// size ("registry/SHAPE" and "registry/SHAPE/plain"): one lookup through the backend's
// registry read, which reads and parses a file too large to keep at every lookup. The goal is
// at most twice the plain file's time. Memory is the parse's, as a counter of each benchmark.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_host.h"

#if !defined(_WIN32)
#include "platform/posix/registry_store.h"
#include "platform/posix/text_file.h"
#endif

namespace durvex::bench {

#if defined(_WIN32)
void RegisterRegistryBenchmarks() {}
#else
namespace {

constexpr char kFirstLine[] = "Windows Registry Editor Version 5.00\r\n";

// One key header of 500,000 characters and 50,000 short values in it (1 MB): each value
// used to hold its own copy of the key's path.
std::string LongKeyHeader() {
  std::string text = std::string(kFirstLine) + "[HKEY_CURRENT_USER\\Software\\" +
                     std::string(500'000, 'k') + "]\r\n";
  for (int n = 0; n < 50'000; ++n)
    text += "\"" + std::to_string(n) + "\"=\"v\"\r\n";
  return text;
}

// 10,000 keys K0 to K9999 with a value each, then 10,000 removals of K (0.45 MB): each used to
// walk every key whose name began with "K", its siblings included.
std::string Removals() {
  std::string text = kFirstLine;
  for (int n = 0; n < 10'000; ++n)
    text += "[HKEY_CURRENT_USER\\K" + std::to_string(n) + "]\r\n\"V\"=\"v\"\r\n";
  for (int n = 0; n < 10'000; ++n)
    text += "[-HKEY_CURRENT_USER\\K]\r\n";
  return text;
}

// Two million lines that are not understood (4 MB): each used to be a log line.
std::string JunkLines() {
  std::string text = kFirstLine;
  for (int n = 0; n < 2'000'000; ++n)
    text += "x\n";
  return text;
}

// Install records as installers write them, to `bytes` bytes.
std::string PlainFile(std::size_t bytes) {
  std::string text = std::string(kFirstLine) + "\r\n";
  for (int n = 0; text.size() < bytes; ++n) {
    const std::string name = "Game" + std::to_string(n);
    text += "[HKEY_CURRENT_USER\\Software\\" + name + "]\r\n\"Exe\"=\"C:\\\\Games\\\\" + name +
            "\\\\" + name + ".exe\"\r\n\"Version\"=dword:00000001\r\n\r\n";
  }
  return text.substr(0, bytes - 2) + "\r\n";
}

// Lookups of one value in the file at `path`, which stands for the registry meanwhile.
void LookUp(benchmark::State& state, std::string path) {
  platform::posix::SetRegistryFile(path);
  std::uint8_t data[520];
  for (auto _ : state) {
    std::uint32_t size = sizeof(data);
    benchmark::DoNotOptimize(platform::posix::ReadRegistryValue(
        platform::RegistryRoot::kCurrentUser, u"Software\\Game7", u"Exe", data, &size));
    benchmark::ClobberMemory();
  }
  platform::posix::SetRegistryFile({});
  const std::string content = platform::posix::ReadFileBytes(path).value_or("");
  state.counters["file_bytes"] = static_cast<double>(content.size());
  state.counters["parse_bytes"] =
      static_cast<double>(platform::posix::RegistryContent(content).heldBytes());
}

}  // namespace

void RegisterRegistryBenchmarks() {
  struct Shape {
    const char* name;
    std::string (*make)();
  };
  static const Shape shapes[] = {
      {"long-key-header", LongKeyHeader}, {"removals", Removals}, {"junk-lines", JunkLines}};
  for (const Shape& shape : shapes) {
    const std::string content = shape.make();
    const std::string name = std::string("registry/") + shape.name;
    const std::string file = "registry-" + std::string(shape.name) + ".reg";
    Host().Write(file, content);
    Host().Write("plain-" + file, PlainFile(content.size()));
    benchmark::RegisterBenchmark(name.c_str(), LookUp, (Host().dir() / file).string());
    benchmark::RegisterBenchmark((name + "/plain").c_str(), LookUp,
                                 (Host().dir() / ("plain-" + file)).string());
  }
}
#endif

}  // namespace durvex::bench
