// The stand-in host's accounting: live host objects and memory blocks per owner, and every
// misuse of them that a real host would punish: a give-back that was wrong (unknown, double,
// or to another factory than the one that made it), a use of an object after its give-back,
// and what an object itself notes (a file store written without a successful Open).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostsim/core/host_object.h"

namespace hostsim {

class Recorder;

class Accounting {
 public:
  explicit Accounting(Recorder& recorder) : recorder_(recorder) {}
  ~Accounting();

  // Keeps `object`, made by the factory `maker` (named `factory`) for `owner`; returns its
  // interface.
  void* Keep(std::unique_ptr<HostObject> object, const std::string& name, const void* owner,
             std::string factory, const void* maker);
  // Ends the object behind `object`, given back to the factory `giver` (named `factory`);
  // notes a wrong give-back. Its memory stays until the accounting ends.
  void GiveBack(const void* object, const std::string& factory, const void* giver);
  // An object is used (`operation`, "FileStore.Write"): noted when it was given back already.
  void Used(const void* object, const std::string& operation);
  // A misuse that an object saw itself.
  void NoteMisuse(std::string what) { problems_.push_back(std::move(what)); }
  // The kept object behind an interface pointer, or null.
  HostObject* Find(const void* object) const;

  // A block for the owner of that name.
  void* NewBlock(const std::string& owner, std::size_t bytes);
  // Frees a block given back by the module; notes a wrong one.
  void FreeBlock(const void* block);
  // A block that a host service took over from the module and frees itself.
  void TakeOverBlock(const void* block);
  bool IsLiveBlock(const void* block) const;
  std::size_t BlockSize(const void* block) const;

  std::size_t LiveObjects() const { return objects_.size(); }
  std::size_t LiveBlocks() const { return liveBlocks_; }
  // Live objects of that name ("FileStore").
  std::size_t LiveObjects(const std::string& name) const;

  // Forgets the blocks freed and the objects given back so far, as a new run would begin with
  // none, for a host that plays one run after another (a benchmark's): a later double free or
  // give-back of one of them is then reported as of a foreign block or an unknown object.
  void ForgetEnded();

  // Wrong give-backs so far, and, with `atEnd`, everything still live as a leak.
  std::vector<std::string> Problems(bool atEnd) const;

 private:
  struct Entry {
    std::unique_ptr<HostObject> object;
    std::string name;
    std::string owner;
    std::string factory;
    const void* maker;
  };
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;  // null once freed or taken over
    std::size_t size;
    std::string owner;
  };
  using Blocks = std::unordered_map<const void*, Block>;

  // A live block freed or taken over.
  void End(Block& block);

  Recorder& recorder_;
  std::map<const void*, Entry> objects_;
  // Blocks come and go by the hundred in one operation: hashed, so that each costs the same
  // however many came before. A freed block keeps its entry, without its bytes, until the
  // address is taken again or the ended ones are forgotten, so that a second free is told from
  // a foreign one; the entries forgotten are kept for the blocks to come, which then cost the
  // host one allocation each, their bytes.
  Blocks blocks_;
  std::size_t liveBlocks_ = 0;
  std::vector<Blocks::node_type> spareBlocks_;
  std::map<const void*, std::string> givenBack_;  // with the names they had
  // The objects given back, ended but kept, so that no later object takes their address.
  std::vector<std::unique_ptr<HostObject>> retired_;
  std::vector<std::string> problems_;
};

}  // namespace hostsim
