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
// The lobby links this part alone (target durvex_registry_format) to show what a registry
// file holds and which of its lines were not understood; the module's store reads through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace durvex::platform::posix {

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

// The values that importing a .reg file sets, as the registry editor would import it, and what
// it did not understand.
class RegistryContent {
 public:
  explicit RegistryContent(std::string_view fileBytes);

  // The value `valueName` (empty: the default value) of the key `keyPath`
  // ("HKEY_...\sub\key", a trailing backslash allowed); null when the file does not set it.
  const RegistryValue* Find(std::u16string_view keyPath, std::u16string_view valueName) const;

  // In the order of the file's lines. A file whose first line is wrong has one, on line 1.
  const std::vector<RegistryProblem>& problems() const { return problems_; }

 private:
  friend class RegistryParser;
  // By key path and value name, both with ASCII letters folded to lower case.
  std::map<std::pair<std::u16string, std::u16string>, RegistryValue> values_;
  std::vector<RegistryProblem> problems_;
};

// "FILE:LINE: reason", FILE as given.
std::string DescribeProblem(std::string_view file, const RegistryProblem& problem);

// For the lobby: the problems of the .reg file at `nativePath`, each as DescribeProblem gives
// it, in the order of the file's lines. nullopt when the file cannot be read (missing, not a
// regular file, larger than the 64 MiB that the store reads).
std::optional<std::vector<std::string>> RegistryFileDiagnostics(const std::string& nativePath);

}  // namespace durvex::platform::posix
