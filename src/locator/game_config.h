// The game configuration file: the configuration data of a game, byte for byte as the host
// supplied it, in Temp under the host directory, named after the game. This is the one home of
// its keys, sections and the capacities they are read with; every reader reads it through
// these helpers.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/profile_file.h"
#include "support/paths.h"

namespace durvex::locator {

inline constexpr char16_t kConfigSection[] = u"Public";

// Keys of section "Public", with their defaults where they are not 0 or empty.
inline constexpr char16_t kRootKeyIndexKey[] = u"RootKeyIndex";  // registry root, integer
inline constexpr char16_t kTopKeyKey[] = u"TopKey";              // registry key path
inline constexpr char16_t kExeKeyKey[] = u"ExeKey";              // registry value name
inline constexpr char16_t kIfDownKey[] = u"IfDown";              // 1: may be downloaded
inline constexpr char16_t kUrlKey[] = u"URL";                    // the game's web page
inline constexpr char16_t kDownUrlKey[] = u"DownURL";            // the first download address
inline constexpr char16_t kDownUrlFormat[] = u"DownURL%d";       // the further ones, from 1
inline constexpr char16_t kIsMoskKey[] = u"IsMosk";              // non-zero: user picks the folder
// IsMosk is read from section "public", as the host's own reader writes it; names match
// without regard to case, so it is the same section.
inline constexpr char16_t kIsMoskSection[] = u"public";

// Capacities in UTF-16 units, the terminator included.
inline constexpr int kTopKeyCapacity = 1024;  // TopKey: the key of the game's URL set
// TopKey and ExeKey as the registry lookup reads them: buffers of 260 units, capacity 259.
inline constexpr int kRegistryNameBuffer = 260;
inline constexpr int kRegistryNameCapacity = 259;
inline constexpr int kUrlCapacity = 2048;           // URL
inline constexpr int kFirstDownUrlCapacity = 2048;  // DownURL
inline constexpr int kDownUrlCapacity = 2047;       // DownURL1 and on
inline constexpr int kLastDownUrlNumber = 511;      // the last numbered download key read

// Room for the name of a numbered download key: "DownURL", a sign and ten digits, terminated.
inline constexpr int kDownUrlKeyCapacity = 19;

// Writes the name of the numbered download key n ("DownURL%d" with n: "DownURL1", "DownURL-3")
// into `name`, terminated, and returns its length. The URL list builds up to 511 of them for a
// game, so the digits are written directly rather than through the formatter.
int DownUrlKeyName(int n, char16_t (&name)[kDownUrlKeyCapacity]);

// Writes the path of the game `name`'s configuration file, "<host directory>\Temp\<name>.cfg",
// into `path` (`capacity` units, at least 1). False, with `path` left empty, when it does not
// fit whole: a cut path names another game's file, or none.
bool FormatGameConfigPath(const char16_t* name, char16_t* path, int capacity);

// An integer key of the file at `configPath` (made absolute against the host directory):
// `defaultValue` when the key is missing, 0 when the path does not resolve whole
// (host::MakeWholeAbsolutePath: a cut join names another game's file, or none).
std::uint32_t ReadGameConfigInt(const char16_t* configPath, const char16_t* key,
                                int defaultValue = 0);

// A text key into `out`, cut to `capacity` - 1 units (empty when missing); returns the units
// stored. When the path does not resolve whole, returns 0 and leaves `out` as it was.
int ReadGameConfigString(const char16_t* configPath, const char16_t* key, char16_t* out,
                         int capacity);

// The game configuration file at `configPath` read once, for an operation that reads several
// of its keys: each read answers as ReadGameConfigInt / ReadGameConfigString would have when
// the file was read. `configPath` is borrowed and must outlive the object.
class GameConfigFile {
 public:
  explicit GameConfigFile(const char16_t* configPath);
  GameConfigFile(const GameConfigFile&) = delete;
  GameConfigFile& operator=(const GameConfigFile&) = delete;

  // The path as the caller gave it.
  const char16_t* path() const { return path_; }
  // An integer key of `section`: `defaultValue` when missing, 0 when the path does not resolve
  // whole.
  std::uint32_t ReadInt(const char16_t* key, int defaultValue = 0,
                        const char16_t* section = kConfigSection) const;
  // A text key into `out`, as ReadGameConfigString.
  int ReadString(const char16_t* key, char16_t* out, int capacity) const;
  // TopKey into `out`, as ReadString: read once, with kTopKeyCapacity, however often and with
  // whatever capacity up to that the operation asks for it.
  int ReadTopKey(char16_t* out, int capacity) const;
  // IsMosk: the user picks the directory that the game is downloaded into.
  bool IsMosk() const { return ReadInt(kIsMoskKey, 0, kIsMoskSection) != 0; }

 private:
  const char16_t* path_;
  char16_t absolute_[support::kPathCapacity];  // written before the file is opened
  std::optional<platform::ProfileFile> file_;  // none when the path does not resolve whole
  // TopKey once read, in room of its capacity (no allocation for the one key that every
  // operation reads): its length, or -1 before the read; the units are written by that read.
  mutable int topKeyLength_ = -1;
  mutable char16_t topKey_[kTopKeyCapacity];
};

}  // namespace durvex::locator
