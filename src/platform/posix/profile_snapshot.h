// The POSIX backend's profile snapshot: a file read once and its names indexed in proportion
// to its bytes, whatever the lengths of its lines.
//
// A file whose lines are long on average from its top (a list of URLs) is indexed whole at
// open, one pass over each line. Once the lines turn out short, the open instead finds the
// section headers only, a pass over the bytes 64 at a time, and records where the first
// section of each name runs; a read then indexes, on first need, only its section's lines
// whose names begin as the key's does (its first unit, ASCII letters folded; one bucket for
// every unit past 0x7F, one for the empty name): a pass over the section's bytes 32 at a time
// finds the bucket's units, and only the lines they begin are split and hashed. A section of
// long lines, or one asked for many buckets, has the rest of its keys indexed at once. The
// table is open addressing over folded names, under a hash keyed per process, so that names
// sharing one hash cannot be made in advance. An entry takes 20 bytes, with a quarter more
// room at most, its slots at most 22 (8 bytes each, at least three eighths and at most three
// quarters used) and a section 24 bytes more; each entry stands for a name of its own, a line
// of at least three bytes once there are more than a few hundred: the index is at most 16
// times the text, and a small part of it for lines of URLs. When probes grow long all the
// same, the table goes and each read scans the text as a single read does; the answers are
// the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/profile_reader.h"

namespace durvex::platform::posix {

// The key of the names' hash in this process, made at its first use.
std::uint64_t ProcessHashKey();

class ProfileIndex {
 public:
  // Indexes the headers of `text`, which must stay in place while the index is used, reusing
  // the table's room; the names are hashed under `hashKey`. The keys are indexed as reads
  // look for them.
  void Build(const ProfileText& text, std::uint64_t hashKey = ProcessHashKey());

  // ProfileString and ProfileInt of the indexed text.
  std::uint32_t String(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
                       char16_t* out, std::uint32_t capacity) const;
  std::uint32_t Int(const char16_t* section, const char16_t* key, int defaultValue) const;

  // A table is kept (else the reads scan the text).
  bool indexed() const { return !slots_.empty(); }
  // Every key was put in the table at open (the lines were long); else they are as reads ask.
  bool whole() const { return whole_; }
  std::size_t heldBytes() const {
    return slots_.capacity() * sizeof(Slot) + entries_.capacity() * sizeof(Entry) +
           sections_.capacity() * sizeof(Section);
  }

  // A section header's name, or a key's name and value, where they stand in the text.
  struct Entry {
    std::uint32_t name;        // offset of the name in the text, in units
    std::uint32_t nameLength;  // in units
    std::uint32_t section;     // kHeader, or the entry of the key's section
    // A key: the offset of its value, kNoValue for a line without '='. A header: where the
    // lines of its section begin (the end of its own line).
    std::uint32_t value;
    // A key: its value's length. A header: where its section's lines end (the next header).
    std::uint32_t valueLength;
  };
  static constexpr std::uint32_t kHeader = 0xFFFFFFFF;
  static constexpr std::uint32_t kNoValue = 0xFFFFFFFF;

 private:
  // A slot of the table: 0 for none, else an entry's number + 1, and its hash (of the folded
  // name, and for a key of its section too).
  struct Slot {
    std::uint32_t entry = 0;
    std::uint32_t hash = 0;
  };
  // What the table holds of a section (the first of its name).
  struct Section {
    std::uint64_t done[3] = {};  // a bit for each bucket whose keys are in the table
    std::uint32_t lines = 0;     // the lines of the section, about
    std::uint32_t passes = 0;    // the buckets passed over one by one
  };

  // Puts every header and key of `text` in the table, line by line; false, the table half
  // made, where the lines turn out short: their keys are better put in as reads ask for them.
  template <class Unit>
  bool IndexWhole(std::basic_string_view<Unit> text) const;
  // Puts the first header of each name in the table, and where its section's lines run.
  template <class Unit>
  void IndexHeaders(std::basic_string_view<Unit> text) const;
  // A header (its name, and the end of its line) in the table: the entry of its section,
  // kHeader for a later section of a name, kGivenUp when the table was given up.
  template <class Unit>
  std::uint32_t PutHeader(std::basic_string_view<Unit> text, std::basic_string_view<Unit> name,
                          const Unit* lineEnd) const;
  static constexpr std::uint32_t kGivenUp = 0xFFFFFFFE;
  // The keys of the section of entry `section` that may be named `key` are in the table; false
  // when it was given up. Out of line: most reads find them there already.
  template <class Unit>
  bool Ready(std::basic_string_view<Unit> text, std::uint32_t section,
             std::u16string_view key) const;
  // Puts in the table the keys of the section of entry `section` whose names fall in `bucket`:
  // its own, or all of them where lines are long or many buckets have been asked for.
  template <class Unit>
  void IndexKeys(std::basic_string_view<Unit> text, std::uint32_t section,
                 std::uint32_t bucket) const;
  // Those of one bucket, in one pass over the section's bytes.
  template <class Unit>
  void IndexBucket(std::basic_string_view<Unit> text, std::uint32_t section,
                   std::uint32_t bucket) const;
  // Those of every bucket not in the table yet, line by line.
  template <class Unit>
  void IndexSection(std::basic_string_view<Unit> text, std::uint32_t section) const;
  // A key line of the section in the table, unless a line of its name came before; false when
  // the table was given up.
  template <class Unit, class KeyLine>
  bool Put(std::basic_string_view<Unit> text, std::uint32_t section, const KeyLine& line) const;
  template <class Unit>
  std::optional<std::basic_string_view<Unit>> Find(std::basic_string_view<Unit> text,
                                                   const char16_t* section,
                                                   const char16_t* key) const;
  // The slot of the entry with this hash that `matches`, or the empty slot where it would go;
  // the steps count against the probe budget.
  template <class Matches>
  Slot& Seek(std::uint32_t hash, Matches matches) const;
  // The entry with this hash that `matches` (its number + 1), or 0.
  template <class Matches>
  std::uint32_t Look(std::uint32_t hash, Matches matches) const;
  // True, and the table given up, when the probes went past their budget.
  bool Spent() const;
  // A new entry in `slot`, found empty by Seek.
  void Add(Slot& slot, std::uint32_t hash, const Entry& entry) const;
  // A table with room for `entries` entries (and the entries too), larger than the one there.
  void Grow(std::size_t entries) const;
  // No table: the reads scan the text.
  void GiveUp() const;

  // The slot of the first section named `section`, 0 for none.
  template <class Unit>
  std::uint32_t HeaderOf(std::basic_string_view<Unit> text, std::u16string_view section) const;
  // The same looked up in the table, and remembered; out of line.
  template <class Unit>
  std::uint32_t LookHeader(std::basic_string_view<Unit> text, std::u16string_view section) const;

  ProfileText text_;
  std::uint64_t hashKey_ = 0;
  bool whole_ = false;  // every key is in the table; else the sections say which are
  // The section looked up last and its slot.
  mutable struct {
    char16_t name[32];
    std::uint32_t length = 0;  // its length + 1; 0 for none
    std::uint32_t header = 0;
  } lastSection_;
  // The table is filled as reads come, on the one thread that reads the snapshot.
  mutable std::size_t probes_ = 0;  // probe steps taken while names were put in the table
  mutable std::size_t budget_ = 0;  // the steps allowed so far: more for each name put in
  // A power of two of them, at most three quarters used.
  mutable std::vector<Slot> slots_;
  // The headers' entries first, in the order of the text, then the keys' as they come.
  mutable std::vector<Entry> entries_;
  // Those of each header's entry.
  mutable std::vector<Section> sections_;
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
