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

// Probe steps that building an index may take per line, on top of a few to begin with: names
// that share hashes beyond that would make the build quadratic, and the reads scan instead.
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
ProfileIndex::Slot& ProfileIndex::Seek(std::uint32_t hash, Matches matches) {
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
std::uint32_t ProfileIndex::Seek(std::uint32_t hash, Matches matches) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.entry == 0 || (slot.hash == hash && matches(entries_[slot.entry - 1])))
      return slot.entry;
  }
}

namespace {

// The lines of a text, guessed from the line feeds of four samples spread over it (a text of
// other line ends is guessed short, and the room grows).
template <class Unit>
std::size_t GuessLines(Text<Unit> text) {
  constexpr std::size_t kSample = 512;
  if (text.size() <= 4 * kSample) return text.size() / 24 + 8;
  std::size_t feeds = 0;
  for (std::size_t n = 0; n < 4; ++n) {
    const Text<Unit> sample = text.substr((text.size() - kSample) * n / 3, kSample);
    if constexpr (sizeof(Unit) == 1) {
      for (const char *at = sample.data(), *end = at + sample.size();; ++at, ++feeds) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
      }
    } else {
      feeds += static_cast<std::size_t>(std::count(sample.begin(), sample.end(), u'\n'));
    }
  }
  return feeds * (text.size() / kSample) / 4 + 16;
}

}  // namespace

void ProfileIndex::Build(const ProfileText& text, std::uint64_t hashKey) {
  text_ = text;
  hashKey_ = hashKey;
  probes_ = 0;
  lastSection_.length = 0;
  entries_.clear();
  slots_.clear();
  text.Visit([&](auto units) { BuildFrom(units); });
}

template <class Unit>
void ProfileIndex::BuildFrom(Text<Unit> text) {
  // The room is guessed from samples of the text and grows as lines come; a room far larger
  // than the entries made goes back at the end.
  std::size_t room = GuessLines(text);
  Reserve(room);

  auto offsetOf = [&](Text<Unit> part) {
    return static_cast<std::uint32_t>(part.data() - text.data());
  };
  // A new entry in `slot`.
  auto add = [&](Slot& slot, std::uint32_t hash, Text<Unit> name, std::uint32_t section,
                 const std::optional<Text<Unit>>& value) {
    entries_.push_back({offsetOf(name), static_cast<std::uint32_t>(name.size()), section,
                        value ? offsetOf(*value) : kNoValue,
                        value ? static_cast<std::uint32_t>(value->size()) : 0});
    slot = {static_cast<std::uint32_t>(entries_.size()), hash};
    if (entries_.size() < room) return;
    room *= 2;
    Reserve(room);
  };

  profile::KeyLines<Unit> reader(text);
  Text<Unit> line;
  std::uint32_t section = kHeader;  // the entry of the section whose keys are read; kHeader: none
  std::size_t probeBudget = kFirstProbes;
  while (reader.Next(line)) {
    probeBudget += kProbesPerLine;
    if (probes_ > probeBudget) {
      GiveUp();
      return;
    }
    if (const auto header = profile::HeaderName(line)) {
      const std::uint32_t hash = HeaderHash(profile::NameHash(*header, hashKey_));
      Slot& slot = Seek(hash, [&](const Entry& e) {
        return e.section == kHeader && profile::SameName(NameOf(text, e), *header);
      });
      // Only the first section of a name is searched: a later one takes no keys.
      if (slot.entry != 0) {
        section = kHeader;
        continue;
      }
      add(slot, hash, *header, kHeader, std::nullopt);
      section = static_cast<std::uint32_t>(entries_.size() - 1);
      continue;
    }
    if (section == kHeader) continue;
    const profile::KeyLine<Unit> entry = reader.Split();
    const std::uint32_t hash = KeyHash(profile::NameHash(entry.name, hashKey_), section);
    Slot& slot = Seek(hash, [&](const Entry& e) {
      return e.section == section && profile::SameName(NameOf(text, e), entry.name);
    });
    // The first line of a key wins, with or without a value.
    if (slot.entry == 0) add(slot, hash, entry.name, section, entry.value);
  }
  if (entries_.capacity() > entries_.size() + entries_.size() / 4 + 16) entries_.shrink_to_fit();
}

void ProfileIndex::Reserve(std::size_t entries) {
  std::size_t size = 16;
  while (size * 3 < entries * 4)
    size *= 2;
  if (entries_.empty()) {
    // A room kept from a far larger file goes back first.
    if (entries_.capacity() > 2 * entries) std::vector<Entry>().swap(entries_);
    if (slots_.capacity() > 2 * size) std::vector<Slot>().swap(slots_);
  }
  entries_.reserve(entries);
  if (slots_.empty()) {
    // A new table: the room kept from the last one serves.
    slots_.assign(size, Slot{});
  } else if (size != slots_.size()) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    // Every entry again in the larger table, by its hash.
    for (const Slot& slot : old) {
      if (slot.entry != 0) Seek(slot.hash, [](const Entry&) { return false; }) = slot;
    }
  }
}

void ProfileIndex::GiveUp() {
  std::vector<Slot>().swap(slots_);
  std::vector<Entry>().swap(entries_);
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
  const std::uint32_t keyHash = KeyHash(profile::NameHash(key, hashKey_), header - 1);
  const std::uint32_t found = Seek(keyHash, [&](const Entry& e) {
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
  const std::uint32_t header = Seek(hash, [&](const Entry& e) {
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
