// What every benchmark shares: one stand-in host in a scratch host directory, the game files
// the benchmarks read, and a manager made as the host makes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/platform_seam.h"
#include "hostsim/core/host.h"
#include "manager/manager.h"

namespace durvex::bench {

// A game configuration file of about `bytes` bytes: TopKey and IfDown, then DownURL and the
// numbered keys, `urls` URLs of about 83 characters in all, then other keys up to the size.
// Its last key's name goes to `lastKey`.
std::string GameFile(std::size_t bytes, int urls, std::u16string* lastKey = nullptr);

class BenchHost {
 public:
  BenchHost();
  ~BenchHost();

  // The file's path (module text) after writing `content` to `relative` in the host directory.
  std::u16string Write(const std::string& relative, const std::string& content) const;
  const std::filesystem::path& dir() const { return dir_; }

  // A manager that has the host's LogicFactory, released at the end of its owner's scope.
  using Manager =
      std::unique_ptr<manager::CExternalGameManager, void (*)(manager::CExternalGameManager*)>;
  Manager MakeManager();

  // Forgets what the host recorded so far, so that long runs do not grow it.
  void Forget();

  // What the registry answers for every install record: this path, or nothing.
  std::optional<std::u16string> installedExe;

  hostsim::Host host;

 private:
  std::filesystem::path root_;
  std::filesystem::path dir_;
  using Registry = std::function<bool(platform::RegistryRoot, const char16_t*, const char16_t*,
                                      void*, std::uint32_t*)>;
  std::optional<testing::ScopedOverride<std::function<std::u16string()>>> executable_;
  std::optional<testing::ScopedOverride<Registry>> registry_;
  std::optional<testing::ScopedOverride<std::function<void(const char16_t*, const char16_t*)>>>
      shell_;
};

// The host of this run.
BenchHost& Host();

}  // namespace durvex::bench
