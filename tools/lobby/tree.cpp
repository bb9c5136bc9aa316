#include "tree.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "options.h"

#include "safe_file.h"

namespace lobby {
namespace {

using nlohmann::json;

// "ID:TYPE" with a 32-bit id and a 16-bit type.
bool IsItemRef(const std::string& text) {
  return std::holds_alternative<ItemRef>(ParseItemRef(text));
}

std::variant<std::vector<unsigned char>, std::string> ReadBytes(const std::filesystem::path& file) {
  std::string why;
  const std::optional<std::string> text = ReadRegularFile(file, &why);
  if (!text) return why;
  return std::vector<unsigned char>(text->begin(), text->end());
}

std::variant<TreeItem, std::string> ReadItem(const json& entry,
                                             const std::filesystem::path& treeFile,
                                             const std::string& where, const FileReader& read) {
  const std::filesystem::path base = treeFile.parent_path();
  if (!entry.is_object()) return where + ": an item must be an object";
  for (const auto& [key, value] : entry.items()) {
    if (key != "id" && key != "type" && key != "name" && key != "config" && key != "data" &&
        key != "find") {
      return where + ": unknown key \"" + key + "\" (id, type, name, config, data, find)";
    }
  }
  for (const auto& [key, max] : {std::pair<const char*, std::uint64_t>{"id", 0xFFFFFFFFu},
                                 std::pair<const char*, std::uint64_t>{"type", 0xFFFFu}}) {
    if (!entry.contains(key) || !entry[key].is_number_unsigned() ||
        entry[key].get<std::uint64_t>() > max) {
      return where + ": \"" + key + "\" must be a whole number from 0 to " + std::to_string(max);
    }
  }
  TreeItem item{
      entry["id"].get<std::uint32_t>(), entry["type"].get<std::uint32_t>(), "", {}, false, {}, {}};
  if (entry.contains("name")) {
    if (!entry["name"].is_string()) return where + ": \"name\" must be a string";
    item.name = entry["name"].get<std::string>();
  }
  if (entry.contains("config") && entry.contains("data")) {
    return where + ": give \"config\" or \"data\", not both";
  }
  if (entry.contains("config")) {
    if (!entry["config"].is_string()) return where + ": \"config\" must be a file name";
    const std::filesystem::path config = base / entry["config"].get<std::string>();
    auto bytes = read(config);
    if (auto* error = std::get_if<std::string>(&bytes)) return where + ": " + *error;
    item.config = std::get<std::vector<unsigned char>>(bytes);
    item.source = std::filesystem::path(config).make_preferred();
    item.hasConfig = true;
  } else if (entry.contains("data")) {
    if (!entry["data"].is_string()) return where + ": \"data\" must be a string";
    const std::string data = entry["data"].get<std::string>();
    item.config.assign(data.begin(), data.end());
    item.hasConfig = true;
    item.source = std::filesystem::path(treeFile).make_preferred();
  }
  if (entry.contains("find")) {
    const std::string answer = entry["find"].is_string() ? entry["find"].get<std::string>() : "";
    if (answer != "none" && answer != "noitem" && !IsItemRef(answer)) {
      return where + ": \"find\" is \"none\", \"noitem\" or \"ID:TYPE\" of an item of the tree";
    }
    item.find = answer;
  }
  return item;
}

// Every "find" that names an item names one of the tree.
std::string CheckAnswers(const std::vector<TreeItem>& items, const std::string& file) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!IsItemRef(items[i].find)) continue;
    const ItemRef ref = std::get<ItemRef>(ParseItemRef(items[i].find));
    const bool there = std::any_of(items.begin(), items.end(), [&ref](const TreeItem& other) {
      return other.id == ref.id && other.type == ref.type;
    });
    if (!there) {
      return file + ": items[" + std::to_string(i) + "]: \"find\" names " + items[i].find +
             ", which the tree does not hold";
    }
  }
  return {};
}

}  // namespace

std::variant<std::vector<TreeItem>, std::string> LoadTree(const std::filesystem::path& file) {
  auto bytes = ReadBytes(file);
  if (auto* error = std::get_if<std::string>(&bytes)) return "the game tree: " + *error;
  return ParseTree(std::get<std::vector<unsigned char>>(bytes), file, ReadBytes);
}

std::variant<std::vector<TreeItem>, std::string> ParseTree(const std::vector<unsigned char>& text,
                                                           const std::filesystem::path& file,
                                                           const FileReader& read) {
  json tree;
  try {
    tree = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    return file.string() + ": not JSON: " + error.what();
  }
  if (!tree.is_object() || !tree.contains("items") || !tree["items"].is_array()) {
    return file.string() + ": expected an object with an \"items\" array";
  }
  std::vector<TreeItem> items;
  for (std::size_t i = 0; i < tree["items"].size(); ++i) {
    const std::string where = file.string() + ": items[" + std::to_string(i) + "]";
    auto item = ReadItem(tree["items"][i], file, where, read);
    if (auto* error = std::get_if<std::string>(&item)) return *error;
    items.push_back(std::get<TreeItem>(item));
  }
  if (std::string error = CheckAnswers(items, file.string()); !error.empty()) return error;
  return items;
}

}  // namespace lobby
