/*
 * Keeps the books in maps keyed by address. An object moves from the live map to a list of retired
 * ones when it is given back, while a block's entry stays in place and loses only its bytes.
 * Misuses are collected as text instead of stopping the run, and leaks are worked out from
 * whatever is still live when the problems are asked for at the end.
 */
#include "hostsim/core/accounting.h"

#include <algorithm>
#include <iterator>

#include "hostsim/core/recorder.h"

namespace hostsim {

Accounting::~Accounting() {
  // One at a time, so that an object whose destructor gives back another finds the map whole.
  while (!objects_.empty())
    objects_.erase(objects_.begin());
  // Comes after the loop because a destructor run there may call GiveBack, which adds to this
  // list.
  retired_.clear();
}

void* Accounting::Keep(std::unique_ptr<HostObject> object, const std::string& name,
                       const void* owner, std::string factory, const void* maker) {
  void* interface = object->Interface();
  // An address kept again is live, so its earlier give-back must no longer count against it.
  givenBack_.erase(interface);
  objects_[interface] =
      Entry{std::move(object), name, recorder_.Name(owner, "owner"), std::move(factory), maker};
  recorder_.Name(interface, name);
  return interface;
}

void Accounting::GiveBack(const void* object, const std::string& factory, const void* giver) {
  auto found = objects_.find(object);
  if (found == objects_.end()) {
    auto earlier = givenBack_.find(object);
    problems_.push_back(earlier != givenBack_.end()
                            ? "double give-back of " + earlier->second
                            : "give-back of unknown object " + recorder_.Name(object));
    return;
  }
  // A wrong factory or giver is only noted: the object is still ended below, so it is not reported
  // as a leak too.
  if (found->second.factory != factory) {
    problems_.push_back(recorder_.Name(object) + " made by " + found->second.factory +
                        " given back to " + factory);
  } else if (found->second.maker != giver) {
    problems_.push_back(recorder_.Name(object) + " made by one " + factory +
                        " given back to another");
  }
  // Taken out of the entry first, since erasing the entry would otherwise destroy the object.
  std::unique_ptr<HostObject> retired = std::move(found->second.object);
  objects_.erase(found);
  // The name is stored before the recorder forgets the object, for later reports of a double
  // give-back or a late use.
  givenBack_[object] = recorder_.Name(object);
  recorder_.Forget(object);
  // Called once the maps are up to date, so a call back into the accounting sees this object as
  // given back.
  retired->GivenBack();
  retired_.push_back(std::move(retired));
}

void Accounting::Used(const void* object, const std::string& operation) {
  auto earlier = givenBack_.find(object);
  if (earlier != givenBack_.end() && !objects_.contains(object)) {
    problems_.push_back(operation + " on " + earlier->second + " after its give-back");
  }
}

HostObject* Accounting::Find(const void* object) const {
  auto found = objects_.find(object);
  return found == objects_.end() ? nullptr : found->second.object.get();
}

void* Accounting::NewBlock(const std::string& owner, std::size_t bytes) {
  // A request for 0 bytes allocates 1, but the entry records 0, so BlockSize answers 0 for that
  // live block.
  auto storage = std::make_unique<unsigned char[]>(bytes == 0 ? 1 : bytes);
  void* block = storage.get();
  Block entry{std::move(storage), bytes, owner};
  if (auto ended = blocks_.find(block); ended != blocks_.end()) {
    ended->second = std::move(entry);  // the address of a block that ended
  } else if (!spareBlocks_.empty()) {
    // A spare map node is given the new address as its key and goes back in without allocating
    // another node.
    Blocks::node_type node = std::move(spareBlocks_.back());
    spareBlocks_.pop_back();
    node.key() = block;
    node.mapped() = std::move(entry);
    blocks_.insert(std::move(node));
  } else {
    blocks_.emplace(block, std::move(entry));
  }
  ++liveBlocks_;
  return block;
}

void Accounting::FreeBlock(const void* block) {
  auto found = blocks_.find(block);
  if (found == blocks_.end() || found->second.bytes == nullptr) {
    problems_.push_back(found != blocks_.end() ? "double free of a block"
                                               : "free of a foreign block");
    return;
  }
  End(found->second);
  recorder_.Forget(block);
}

void Accounting::TakeOverBlock(const void* block) {
  auto found = blocks_.find(block);
  if (found == blocks_.end() || found->second.bytes == nullptr) {
    problems_.push_back("take-over of a foreign block");
    return;
  }
  End(found->second);
  recorder_.Forget(block);
}

// Shared by freeing and taking over; callers must have checked that the bytes are still there, or
// the live count would drop twice.
void Accounting::End(Block& block) {
  block.bytes.reset();
  --liveBlocks_;
}

bool Accounting::IsLiveBlock(const void* block) const {
  auto found = blocks_.find(block);
  return found != blocks_.end() && found->second.bytes != nullptr;
}

std::size_t Accounting::BlockSize(const void* block) const {
  auto found = blocks_.find(block);
  return found == blocks_.end() || found->second.bytes == nullptr ? 0 : found->second.size;
}

void Accounting::ForgetEnded() {
  for (auto entry = blocks_.begin(); entry != blocks_.end();) {
    // Taken before the extraction, which invalidates the iterator to the extracted entry.
    auto next = std::next(entry);
    if (entry->second.bytes == nullptr) spareBlocks_.push_back(blocks_.extract(entry));
    entry = next;
  }
  // The retired objects themselves stay, so their addresses are still not reused.
  givenBack_.clear();
}

std::size_t Accounting::LiveObjects(const std::string& name) const {
  std::size_t n = 0;
  for (const auto& [interface, entry] : objects_)
    n += entry.name == name ? 1 : 0;
  return n;
}

std::vector<std::string> Accounting::Problems(bool atEnd) const {
  std::vector<std::string> out = problems_;
  if (!atEnd) return out;
  for (const auto& [interface, entry] : objects_) {
    out.push_back("leaked " + recorder_.Name(interface) + " made by " + entry.factory + " for " +
                  entry.owner);
  }
  // Sorted as text, not by size: a leak of 100 bytes comes before one of 16.
  std::vector<std::string> leakedBlocks;
  for (const auto& [block, entry] : blocks_) {
    if (entry.bytes == nullptr) continue;
    leakedBlocks.push_back("leaked block of " + std::to_string(entry.size) + " bytes for " +
                           entry.owner);
  }
  // In the same order every run, whatever the blocks' addresses.
  std::sort(leakedBlocks.begin(), leakedBlocks.end());
  out.insert(out.end(), leakedBlocks.begin(), leakedBlocks.end());
  return out;
}

}  // namespace hostsim
