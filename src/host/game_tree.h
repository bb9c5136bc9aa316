// The host's game tree as the manager sees it: the items it hands to DoubleClickOn and
// NavigateURL, and the service (global interface kGameTreeService) that finds items by id and
// type. Both are the host's; the module borrows them and never releases them.
#pragma once

#include <cstdint>

namespace durvex::host {

inline constexpr std::uint32_t kGameTreeService = 61456;

// Item types that matter to the module.
inline constexpr std::uint16_t kGameMarkerItem = 8;   // must stand under a game's id too
inline constexpr std::uint16_t kGameItem = 9;         // the game itself
inline constexpr std::uint16_t kGameEntryItemA = 10;  // an entry below a game, bearing its id
inline constexpr std::uint16_t kGameEntryItemB = 11;  // another kind of entry, bearing its id

// An entry below a game: it bears the game's id, and its own data starts the game.
constexpr bool IsGameEntry(std::uint16_t type) {
  return type == kGameEntryItemA || type == kGameEntryItemB;
}

class GameTreeItem {
 public:
  virtual std::uint32_t GetId() = 0;
  virtual const char16_t* GetName() = 0;
  virtual std::uint16_t GetType() = 0;
  // The item's configuration data (INI text) and its length in bytes.
  virtual const unsigned char* GetConfigData() = 0;
  virtual std::uint32_t GetConfigSize() = 0;

 protected:
  ~GameTreeItem() = default;
};

class GameTree {
 public:
  // Non-zero when the tree holds an item of `type` with `id`; the item is stored in `*item`.
  virtual int FindItem(std::uint32_t id, std::uint16_t type, GameTreeItem** item) = 0;

 protected:
  ~GameTree() = default;
};

}  // namespace durvex::host
