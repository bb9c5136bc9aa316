/*
 * Provides the game tree's items and its lookup. Items and scripted answers live in the host's
 * GameTreeState, where AddTreeItem and AnswerFindItem put them. FindItem gets its result from
 * Answer, which tries a fault, then a scripted answer, then a search of the items. The item
 * getters record each call and hand out pointers into the item's own strings.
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
  // Points into the item's own string: it is valid until `name` changes or the item is destroyed.
  return name.c_str();
}

std::uint16_t SimGameTreeItem::GetType() {
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Name(this) + ".GetType() -> " + std::to_string(type));
  return type;
}

// An item without config gives null and size 0, whereas one with an empty config gives a non-null
// pointer and size 0, so a caller can tell the two apart.
const unsigned char* SimGameTreeItem::GetConfigData() {
  Recorder& recorder = host_.recorder();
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
  // Done before the move below, which leaves `item` null. Id 7 of type 2 is named "Item7:2".
  host.recorder().SetName(static_cast<durvex::host::GameTreeItem*>(item.get()),
                          "Item" + std::to_string(id) + ":" + std::to_string(type));
  // The state owns the item through a pointer, so the returned reference stays good when more
  // items are added.
  return *host.state<GameTreeState>().items.emplace_back(std::move(item));
}

SimGameTreeItem* FindTreeItem(Host& host, std::uint32_t id, std::uint16_t type) {
  // Both id and type must match; AddTreeItem does not refuse duplicates, and the first one added
  // wins.
  for (const auto& item : host.state<GameTreeState>().items) {
    if (item->id == id && item->type == type) return item.get();
  }
  return nullptr;
}

void AnswerFindItem(Host& host, std::uint32_t id, std::uint16_t type, FindAnswer answer) {
  // A second script for the same id and type replaces the first.
  host.state<GameTreeState>().answers[{id, type}] = answer;
}

namespace {

// The tree's answer: scripted, else found by search; a failed call finds nothing.
FindAnswer Answer(Host& host, std::uint32_t id, std::uint16_t type) {
  // Comes first so that a scripted lookup also reaches the fault countdown.
  if (host.faults().Countdown("GameTree.FindItem")) return {};
  const auto& answers = host.state<GameTreeState>().answers;
  // A script outranks the items: with 7:2 in the tree but scripted as not found, FindItem answers
  // 0.
  if (auto scripted = answers.find({id, type}); scripted != answers.end()) return scripted->second;
  SimGameTreeItem* found = FindTreeItem(host, id, type);
  return found != nullptr ? FindAnswer{FindAnswer::Kind::kItem, found} : FindAnswer{};
}

}  // namespace

int SimGameTree::FindItem(std::uint32_t id, std::uint16_t type, durvex::host::GameTreeItem** item) {
  const FindAnswer answer = Answer(host_, id, type);
  // `*item` is written only when there is an item. For kNoItem the call answers 1 and leaves the
  // caller's pointer as it was, so a result of 1 alone does not prove that an item was given.
  if (answer.kind == FindAnswer::Kind::kItem && item != nullptr) *item = answer.item;
  Recorder& recorder = host_.recorder();
  std::string shown = "0";
  if (answer.kind == FindAnswer::Kind::kNoItem) shown = "1 no item";
  if (answer.kind == FindAnswer::Kind::kItem) shown = "1 " + recorder.Name(answer.item);
  recorder.Record(recorder.Call("GameTree.FindItem", id, type) + " -> " + shown);
  return answer.kind == FindAnswer::Kind::kNotFound ? 0 : 1;
}

static Registration registration([] {
  RegisterGlobalService(durvex::host::kGameTreeService, "GameTree",
                        [](Host& host) { return std::make_unique<SimGameTree>(host); });
});

}  // namespace hostsim
