// The host's game tree: the items a test or the lobby puts in it, and the game-tree service
// (global interface 61456) that finds them by id and type. Items belong to the host; the module
// only borrows them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/game_tree.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

class SimGameTreeItem final : public durvex::host::GameTreeItem {
 public:
  SimGameTreeItem(Host& host, std::uint32_t id, std::uint16_t type, std::u16string name,
                  std::string config);

  std::uint32_t GetId() override;
  const char16_t* GetName() override;
  std::uint16_t GetType() override;
  const unsigned char* GetConfigData() override;
  std::uint32_t GetConfigSize() override;

  // What the item answers; a script may change them between calls.
  std::uint32_t id;
  std::uint16_t type;
  std::u16string name;
  std::string config;     // the configuration data, byte for byte
  bool hasConfig = true;  // false: GetConfigData answers null and GetConfigSize 0

 private:
  Host& host_;
};

// What FindItem answers for one id and type in place of searching the tree: any answer that a
// host may give, the hostile ones included.
struct FindAnswer {
  enum class Kind {
    kNotFound,  // 0, nothing stored
    kNoItem,    // 1, nothing stored: a success with no item
    kItem,      // 1 with `item`, whatever its id and type
  };
  Kind kind = Kind::kNotFound;
  SimGameTreeItem* item = nullptr;  // kItem
};

// The tree of one host, in the order the items were added.
struct GameTreeState {
  std::vector<std::unique_ptr<SimGameTreeItem>> items;
  // Scripted answers by (id, type); a lookup without one searches the items.
  std::map<std::pair<std::uint32_t, std::uint16_t>, FindAnswer> answers;
};

// Adds an item to the host's tree; it lives as long as the host. The recorder names it
// "Item<id>:<type>".
SimGameTreeItem& AddTreeItem(Host& host, std::uint32_t id, std::uint16_t type, std::u16string name,
                             std::string config);
// The first item of that id and type, or null.
SimGameTreeItem* FindTreeItem(Host& host, std::uint32_t id, std::uint16_t type);
// FindItem of (id, type) answers `answer` from now on.
void AnswerFindItem(Host& host, std::uint32_t id, std::uint16_t type, FindAnswer answer);

class SimGameTree final : public HostObjectOf<durvex::host::GameTree> {
 public:
  explicit SimGameTree(Host& host) : host_(host) {}
  int FindItem(std::uint32_t id, std::uint16_t type, durvex::host::GameTreeItem** item) override;

 private:
  Host& host_;
};

}  // namespace hostsim
