// POSIX backend: the profile snapshot and its index.
#include "platform/posix/profile_snapshot.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Probe steps that filling the table may take for each line looked at, on top of a few to
// begin with.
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
__attribute__((always_inline)) inline ProfileIndex::Slot& ProfileIndex::Seek(
    std::uint32_t hash, Matches matches) const {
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

__attribute__((always_inline)) inline bool ProfileIndex::Spent() const {
  // Names that share hashes beyond the budget would make the table quadratic: the reads scan
  // instead.
  if (probes_ <= budget_) [[likely]]
    return false;
  GiveUp();
  return true;
}

// In line: a call for each line would cost a part of the line's own work.
__attribute__((always_inline)) inline void ProfileIndex::Add(Slot& slot, std::uint32_t hash,
                                                             const Entry& entry) const {
  entries_.push_back(entry);
  slot = {static_cast<std::uint32_t>(entries_.size()), hash};
  if (entries_.size() * 4 > slots_.size() * 3) Grow(2 * entries_.size());
}

void ProfileIndex::Grow(std::size_t entries) const {
  std::size_t size = slots_.size();
  while (size * 3 < entries * 4)
    size *= 2;
  if (size == slots_.size()) return;
  entries_.reserve(entries);
  std::vector<Slot> old(size);
  old.swap(slots_);
  // Every entry again in the larger table, by its hash.
  for (const Slot& slot : old) {
    if (slot.entry != 0) Seek(slot.hash, [](const Entry&) { return false; }) = slot;
  }
}

void ProfileIndex::GiveUp() const {
  std::vector<Slot>().swap(slots_);
  std::vector<Entry>().swap(entries_);
  std::vector<Section>().swap(sections_);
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
template <class Unit>
std::uint32_t BucketOfLine(Text<Unit> line) {
  return BucketOf(static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(line.front())));
}

// The first units of the lines of a bucket.
profile::FirstUnits FirstUnitsOf(std::uint32_t bucket) {
  if (bucket == kEmptyName) return {u'=', 0, false};
  if (bucket == kBeyondAscii) return {0x80, 0x80, true};
  const auto unit = static_cast<char16_t>(bucket);
  if (unit >= u'a' && unit <= u'z') return {unit, static_cast<char16_t>(unit - 0x20), false};
  return {unit, unit, false};
}

// Lines this long on average, or longer, are put in the table line by line, all of them at
// once: a pass over their bytes for each bucket would cost more than splitting them. A file
// of shorter lines from its top (beyond a few at its start) has its keys put in as reads ask.
constexpr std::size_t kLongLine = 64;
constexpr std::size_t kShortLinesFrom = 256;
constexpr std::size_t kLinesLookedAt = 16;
// The buckets of a section passed over one by one before the rest are put in at once.
constexpr std::uint32_t kBucketPasses = 8;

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

template <class Unit, class KeyLine>
__attribute__((always_inline)) inline bool ProfileIndex::Put(Text<Unit> text, std::uint32_t section,
                                                             const KeyLine& line) const {
  budget_ += kProbesPerLine;
  const std::uint32_t hash = KeyHash(profile::NameHash(line.name, hashKey_), section);
  Slot& slot = Seek(hash, [&](const Entry& e) {
    return e.section == section && profile::SameName(NameOf(text, e), line.name);
  });
  if (Spent()) return false;
  // The first line of a key wins, with or without a value.
  if (slot.entry != 0) return true;
  const auto offsetOf = [&](Text<Unit> part) {
    return static_cast<std::uint32_t>(part.data() - text.data());
  };
  Add(slot, hash,
      {offsetOf(line.name), static_cast<std::uint32_t>(line.name.size()), section,
       line.value ? offsetOf(*line.value) : kNoValue,
       line.value ? static_cast<std::uint32_t>(line.value->size()) : 0});
  return true;
}

template <class Unit>
__attribute__((always_inline)) inline std::uint32_t ProfileIndex::PutHeader(
    Text<Unit> text, Text<Unit> name, const Unit* lineEnd) const {
  budget_ += kProbesPerLine;
  const std::uint32_t hash = HeaderHash(profile::NameHash(name, hashKey_));
  Slot& slot = Seek(hash, [&](const Entry& e) {
    return e.section == kHeader && profile::SameName(NameOf(text, e), name);
  });
  if (Spent()) return kGivenUp;
  // Only the first section of a name is searched: a later one takes no keys.
  if (slot.entry != 0) return kHeader;
  const auto offsetOf = [&](const Unit* at) {
    return static_cast<std::uint32_t>(at - text.data());
  };
  Add(slot, hash,
      {offsetOf(name.data()), static_cast<std::uint32_t>(name.size()), kHeader, offsetOf(lineEnd),
       static_cast<std::uint32_t>(text.size())});
  return static_cast<std::uint32_t>(entries_.size() - 1);
}

void ProfileIndex::Build(const ProfileText& text, std::uint64_t hashKey) {
  text_ = text;
  hashKey_ = hashKey;
  lastSection_.length = 0;
  // A room kept from a far larger file goes back first.
  const std::size_t units = text.Visit([](auto all) { return all.size(); });
  if (entries_.capacity() > units / 4 + 64) std::vector<Entry>().swap(entries_);
  if (slots_.capacity() > units / 2 + 64) std::vector<Slot>().swap(slots_);
  // A table for `entries` entries, in the room kept.
  const auto clear = [this](std::size_t entries) {
    probes_ = 0;
    budget_ = kFirstProbes;
    entries_.clear();
    entries_.reserve(entries);
    sections_.clear();
    std::size_t size = 16;
    while (size * 3 < entries * 4)
      size *= 2;
    slots_.assign(size, Slot{});
  };
  // Lines of the length guessed, as many as they may be before the text counts as short lines.
  clear(text.Visit([](auto all) {
    return std::min(GuessLines(all), all.size() / kLongLine + kShortLinesFrom);
  }));
  whole_ = text.Visit([&](auto all) { return IndexWhole(all); });
  if (whole_) return;
  clear(16);
  text.Visit([&](auto all) { IndexHeaders(all); });
}

template <class Unit>
bool ProfileIndex::IndexWhole(Text<Unit> text) const {
  profile::KeyLines<Unit> reader(text);
  std::uint32_t section = kHeader;  // the entry of the section whose keys are read; kHeader: none
  std::size_t lines = 0;
  for (Text<Unit> line; reader.Next(line);) {
    // The lines' length is looked at every few lines.
    if (++lines % kLinesLookedAt == 0 &&
        lines * kLongLine > static_cast<std::size_t>(line.data() - text.data()) + kShortLinesFrom)
      return false;
    if (const auto header = profile::HeaderName(line)) {
      const std::uint32_t found = PutHeader(text, *header, line.data() + line.size());
      if (found == kGivenUp) return true;
      section = found;
      continue;
    }
    if (section != kHeader && !Put(text, section, reader.Split())) return true;
  }
  if (entries_.capacity() > entries_.size() + entries_.size() / 4 + 16) entries_.shrink_to_fit();
  return true;
}

template <class Unit>
void ProfileIndex::IndexHeaders(Text<Unit> text) const {
  const Unit* const end = text.data() + text.size();
  std::uint32_t open = kHeader;         // the section whose lines run to the next header; none
  std::size_t lines = 0, openedAt = 0;  // the lines met, and those when `open` was opened
  const auto close = [&](const Unit* at) {
    if (open == kHeader) return;
    entries_[open].valueLength = static_cast<std::uint32_t>(at - text.data());
    sections_.back().lines = static_cast<std::uint32_t>(
        std::min<std::size_t>(lines - openedAt, std::numeric_limits<std::uint32_t>::max()));
  };
  profile::VisitLinesStartingWith(
      text.data(), end, {u'[', u'[', false}, lines, [&](const Unit* at) {
        const Unit* lineEnd = profile::FindLineEnd(at, end);
        const auto header = profile::HeaderName(
            profile::Trim(Text<Unit>(at, static_cast<std::size_t>(lineEnd - at))));
        if (!header) return true;
        close(at);
        open = PutHeader(text, *header, lineEnd);
        if (open == kGivenUp) return false;
        if (open != kHeader) sections_.emplace_back();
        openedAt = lines;
        return true;
      });
  if (!slots_.empty()) close(end);
  if (entries_.capacity() > entries_.size() + entries_.size() / 4 + 16) entries_.shrink_to_fit();
}

template <class Unit>
__attribute__((noinline)) bool ProfileIndex::Ready(Text<Unit> text, std::uint32_t section,
                                                   std::u16string_view key) const {
  const std::uint32_t bucket = BucketOf(key);
  if ((sections_[section].done[bucket / 64] >> (bucket % 64) & 1) != 0) return true;
  IndexKeys(text, section, bucket);
  return !slots_.empty();
}

template <class Unit>
void ProfileIndex::IndexKeys(Text<Unit> text, std::uint32_t section, std::uint32_t bucket) const {
  const Section& state = sections_[section];
  const std::size_t units = entries_[section].valueLength - entries_[section].value;
  if (units >= kLongLine * state.lines || state.passes >= kBucketPasses) {
    IndexSection(text, section);
  } else {
    IndexBucket(text, section, bucket);
  }
  if (entries_.capacity() > entries_.size() + entries_.size() / 4 + 16) entries_.shrink_to_fit();
}

template <class Unit>
void ProfileIndex::IndexBucket(Text<Unit> text, std::uint32_t section, std::uint32_t bucket) const {
  Section& state = sections_[section];
  state.done[bucket / 64] |= std::uint64_t{1} << (bucket % 64);
  ++state.passes;
  const Unit* const end = text.data() + text.size();
  const Unit* const from = text.data() + entries_[section].value;
  const Unit* const stop = text.data() + entries_[section].valueLength;
  profile::VisitLinesStartingWith(from, stop, FirstUnitsOf(bucket), [&](const Unit* at) {
    return Put(text, section, profile::KeyLineAt(at, end));
  });
}

template <class Unit>
void ProfileIndex::IndexSection(Text<Unit> text, std::uint32_t section) const {
  const Text<Unit> lines =
      text.substr(entries_[section].value, entries_[section].valueLength - entries_[section].value);
  profile::KeyLines<Unit> reader(lines);
  const Section state = sections_[section];
  // Room for as many keys as there are lines, at once, while they are long: short lines may
  // repeat names, and their room grows as names come.
  Grow(entries_.size() + std::min<std::size_t>(state.lines, lines.size() / kLongLine) + 1);
  for (Text<Unit> line; reader.Next(line);) {
    // The keys of a bucket passed over already are in the table.
    const std::uint32_t bucket = BucketOfLine(line);
    if ((state.done[bucket / 64] >> (bucket % 64) & 1) != 0) continue;
    if (!Put(text, section, reader.Split())) return;
  }
  for (std::uint64_t& done : sections_[section].done)
    done = ~std::uint64_t{0};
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
  if (!whole_ && !Ready(text, header - 1, key)) return profile::FindValue(text, section, key);
  // The key is folded and hashed once, for its hash and for the entries it meets.
  const profile::FoldedName folded(key, hashKey_);
  const std::uint32_t keyHash = KeyHash(folded.hash(), header - 1);
  const std::uint32_t found = Look(keyHash, [&](const Entry& e) {
    return e.section == header - 1 && folded.Is(NameOf(text, e));
  });
  if (found == 0) return std::nullopt;
  const Entry& entry = entries_[found - 1];
  if (entry.value == kNoValue) return std::nullopt;
  return text.substr(entry.value, entry.valueLength);
}

template <class Unit>
__attribute__((always_inline)) inline std::uint32_t ProfileIndex::HeaderOf(
    Text<Unit> text, std::u16string_view section) const {
  // An operation reads its keys from one section: the last one is remembered, by its text,
  // compared in line since it is mostly a few units.
  if (lastSection_.length != 0 && section.size() == lastSection_.length - 1) {
    std::size_t i = 0;
    while (i < section.size() && section[i] == lastSection_.name[i])
      ++i;
    if (i == section.size()) return lastSection_.header;
  }
  return LookHeader(text, section);
}

template <class Unit>
__attribute__((noinline)) std::uint32_t ProfileIndex::LookHeader(
    Text<Unit> text, std::u16string_view section) const {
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
    if (path == nullptr || !ReadFileInto(NativeName(path).c_str(), snapshot->file))
      snapshot->file.Clear();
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
