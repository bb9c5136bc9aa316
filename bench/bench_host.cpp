#include "bench_host.h"

#include <cstring>
#include <fstream>
#include <random>

#include "hostsim/download/download_service.h"
#include "module/class_ids.h"
#include "module/create_object.h"
#include "support/utf.h"

namespace durvex::bench {
namespace {

// A URL of 83 characters, the n-th of a game's list: a mirror of the one installer, as the
// installer's name is taken from the first URL.
std::string Url(int n) {
  std::string url = "http://mirror" + std::to_string(n) + ".downloads.example.com/games/pine/";
  url.resize(60, 'x');
  return url + "/pine-setup-1.0.4-full.exe";
}

}  // namespace

std::string GameFile(std::size_t bytes, int urls, std::u16string* lastKey) {
  std::string text = "[Public]\r\nTopKey=Software\\Pine\r\nIfDown=1\r\n";
  std::string key;
  for (int n = 0; n < urls; ++n) {
    key = n == 0 ? "DownURL" : "DownURL" + std::to_string(n);
    text += key + "=" + Url(n) + "\r\n";
  }
  for (int n = 0; text.size() < bytes; ++n) {
    key = "Other" + std::to_string(n);
    text += key + "=" + Url(n) + "\r\n";
  }
  if (lastKey != nullptr) *lastKey = support::FromUtf8(key);
  return text;
}

BenchHost::BenchHost() {
  std::random_device random;
  do {
    root_ = std::filesystem::temp_directory_path() / ("durvex-bench-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(root_));
  dir_ = root_ / "host";
  std::filesystem::create_directories(dir_);
  const std::u16string executable = (dir_ / "Lobby").u16string();
  executable_.emplace(&platform::Operations::hostExecutablePath,
                      [executable] { return executable; });
  registry_.emplace(&platform::Operations::readRegistryValue,
                    [this](platform::RegistryRoot, const char16_t*, const char16_t*, void* data,
                           std::uint32_t* byteSize) {
                      if (!installedExe) return false;
                      const auto bytes = static_cast<std::uint32_t>((installedExe->size() + 1) * 2);
                      if (bytes > *byteSize) return false;
                      std::memcpy(data, installedExe->c_str(), bytes);
                      *byteSize = bytes;
                      return true;
                    });
  // A game is started by nobody.
  shell_.emplace(&platform::Operations::shellOpen, [](const char16_t*, const char16_t*) {});
}

BenchHost::~BenchHost() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::u16string BenchHost::Write(const std::string& relative, const std::string& content) const {
  const std::filesystem::path path = dir_ / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<long>(content.size()));
  return path.u16string();
}

BenchHost::Manager BenchHost::MakeManager() {
  auto* made = static_cast<manager::CExternalGameManager*>(CreateObject(module::kManagerClassId));
  made->SetLogicFactory(&host.logicFactory());
  return Manager(made, [](manager::CExternalGameManager* gone) { gone->Release(); });
}

void BenchHost::Forget() {
  host.recorder().Clear();
  host.log().Clear();
  auto& downloads = host.state<hostsim::DownloadServiceState>();
  downloads.queries.clear();
  downloads.starts.clear();
}

BenchHost& Host() {
  static BenchHost host;
  return host;
}

}  // namespace durvex::bench
