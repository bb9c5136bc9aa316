// The .reg text format as the Windows registry editor imports it: a file read whole into the
// values it sets, and every line of it that was not understood.
//
//   Windows Registry Editor Version 5.00   the first line: this, or REGEDIT4, exactly
//   [HKEY_CURRENT_USER\Software\Pine]      a key; [-...] removes one with its subkeys
//   "Exe"="C:\\Games\\Pine\\pine.exe"      string: \\ and \" are the escapes
//   @="..."                                the key's default value
//   "Count"=dword:0000001a                 four bytes, little-endian
//   "Data"=hex:41,00,42,00,\               raw bytes; hex(N): the same with the type N; a
//     43,00 ; a comment                    backslash after a comma continues the list
//   "Old"=-                                removes a value
//
// Memory and time grow with the file's size alone: each key's path is held once, whatever
// number of values it has, a removal visits only the key and its subkeys, and only the first
// few problems are kept as text (the rest are counted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace durvex::platform::posix {

inline constexpr std::uint32_t kRegistryString = 1;
inline constexpr std::uint32_t kRegistryExpandString = 2;

// A value's registry type and its data as the registry hands it back (strings as UTF-16LE with
// their terminator).
struct RegistryValue {
  std::uint32_t type;  // 1 string, 4 dword, 3 binary, or the N of hex(N)
  std::vector<std::uint8_t> data;
};

// A line that was skipped, or a value that was dropped as invalid.
struct RegistryProblem {
  std::size_t line;    // from 1
  std::string reason;  // UTF-8, no line end
};

// How many problems of a file are named; the others are only counted.
inline constexpr std::size_t kNamedRegistryProblems = 10;

// The values that importing a .reg file sets, as the registry editor would import it, and what
// it did not understand.
class RegistryContent {
 public:
  explicit RegistryContent(std::string_view fileBytes);

  // The value `valueName` (empty: the default value) of the key `keyPath`
  // ("HKEY_...\sub\key", trailing backslashes allowed); null when the file does not set it.
  const RegistryValue* Find(std::u16string_view keyPath, std::u16string_view valueName) const;

  // The first kNamedRegistryProblems problems, in the order of the file's lines. A file whose
  // first line is wrong has one, on line 1.
  const std::vector<RegistryProblem>& problems() const { return problems_; }
  // Every problem, the named ones included.
  std::size_t problemCount() const { return problemCount_; }

  // The bytes of memory that the parse holds, as the allocator hands them out.
  std::size_t heldBytes() const { return heldBytes_; }

 private:
  friend class RegistryParser;
  // A key's values by name, ASCII letters folded to lower case.
  using Values = std::map<std::u16string, RegistryValue>;
  std::size_t CountHeldBytes() const;

  // Key paths in an order where a key's subkeys follow it at once: the backslash before every
  // other unit.
  struct KeyOrder {
    bool operator()(std::u16string_view a, std::u16string_view b) const;
  };
  // Each key that holds a value, by its path with ASCII letters folded to lower case: one copy
  // of each path.
  std::map<std::u16string, Values, KeyOrder> keys_;
  std::vector<RegistryProblem> problems_;
  std::size_t problemCount_ = 0;
  std::size_t heldBytes_ = 0;
};

// The problems of `content` as lines for a reader: "FILE:LINE: reason" for each named one
// (FILE as given), then, when some were only counted, one line that says how many.
std::vector<std::string> DescribeProblems(std::string_view file, const RegistryContent& content);

}  // namespace durvex::platform::posix
