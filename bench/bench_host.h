// What every benchmark shares: one stand-in host in a scratch host directory, the game files
// the benchmarks read, and a manager made as the host makes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/platform_seam.h"
#include "hostsim/core/host.h"
#include "manager/manager.h"

namespace durvex::bench {

// A game configuration file of about `bytes` bytes: TopKey and IfDown, then DownURL and the
// numbered keys, `urls` URLs of about 83 characters in all, then other keys up to the size.
// Its last key's name goes to `lastKey`.
std::string GameFile(std::size_t bytes, int urls, std::u16string* lastKey = nullptr);

// The key under which a fixed, unkeyed hash of names (the index's hash before it was keyed)
// hashes them, and `count` names of 16 bytes that all share one hash under it: computed, not
// searched, from the hash's steps, which can be undone.
inline constexpr std::uint64_t kKnownHashKey = 0x9E3779B97F4A7C15u;
std::vector<std::string> CollidingNames(std::size_t count);
// `count` names of 16 bytes of no pattern.
std::vector<std::string> PlainNames(std::size_t count);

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

  // Forgets what the host recorded so far and the blocks and objects that ended, so that long
  // runs do not grow them and each iteration meets the host as a new run would.
  void Forget();

  // The game the benchmarks click is installed at `exe`, or not installed: on POSIX in the
  // registry file that the module reads, on Windows by the registry's answer to every lookup.
  void Install(const std::optional<std::u16string>& exe);
  // The registry file of the POSIX build.
  std::filesystem::path registryFile() const;

  hostsim::Host host;

 private:
  std::filesystem::path root_;
  std::filesystem::path dir_;
  std::optional<std::u16string> installedExe_;
  using Registry = std::function<bool(platform::RegistryRoot, const char16_t*, const char16_t*,
                                      void*, std::uint32_t*)>;
  std::optional<testing::ScopedOverride<std::function<std::u16string()>>> executable_;
  std::optional<testing::ScopedOverride<Registry>> registry_;
  std::optional<
      testing::ScopedOverride<std::function<std::uint32_t(const char16_t*, const char16_t*)>>>
      shell_;
};

// The host of this run.
BenchHost& Host();

}  // namespace durvex::bench
