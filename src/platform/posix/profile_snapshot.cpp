// POSIX backend: the profile snapshot and its index.
#include "platform/posix/profile_snapshot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "platform/posix/native_path.h"
#include "platform/posix/profile_line_starts.h"
#include "platform/posix/profile_scan.h"

namespace durvex::platform::posix {
namespace {

using profile::Text;
using Entry = ProfileIndex::Entry;

std::uint32_t Mix(std::uint32_t hash) {
  hash ^= hash >> 16;
  hash *= 0x85EBCA6Bu;
  hash ^= hash >> 13;
  return hash;
}

// Headers and keys share the table; their hashes differ.
std::uint32_t HeaderHash(std::uint32_t nameHash) {
  return Mix(nameHash ^ 0x9E3779B9u);
}
std::uint32_t KeyHash(std::uint32_t nameHash, std::uint32_t section) {
  return Mix(nameHash ^ (section * 0xC2B2AE35u));
}

template <class Unit>
Text<Unit> NameOf(Text<Unit> text, const Entry& entry) {
  return text.substr(entry.name, entry.nameLength);
}

// Probe steps that filling the table may take for each name put in, on top of a few to begin
// with.
constexpr std::size_t kProbesPerLine = 32;
constexpr std::size_t kFirstProbes = 4096;

}  // namespace

std::uint64_t ProcessHashKey() {
  // Made once, from what differs between processes: the time, where the module was loaded
  // and, where the system has one, its random source.
  static const std::uint64_t key = [] {
    std::uint64_t seed = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed ^= reinterpret_cast<std::uintptr_t>(&seed) * 0x9E3779B97F4A7C15u;
    seed ^= reinterpret_cast<std::uintptr_t>(&ProcessHashKey) << 17;
    try {
      std::random_device random;
      seed ^= std::uint64_t{random()} << 32 | random();
    } catch (...) {
      // No random source: the time and the addresses alone.
    }
    return profile::HashStep(profile::HashStep(seed, 0x243F6A8885A308D3u), seed);
  }();
  return key;
}

template <class Matches>
ProfileIndex::Slot& ProfileIndex::Seek(std::uint32_t hash, Matches matches) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    ++probes_;
    // The table is never full, so the probe ends. The slot's hash spares most visits to the
    // entries.
    Slot& slot = slots_[i];
    if (slot.entry == 0 || (slot.hash == hash && matches(entries_[slot.entry - 1]))) return slot;
  }
}

template <class Matches>
std::uint32_t ProfileIndex::Look(std::uint32_t hash, Matches matches) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0 || (slot.hash == hash && matches(entries_[slot.entry - 1])))
      return slot.entry;
  }
}

bool ProfileIndex::Add(Slot& slot, std::uint32_t hash, const Entry& entry) const {
  // Names that share hashes beyond the budget would make the table quadratic: the reads scan
  // instead.
  budget_ += kProbesPerLine;
  if (probes_ > budget_) {
    GiveUp();
    return false;
  }
  entries_.push_back(entry);
  slot = {static_cast<std::uint32_t>(entries_.size()), hash};
  if (entries_.size() * 4 > slots_.size() * 3) Grow();
  return true;
}

void ProfileIndex::Grow() const {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  // Every entry again in the larger table, by its hash.
  for (const Slot& slot : old) {
    if (slot.entry != 0) Seek(slot.hash, [](const Entry&) { return false; }) = slot;
  }
}

void ProfileIndex::GiveUp() const {
  std::vector<Slot>().swap(slots_);
  std::vector<Entry>().swap(entries_);
  std::vector<Passes>().swap(passes_);
}

namespace {

// Names are compared with ASCII letters folded, so a name's first unit, folded, tells the
// bucket of lines it may stand in: 0 for the empty name (a line that begins with '=' or a
// NUL), 128 for every unit past 0x7F (the folding changes none of them, and in UTF-8 they
// begin with a byte past 0x7F), else the folded unit.
constexpr std::uint32_t kEmptyName = 0, kBeyondAscii = 128;
std::uint32_t BucketOf(char16_t first) {
  if (first == 0 || first == u'=') return kEmptyName;
  if (first >= 0x80) return kBeyondAscii;
  return support::FoldAscii(first);
}
std::uint32_t BucketOf(std::u16string_view key) {
  return key.empty() ? kEmptyName : BucketOf(key.front());
}

// The first units of the lines of a bucket.
profile::FirstUnits FirstUnitsOf(std::uint32_t bucket) {
  if (bucket == kEmptyName) return {u'=', 0, false};
  if (bucket == kBeyondAscii) return {0x80, 0x80, true};
  const auto unit = static_cast<char16_t>(bucket);
  if (unit >= u'a' && unit <= u'z') return {unit, static_cast<char16_t>(unit - 0x20), false};
  return {unit, unit, false};
}

// Room for the first headers; the table grows as names come.
constexpr std::size_t kFirstSlots = 16;

}  // namespace

void ProfileIndex::Build(const ProfileText& text, std::uint64_t hashKey) {
  text_ = text;
  hashKey_ = hashKey;
  probes_ = 0;
  budget_ = kFirstProbes;
  lastSection_.length = 0;
  // A room kept from a far larger file goes back first.
  const std::size_t units = text.Visit([](auto all) { return all.size(); });
  if (entries_.capacity() > units / 4 + 64) std::vector<Entry>().swap(entries_);
  if (slots_.capacity() > units / 2 + 2 * kFirstSlots) std::vector<Slot>().swap(slots_);
  entries_.clear();
  passes_.clear();
  slots_.assign(kFirstSlots, Slot{});
  text.Visit([&](auto all) { IndexHeaders(all); });
}

template <class Unit>
void ProfileIndex::IndexHeaders(Text<Unit> text) {
  const Unit* const end = text.data() + text.size();
  const auto offsetOf = [&](const Unit* at) { return static_cast<std::uint32_t>(at - text.data()); };
  std::size_t open = entries_.size();  // the section whose lines run to the next header; none
  profile::VisitLinesStartingWith(text.data(), end, {u'[', u'[', false}, [&](const Unit* at) {
    const Unit* lineEnd = profile::FindLineEnd(at, end);
    const auto header =
        profile::HeaderName(profile::Trim(Text<Unit>(at, static_cast<std::size_t>(lineEnd - at))));
    if (!header) return true;
    if (open < entries_.size()) entries_[open].valueLength = offsetOf(at);
    open = entries_.size();
    const std::uint32_t hash = HeaderHash(profile::NameHash(*header, hashKey_));
    Slot& slot = Seek(hash, [&](const Entry& e) {
      return e.section == kHeader && profile::SameName(NameOf(text, e), *header);
    });
    // Only the first section of a name is searched: a later one takes no keys.
    if (slot.entry != 0) return true;
    const Entry entry{offsetOf(header->data()), static_cast<std::uint32_t>(header->size()), kHeader,
                      offsetOf(lineEnd), offsetOf(end)};
    if (!Add(slot, hash, entry)) return false;
    passes_.push_back({});
    open = entries_.size() - 1;
    return true;
  });
  if (entries_.capacity() > entries_.size() + entries_.size() / 4 + 16) entries_.shrink_to_fit();
}

template <class Unit>
void ProfileIndex::IndexKeys(Text<Unit> text, std::uint32_t section, std::uint32_t bucket) const {
  passes_[section][bucket / 64] |= std::uint64_t{1} << (bucket % 64);
  const Unit* const end = text.data() + text.size();
  const auto offsetOf = [&](Text<Unit> part) {
    return static_cast<std::uint32_t>(part.data() - text.data());
  };
  const Unit* const from = text.data() + entries_[section].value;
  const Unit* const stop = text.data() + entries_[section].valueLength;
  profile::VisitLinesStartingWith(from, stop, FirstUnitsOf(bucket), [&](const Unit* at) {
    const profile::KeyLine<Unit> line = profile::KeyLineAt(at, end);
    const std::uint32_t hash = KeyHash(profile::NameHash(line.name, hashKey_), section);
    Slot& slot = Seek(hash, [&](const Entry& e) {
      return e.section == section && profile::SameName(NameOf(text, e), line.name);
    });
    // The first line of a key wins, with or without a value.
    if (slot.entry != 0) return true;
    const Entry entry{offsetOf(line.name), static_cast<std::uint32_t>(line.name.size()), section,
                      line.value ? offsetOf(*line.value) : kNoValue,
                      line.value ? static_cast<std::uint32_t>(line.value->size()) : 0};
    return Add(slot, hash, entry);
  });
  if (entries_.capacity() > entries_.size() + entries_.size() / 4 + 16) entries_.shrink_to_fit();
}

template <class Unit>
std::optional<Text<Unit>> ProfileIndex::Find(Text<Unit> text, const char16_t* sectionName,
                                             const char16_t* keyName) const {
  if (sectionName == nullptr || keyName == nullptr) return std::nullopt;
  const std::u16string_view section = profile::LookedUp(sectionName);
  const std::u16string_view key = profile::LookedUp(keyName);
  if (slots_.empty()) return profile::FindValue(text, section, key);
  const std::uint32_t header = HeaderOf(text, section);
  if (header == 0) return std::nullopt;
  const std::uint32_t bucket = BucketOf(key);
  if ((passes_[header - 1][bucket / 64] >> (bucket % 64) & 1) == 0) {
    IndexKeys(text, header - 1, bucket);
    if (slots_.empty()) return profile::FindValue(text, section, key);
  }
  const std::uint32_t keyHash = KeyHash(profile::NameHash(key, hashKey_), header - 1);
  const std::uint32_t found = Look(keyHash, [&](const Entry& e) {
    return e.section == header - 1 && profile::NameIs(NameOf(text, e), key);
  });
  if (found == 0) return std::nullopt;
  const Entry& entry = entries_[found - 1];
  if (entry.value == kNoValue) return std::nullopt;
  return text.substr(entry.value, entry.valueLength);
}

template <class Unit>
std::uint32_t ProfileIndex::HeaderOf(Text<Unit> text, std::u16string_view section) const {
  // An operation reads its keys from one section: the last one is remembered, by its text.
  if (lastSection_.length != 0 && section.size() == lastSection_.length - 1 &&
      std::equal(section.begin(), section.end(), lastSection_.name)) {
    return lastSection_.header;
  }
  const std::uint32_t hash = HeaderHash(profile::NameHash(section, hashKey_));
  const std::uint32_t header = Look(hash, [&](const Entry& e) {
    return e.section == kHeader && profile::NameIs(NameOf(text, e), section);
  });
  if (section.size() < std::size(lastSection_.name)) {
    std::copy(section.begin(), section.end(), lastSection_.name);
    lastSection_.length = static_cast<std::uint32_t>(section.size() + 1);
    lastSection_.header = header;
  }
  return header;
}

std::uint32_t ProfileIndex::String(const char16_t* section, const char16_t* key,
                                   const char16_t* defaultValue, char16_t* out,
                                   std::uint32_t capacity) const {
  if (out == nullptr || capacity == 0) return 0;
  return text_.Visit([&](auto units) {
    return profile::StringOf(Find(units, section, key), defaultValue, out, capacity);
  });
}

std::uint32_t ProfileIndex::Int(const char16_t* section, const char16_t* key,
                                int defaultValue) const {
  return text_.Visit(
      [&](auto units) { return profile::IntegerOf(Find(units, section, key), defaultValue); });
}

namespace {

// The last snapshot given back, for the next one to reuse its room; taken by one at a time.
// No thread_local: a module that the host unloads leaves no thread storage behind, and the
// snapshot kept goes with the module.
class Spare {
 public:
  ~Spare() { delete kept_.exchange(nullptr); }
  ProfileSnapshot* Take() { return kept_.exchange(nullptr); }
  std::size_t heldBytes() {
    ProfileSnapshot* kept = Take();
    const std::size_t held = kept == nullptr ? 0 : kept->heldBytes();
    if (kept != nullptr && !Keep(kept)) delete kept;
    return held;
  }
  // False when one is kept already.
  bool Keep(ProfileSnapshot* snapshot) {
    ProfileSnapshot* none = nullptr;
    return kept_.compare_exchange_strong(none, snapshot);
  }

 private:
  std::atomic<ProfileSnapshot*> kept_{nullptr};
};

Spare& SpareSnapshot() {
  static Spare spare;
  return spare;
}

}  // namespace

ProfileSnapshot* OpenProfileSnapshot(const char16_t* path) {
  try {
    std::unique_ptr<ProfileSnapshot> snapshot(SpareSnapshot().Take());
    if (snapshot == nullptr) snapshot = std::make_unique<ProfileSnapshot>();
    if (path == nullptr || !ReadFileInto(NativePath(path), snapshot->file)) snapshot->file.Clear();
    snapshot->index.Build(ResolveText(snapshot->file));
    return snapshot.release();
  } catch (...) {
    // Out of memory: the reads answer as for a missing file.
    return nullptr;
  }
}

std::uint32_t ReadSnapshotString(const ProfileSnapshot* snapshot, const char16_t* section,
                                 const char16_t* key, const char16_t* defaultValue, char16_t* out,
                                 std::uint32_t capacity) {
  if (snapshot != nullptr) return snapshot->index.String(section, key, defaultValue, out, capacity);
  return ProfileString(ProfileText{}, section, key, defaultValue, out, capacity);
}

std::uint32_t ReadSnapshotInt(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, int defaultValue) {
  if (snapshot != nullptr) return snapshot->index.Int(section, key, defaultValue);
  return static_cast<std::uint32_t>(defaultValue);
}

void CloseProfileSnapshot(ProfileSnapshot* snapshot) {
  if (snapshot == nullptr) return;
  // Only a small snapshot waits for the next one: a larger one's memory goes back.
  if (snapshot->heldBytes() + KeptReadBytes() > kKeptProfileBytes ||
      !SpareSnapshot().Keep(snapshot)) {
    delete snapshot;
  }
}

std::size_t KeptSnapshotBytes() {
  return SpareSnapshot().heldBytes();
}

}  // namespace durvex::platform::posix
