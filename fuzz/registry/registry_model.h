// A reference model of the .reg store, written from the rules of the registry editor's import
// alone: the whole file is read into the values it sets, one line after another whatever is
// looked up, and a lookup then takes the value from there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace durvex::fuzz::registry_model {

struct Value {
  std::uint32_t type;  // 1 string, 4 dword, 3 hex, N for hex(N)
  std::vector<std::uint8_t> data;
  bool operator==(const Value&) const = default;
};

// Every value the file sets, by key path and value name (both with ASCII letters folded to
// lower case; the default value's name is empty).
using Store = std::map<std::pair<std::u16string, std::u16string>, Value>;

Store ReadStore(std::string_view file);

// The value `name` of the key `keyPath` ("HKEY_CURRENT_USER\Software\Pine").
std::optional<Value> Find(const Store& store, std::u16string_view keyPath,
                          std::u16string_view name);

// What a registry read answers for `value`: its data, but an expandable string's (type 2) text
// up to its first NUL with each %NAME% that names a variable of the environment (its name
// without regard to ASCII case, the exact spelling first) replaced by its value, and the
// terminator when it had one. nullopt when that text takes more than 32,768 units.
std::optional<Value> Answer(const Value& value);

}  // namespace durvex::fuzz::registry_model
