// The game tree the lobby shows: items read from a JSON file.
//   {"items": [{"id": 7, "type": 9, "name": "Pine", "config": "Pine.ini"}, ...]}
// `config` names a file relative to the tree file whose bytes are the item's configuration
// data; `data` gives them inline; an item with neither has none. `find` makes the tree answer
// a lookup of the item's id and type otherwise than by finding it, as a host may: "none" (not
// found), "noitem" (found, with no item) or "ID:TYPE" (found, with that item of the tree).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace lobby {

struct TreeItem {
  std::uint32_t id;
  std::uint32_t type;
  std::string name;  // UTF-8
  std::vector<unsigned char> config;
  bool hasConfig = false;
  std::string find;  // empty: the lookup finds the item; else "none", "noitem" or "ID:TYPE"
  // The file that holds the configuration data, as a developer edits it: the `config` file,
  // or the tree file itself for `data`. Empty for an item without data.
  std::filesystem::path source;
};

// Reads a whole file: its bytes, or why it cannot.
using FileReader = std::function<std::variant<std::vector<unsigned char>, std::string>(
    const std::filesystem::path& file)>;

// The items, or a message naming the file and what is wrong in it.
std::variant<std::vector<TreeItem>, std::string> LoadTree(const std::filesystem::path& file);

// The items of the tree `text` read from `file`; the files that items name as "config" are read
// with `read`, relative to the file's directory.
std::variant<std::vector<TreeItem>, std::string> ParseTree(const std::vector<unsigned char>& text,
                                                           const std::filesystem::path& file,
                                                           const FileReader& read);

}  // namespace lobby
