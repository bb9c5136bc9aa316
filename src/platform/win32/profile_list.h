// One section of a profile file as the system lists it (GetPrivateProfileSectionW), and the
// reads that the list settles for certain.
//
// The list is the section's lines as "name=value" (or "name" for a line without '='), each
// trimmed and ended by a NUL, in the file's order: the system has already decoded the file,
// found the first section of the name and trimmed the lines. What the list cannot tell is left
// to the system's own single reads: a caller hands such a read back (a settle function answers
// false and writes nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace durvex::platform::win32 {

class SectionList {
 public:
  // The system lists a section by its name as given, without trimming it, and lists no
  // nameless one: only other names are listed.
  static bool Listable(std::u16string_view section);

  // Lists `section` of the file at `path`, growing the room while the list fills it. False when
  // it could not be listed whole (no memory, or a list of more than kMostUnits).
  bool Fetch(const char16_t* section, const char16_t* path);

  // Reads of the listed section, as GetPrivateProfileStringW and GetPrivateProfileIntW answer
  // them; false, with `out` untouched, when the list cannot settle the read.
  bool SettleString(std::u16string_view key, const char16_t* defaultValue, char16_t* out,
                    std::uint32_t capacity, std::uint32_t& stored) const;
  bool SettleInt(std::u16string_view key, int defaultValue, std::uint32_t& value) const;

  // The room of the first try, in units (the section of a game file of 512 URLs fits), and
  // the largest list read: a section beyond it is read key by key by the system.
  static constexpr std::uint32_t kFirstRoom = 64 * 1024;
  static constexpr std::uint32_t kMostUnits = std::uint32_t{1} << 25;

 private:
  // One line of the list.
  struct Entry {
    std::u16string_view name;   // as listed, its ASCII letters made small
    std::u16string_view value;  // after the first '='; empty without one
    bool hasValue;              // the line has a '='
    bool doubtful;              // a blank at an end of the value: the file held a NUL
  };

  // The first entry whose name matches `key` without regard to ASCII letter case, or null.
  const Entry* Find(std::u16string_view key) const;
  // Whether the list can answer a read of `key` at all.
  bool CanAnswer(std::u16string_view key) const;
  void Parse(std::uint32_t length);

  std::unique_ptr<char16_t[]> units_;  // the list as the system wrote it
  std::vector<Entry> entries_;         // in the file's order
  std::vector<std::uint32_t> sorted_;  // entries by folded name, then by place in the file
  bool asciiNames_ = true;             // every name is ASCII: the list's matching is the system's
};

}  // namespace durvex::platform::win32
