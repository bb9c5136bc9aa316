/*
 * Holds the game tree's items and answers lookups by id and type. AddTreeItem puts an item in the
 * host's GameTreeState, which owns it; FindItem searches there through FindTreeItem and hands out
 * a bare pointer. The getters for name and config return pointers into the item's own strings, so
 * these last only while the item lives and the string is not changed.
 */
#include "hostsim/gametree/game_tree.h"

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"

namespace hostsim {

SimGameTreeItem::SimGameTreeItem(Host& host, std::uint32_t item_id, std::uint16_t item_type,
                                 std::u16string item_name, std::string item_config)
    : id(item_id),
      type(item_type),
      name(std::move(item_name)),
      config(std::move(item_config)),
      host_(host) {}

std::uint32_t SimGameTreeItem::GetId() {
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Name(this) + ".GetId() -> " + std::to_string(id));
  return id;
}

const char16_t* SimGameTreeItem::GetName() {
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Name(this) + ".GetName() -> " + recorder.Show(name));
  return name.c_str();
}

std::uint16_t SimGameTreeItem::GetType() {
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Name(this) + ".GetType() -> " + std::to_string(type));
  return type;
}

const unsigned char* SimGameTreeItem::GetConfigData() {
  Recorder& recorder = host_.recorder();
  // Null stands for no config at all: with hasConfig set and an empty string, the pointer is not
  // null but the size is 0.
  const unsigned char* data =
      hasConfig ? reinterpret_cast<const unsigned char*>(config.data()) : nullptr;
  recorder.Record(recorder.Name(this) + ".GetConfigData() -> " + (data ? "data" : "null"));
  return data;
}

std::uint32_t SimGameTreeItem::GetConfigSize() {
  const auto size = hasConfig ? static_cast<std::uint32_t>(config.size()) : 0u;
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Name(this) + ".GetConfigSize() -> " + std::to_string(size));
  return size;
}

SimGameTreeItem& AddTreeItem(Host& host, std::uint32_t id, std::uint16_t type, std::u16string name,
                             std::string config) {
  auto item = std::make_unique<SimGameTreeItem>(host, id, type, std::move(name), std::move(config));
  // Items are told apart by id and type together, so id 7 with type 2 is named Item7:2.
  host.recorder().SetName(static_cast<durvex::host::GameTreeItem*>(item.get()),
                          "Item" + std::to_string(id) + ":" + std::to_string(type));
  // The reference is to the heap object, so it stays valid when items grows.
  return *host.state<GameTreeState>().items.emplace_back(std::move(item));
}

SimGameTreeItem* FindTreeItem(Host& host, std::uint32_t id, std::uint16_t type) {
  for (const auto& item : host.state<GameTreeState>().items) {
    // The first match wins, so a later item with the same id and type is not found.
    if (item->id == id && item->type == type) return item.get();
  }
  return nullptr;
}

int SimGameTree::FindItem(std::uint32_t id, std::uint16_t type, durvex::host::GameTreeItem** item) {
  SimGameTreeItem* found = FindTreeItem(host_, id, type);
  // On a miss *item keeps the caller's value, and a caller that passes a null item still gets the
  // 1 or 0.
  if (found != nullptr && item != nullptr) *item = found;
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Call("GameTree.FindItem", id, type) + " -> " +
                  (found != nullptr ? "1 " + recorder.Name(found) : std::string("0")));
  return found != nullptr ? 1 : 0;
}

static Registration registration([] {
  RegisterGlobalService(durvex::host::kGameTreeService, "GameTree",
                        [](Host& host) { return std::make_unique<SimGameTree>(host); });
});

}  // namespace hostsim
