#include "bench_host.h"

#include <cstring>
#include <fstream>
#include <random>

#include "component/class_ids.h"
#include "hostsim/download/download_service.h"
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

// A step of the hash: a word of ASCII-folded bytes mixed into the state; and its inverse.
constexpr std::uint64_t kMultiplier = 0xFF51AFD7ED558CCDu;
std::uint64_t Step(std::uint64_t state, std::uint64_t word) {
  state = (state ^ word) * kMultiplier;
  return state ^ state >> 32;
}
// The word that a step from `state` needs to reach `target`.
constexpr std::uint64_t Inverse(std::uint64_t odd) {
  std::uint64_t inverse = odd;  // modulo 2^64, by Newton's steps
  for (int i = 0; i < 6; ++i)
    inverse *= 2 - odd * inverse;
  return inverse;
}
std::uint64_t WordTo(std::uint64_t state, std::uint64_t target) {
  return state ^ (target ^ target >> 32) * Inverse(kMultiplier);
}

// Eight bytes that a name may hold as they stand: no NUL, CR, LF or '=', no capital (the hash
// folds those), and at the name's end no whitespace, which a name loses.
bool NameBytes(std::uint64_t word, bool last) {
  for (int b = 0; b < 8; ++b) {
    const auto c = static_cast<unsigned char>(word >> (8 * b));
    if (c == 0 || c >= 0x80 || c == '\r' || c == '\n' || c == '=' || (c >= 'A' && c <= 'Z'))
      return false;
    if (last && b == 7 && (c <= 0x20 || c == 0x1A)) return false;
  }
  return true;
}

// Eight small letters of the number n, as the bytes of a word.
std::uint64_t LetterWord(std::uint64_t n) {
  std::uint64_t word = 0;
  for (int i = 0; i < 8; ++i, n /= 26)
    word |= ('a' + n % 26) << (8 * i);
  return word;
}

std::string Bytes(std::uint64_t word) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &word, 8);
  return bytes;
}

}  // namespace

std::vector<std::string> CollidingNames(std::size_t count) {
  constexpr std::uint64_t kTarget = 0x0123456789ABCDEFu;
  std::vector<std::string> names;
  for (std::uint64_t n = 0; names.size() < count; ++n) {
    const std::uint64_t first = LetterWord(n);
    const std::uint64_t second = WordTo(Step(kKnownHashKey ^ 16, first), kTarget);
    if (NameBytes(second, true)) names.push_back(Bytes(first) + Bytes(second));
  }
  return names;
}

std::vector<std::string> PlainNames(std::size_t count) {
  std::vector<std::string> names;
  std::mt19937_64 random(7);
  for (std::size_t n = 0; n < count; ++n)
    names.push_back(Bytes(LetterWord(n)) + Bytes(LetterWord(random())));
  return names;
}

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
#if defined(_WIN32)
  registry_.emplace(&platform::Operations::readRegistryValue,
                    [this](platform::RegistryRoot, const char16_t*, const char16_t*, void* data,
                           std::uint32_t* byteSize) {
                      if (!installedExe_) return false;
                      const auto bytes =
                          static_cast<std::uint32_t>((installedExe_->size() + 1) * 2);
                      if (bytes > *byteSize) return false;
                      std::memcpy(data, installedExe_->c_str(), bytes);
                      *byteSize = bytes;
                      return true;
                    });
#endif
  Install(std::nullopt);
  // A game is started by nobody.
  shell_.emplace(&platform::Operations::shellOpen,
                 [](const char16_t*, const char16_t*) { return platform::kShellStarted; });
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

void BenchHost::Install(const std::optional<std::u16string>& exe) {
  installedExe_ = exe;
#if !defined(_WIN32)
  // The install records of forty other games, and the game's own when it is installed.
  std::string records = "Windows Registry Editor Version 5.00\r\n\r\n";
  for (int n = 0; n < 40; ++n) {
    const std::string name = "Game" + std::to_string(n);
    records += "[HKEY_CURRENT_USER\\Software\\" + name + "]\r\n\"Exe\"=\"C:\\\\Games\\\\" + name +
               "\\\\" + name + ".exe\"\r\n\"Version\"=dword:0000000" + std::to_string(n % 10) +
               "\r\n\r\n";
  }
  if (exe) {
    records +=
        "[HKEY_CURRENT_USER\\Software\\Fir]\r\n\"Exe\"=\"" + support::ToUtf8(*exe) + "\"\r\n";
  }
  Write("registry.reg", records);
#endif
}

std::filesystem::path BenchHost::registryFile() const {
  return dir_ / "registry.reg";
}

BenchHost::Manager BenchHost::MakeManager() {
  auto* made =
      static_cast<manager::CExternalGameManager*>(CreateObject(component::kManagerClassId));
  made->SetLogicFactory(&host.logicFactory());
  return Manager(made, [](manager::CExternalGameManager* gone) { gone->Release(); });
}

void BenchHost::Forget() {
  host.recorder().Clear();
  host.log().Clear();
  host.accounting().ForgetEnded();
  auto& downloads = host.state<hostsim::DownloadServiceState>();
  downloads.queries.clear();
  downloads.starts.clear();
}

BenchHost& Host() {
  static BenchHost host;
  return host;
}

}  // namespace durvex::bench
