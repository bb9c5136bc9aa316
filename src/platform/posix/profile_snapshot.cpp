// POSIX backend: the profile snapshot and its index.
#include "platform/posix/profile_snapshot.h"

#include <algorithm>

#include "platform/posix/native_path.h"
#include "platform/posix/profile_scan.h"

namespace durvex::platform::posix {
namespace {

using profile::Text;
using Slot = ProfileIndex::Slot;

// Headers and keys share the table; their hashes differ.
constexpr std::uint32_t kHeaderSalt = 0x9E3779B9u;

std::uint32_t KeyHash(std::uint32_t nameHash, std::uint32_t section) {
  std::uint32_t hash = nameHash ^ (section * 0x85EBCA6Bu);
  hash ^= hash >> 15;
  return hash * 0xC2B2AE35u;
}

template <class Unit>
Text<Unit> NameAt(Text<Unit> text, const Slot& slot) {
  return text.substr(slot.name, slot.length);
}

// The slot of the name that `matches`, or the empty slot where it would go. The table is never
// full, so the probe ends.
template <class Slots, class Matches>
auto& Seek(Slots& slots, std::uint32_t hash, Matches matches) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots[i].section == ProfileIndex::kEmpty || matches(slots[i])) return slots[i];
  }
}

// The non-empty lines of a text, whatever they hold.
template <class Unit>
std::size_t CountLines(Text<Unit> text) {
  profile::Lines<Unit> lines(text);
  Text<Unit> line;
  std::size_t count = 0;
  while (lines.Next(line))
    ++count;
  return count;
}

// The line that starts at `offset`, up to its first CR or LF.
template <class Unit>
Text<Unit> LineAt(Text<Unit> text, std::size_t offset) {
  std::size_t end = offset;
  while (end < text.size() && !profile::IsLineEnd(text[end]))
    ++end;
  return text.substr(offset, end - offset);
}

}  // namespace

void ProfileIndex::Build(const ProfileText& text, Table table) {
  text_ = text;
  text.Visit([&](auto units) { BuildFrom(units, table); });
}

template <class Unit>
void ProfileIndex::BuildFrom(Text<Unit> text, Table table) {
  // Room for every line at three quarters at most, unless that is more than the file.
  const std::size_t lines = CountLines(text);
  std::size_t size = 16;
  while (size * 3 < lines * 4 + 4)
    size *= 2;
  if (table == Table::kWhenSmaller && size * sizeof(Slot) > text.size() * sizeof(Unit)) {
    std::vector<Slot>().swap(slots_);
    return;
  }
  if (slots_.capacity() > 2 * size) std::vector<Slot>().swap(slots_);
  slots_.assign(size, Slot{0, 0, kEmpty});

  profile::Lines<Unit> reader(text);
  Text<Unit> line;
  std::uint32_t section = kEmpty;  // where the keys being read go; kEmpty: nowhere
  auto offsetOf = [&](Text<Unit> part) {
    return static_cast<std::uint32_t>(part.data() - text.data());
  };
  while (reader.Next(line)) {
    if (const auto header = profile::HeaderName(line)) {
      // Only the first section of a name is searched: a later one takes no keys.
      Slot& slot = Seek(slots_, profile::NameHash(*header) ^ kHeaderSalt, [&](const Slot& s) {
        return s.section == kHeader && profile::SameName(NameAt(text, s), *header);
      });
      if (slot.section == kHeader) {
        section = kEmpty;
        continue;
      }
      slot = {offsetOf(*header), static_cast<std::uint32_t>(header->size()), kHeader};
      section = slot.name;
      continue;
    }
    if (section == kEmpty) continue;
    const Text<Unit> name = profile::SplitKeyLine(line).name;
    // The first line of a key wins, with or without a value.
    Slot& slot = Seek(slots_, KeyHash(profile::NameHash(name), section), [&](const Slot& s) {
      return s.section == section && profile::SameName(NameAt(text, s), name);
    });
    if (slot.section == kEmpty)
      slot = {offsetOf(name), static_cast<std::uint32_t>(name.size()), section};
  }
}

template <class Unit>
std::optional<Text<Unit>> ProfileIndex::Find(Text<Unit> text, const char16_t* sectionName,
                                             const char16_t* keyName) const {
  if (sectionName == nullptr || keyName == nullptr) return std::nullopt;
  const std::u16string_view section = profile::LookedUp(sectionName);
  const std::u16string_view key = profile::LookedUp(keyName);
  if (slots_.empty()) return profile::FindValue(text, section, key);
  const Slot& header = Seek(slots_, profile::NameHash(section) ^ kHeaderSalt, [&](const Slot& s) {
    return s.section == kHeader && profile::NameIs(NameAt(text, s), section);
  });
  if (header.section == kEmpty) return std::nullopt;
  const Slot& entry =
      Seek(slots_, KeyHash(profile::NameHash(key), header.name), [&](const Slot& s) {
        return s.section == header.name && profile::NameIs(NameAt(text, s), key);
      });
  if (entry.section == kEmpty) return std::nullopt;
  // A key's line starts with its name.
  return profile::SplitKeyLine(LineAt(text, entry.name)).value;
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

// The room of the last snapshot given back on this thread, for the next one.
std::unique_ptr<ProfileSnapshot>& SpareSnapshot() {
  thread_local std::unique_ptr<ProfileSnapshot> spare;
  return spare;
}

}  // namespace

ProfileSnapshot* OpenProfileSnapshot(const char16_t* path) {
  try {
    std::unique_ptr<ProfileSnapshot> snapshot = std::move(SpareSnapshot());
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
  std::unique_ptr<ProfileSnapshot> closed(snapshot);
  if (closed != nullptr && SpareSnapshot() == nullptr) SpareSnapshot() = std::move(closed);
}

}  // namespace durvex::platform::posix
