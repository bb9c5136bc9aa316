// The POSIX backend's profile snapshot: a file read once and its keys indexed once.
//
// The index holds, for the first section of each name and for the first line of each key in
// it, where its name stands in the text, in an open-addressing hash table of folded names: a
// key is found in time proportional to its name and its line, whatever its place in the file
// and whatever the lengths of the file's lines. The names' hash is keyed per process, so that
// names sharing one hash cannot be made in advance. An entry takes 20 bytes, with a quarter
// more room at most, and its slots at most 22 (8 bytes each, at most three quarters used,
// their number guessed from samples of the text); each entry stands for a line of at least
// three bytes once there are more than a few thousand: the index is at most 16 times the text
// (files of lines of 80 bytes or so: about half of it). When its probes grow long
// all the same, there is none and each read scans the text as a single read does; the answers
// are the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/profile_reader.h"

namespace durvex::platform::posix {

// The key of the names' hash in this process, made at its first use.
std::uint64_t ProcessHashKey();

class ProfileIndex {
 public:
  // Indexes `text`, which must stay in place while the index is used, reusing the table's room;
  // the names are hashed under `hashKey`.
  void Build(const ProfileText& text, std::uint64_t hashKey = ProcessHashKey());

  // ProfileString and ProfileInt of the indexed text.
  std::uint32_t String(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                       char16_t* out, std::uint32_t capacity) const;
  std::uint32_t Int(const char16_t* section, const char16_t* key, int defaultValue) const;

  // A table was made (else the reads scan the text).
  bool indexed() const { return !slots_.empty(); }
  std::size_t heldBytes() const {
    return slots_.capacity() * sizeof(Slot) + entries_.capacity() * sizeof(Entry);
  }

  // A section header's name, or a key's name and value, where they stand in the text.
  struct Entry {
    std::uint32_t name;         // offset of the name in the text, in units
    std::uint32_t nameLength;   // in units
    std::uint32_t section;      // kHeader, or the entry of the key's section
    std::uint32_t value;        // offset of the value; kNoValue for a line without '='
    std::uint32_t valueLength;  // in units
  };
  static constexpr std::uint32_t kHeader = 0xFFFFFFFF;
  static constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

 private:
  template <class Unit>
  void BuildFrom(std::basic_string_view<Unit> text);
  template <class Unit>
  std::optional<std::basic_string_view<Unit>> Find(std::basic_string_view<Unit> text,
                                                   const char16_t* section,
                                                   const char16_t* key) const;
  // Room for `entries` entries and a table for them.
  void Reserve(std::size_t entries);
  // No table: the reads scan the text.
  void GiveUp();
  // A slot of the table: 0 for none, else an entry's number + 1, and its hash (of the folded
  // name, and for a key of its section too).
  struct Slot {
    std::uint32_t entry = 0;
    std::uint32_t hash = 0;
  };
  // The slot of the entry with this hash that `matches`, or the empty slot where it would go.
  template <class Matches>
  Slot& Seek(std::uint32_t hash, Matches matches);
  template <class Matches>
  std::uint32_t Seek(std::uint32_t hash, Matches matches) const;

  // The slot of the first section named `section`, 0 for none.
  template <class Unit>
  std::uint32_t HeaderOf(std::basic_string_view<Unit> text, std::u16string_view section) const;

  ProfileText text_;
  std::uint64_t hashKey_ = 0;
  std::size_t probes_ = 0;  // probe steps taken while the index is built
  // The section looked up last and its slot.
  mutable struct {
    char16_t name[32];
    std::uint32_t length = 0;  // its length + 1; 0 for none
    std::uint32_t header = 0;
  } lastSection_;
  // A power of two of them, at most three quarters used.
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
};

}  // namespace durvex::platform::posix

namespace durvex::platform {

// The file's bytes and their index.
struct ProfileSnapshot {
  posix::FileBytes file;
  posix::ProfileIndex index;

  // Memory held for the file's bytes and the index.
  std::size_t heldBytes() const { return file.heldBytes() + index.heldBytes(); }
};

}  // namespace durvex::platform

namespace durvex::platform::posix {

// The seam's snapshot operations. A snapshot that is given back keeps its room for the next
// one when it fits in kKeptProfileBytes beside the single reads' room; else its memory goes
// back.
ProfileSnapshot* OpenProfileSnapshot(const char16_t* path);
std::uint32_t ReadSnapshotString(const ProfileSnapshot* snapshot, const char16_t* section,
                                 const char16_t* key, const char16_t* defaultValue, char16_t* out,
                                 std::uint32_t capacity);
std::uint32_t ReadSnapshotInt(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, int defaultValue);
void CloseProfileSnapshot(ProfileSnapshot* snapshot);

}  // namespace durvex::platform::posix
