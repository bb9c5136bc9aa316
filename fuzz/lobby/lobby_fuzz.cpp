// The lobby's parsing of what its user hands it: the game tree, the command line, item
// references and the password-hash option.
//
// Input: [mode] ...
//   mode % 3 == 0: tree NUL config: a game tree, and the bytes of every file that it names
//                  as an item's "config" (a file named "missing" cannot be read).
//   mode % 3 == 1: the rest is the command line, one argument per NUL-ended word.
//   mode % 3 == 2: [which] the rest is an item reference ("7:9") or, when which is odd, a
//                  --pwdhash value.
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/fuzz_input.h"
#include "options.h"
#include "tree.h"

namespace {

using durvex::fuzz::FuzzInput;
using durvex::fuzz::ShowBytes;
using nlohmann::json;

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool AllHex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// A tree that parses is the tree of the JSON: every item, each with its own numbers, name and
// configuration data, and the files it names read relative to the tree.
void Tree(FuzzInput& input) {
  const std::string_view treeText = input.Word();
  const std::string_view configText = input.Rest();
  const std::vector<unsigned char> text(treeText.begin(), treeText.end());
  std::vector<std::filesystem::path> asked;
  const auto read = [&](const std::filesystem::path& file)
      -> std::variant<std::vector<unsigned char>, std::string> {
    asked.push_back(file);
    if (file.filename() == "missing") return std::string("cannot read ") + file.string();
    return std::vector<unsigned char>(configText.begin(), configText.end());
  };
  const auto parsed = lobby::ParseTree(text, "/games/tree.json", read);
  const auto* items = std::get_if<std::vector<lobby::TreeItem>>(&parsed);
  if (items == nullptr) return;
  FUZZ_CHECK(json::accept(treeText), "a tree that is not JSON parsed: " + ShowBytes(treeText));
  const json tree = json::parse(treeText);
  const json& entries = tree.at("items");
  FUZZ_CHECK(entries.size() == items->size(), "items lost: " + ShowBytes(treeText));
  std::size_t files = 0;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const json& entry = entries[i];
    const lobby::TreeItem& item = (*items)[i];
    const std::string what = " of item " + std::to_string(i) + " in " + ShowBytes(treeText);
    FUZZ_CHECK(entry.at("id").get<std::uint64_t>() == item.id &&
                   entry.at("type").get<std::uint64_t>() == item.type,
               "the numbers" + what);
    FUZZ_CHECK(item.name == entry.value("name", std::string()), "the name" + what);
    std::string config;
    if (entry.contains("data")) config = entry.at("data").get<std::string>();
    if (entry.contains("config")) {
      config = configText;
      FUZZ_CHECK(files < asked.size() &&
                     asked[files++] ==
                         std::filesystem::path("/games") / entry.at("config").get<std::string>(),
                 "the file read" + what);
    }
    FUZZ_CHECK(item.hasConfig == (entry.contains("data") || entry.contains("config")) &&
                   std::string(item.config.begin(), item.config.end()) == config,
               "the configuration data" + what);
  }
}

void CommandLine(FuzzInput& input) {
  std::vector<std::string> words{"lobby"};
  while (!input.Empty())
    words.emplace_back(input.Word());
  std::vector<const char*> argv;
  for (const std::string& word : words)
    argv.push_back(word.c_str());
  argv.push_back(nullptr);
  const auto parsed = lobby::ParseCommandLine(static_cast<int>(words.size()), argv.data());
  if (const auto* options = std::get_if<lobby::Options>(&parsed)) {
    for (const auto& command : options->commands)
      FUZZ_CHECK(!lobby::Describe(command).empty(), "a command without a description");
  }
}

void Item(std::string_view text) {
  const auto parsed = lobby::ParseItemRef(std::string(text));
  const auto* item = std::get_if<lobby::ItemRef>(&parsed);
  const std::size_t colon = text.find(':');
  if (item == nullptr) return;
  FUZZ_CHECK(colon != std::string_view::npos && AllDigits(text.substr(0, colon)) &&
                 AllDigits(text.substr(colon + 1)),
             "an item reference that is not ID:TYPE: " + ShowBytes(text));
  std::uint64_t id = 0, type = 0;
  std::from_chars(text.data(), text.data() + colon, id);
  std::from_chars(text.data() + colon + 1, text.data() + text.size(), type);
  FUZZ_CHECK(id == item->id && type == item->type, "the item reference " + ShowBytes(text));
}

void Hash(std::string_view text) {
  const auto parsed = lobby::ParseHex(std::string(text));
  const auto* bytes = std::get_if<std::vector<unsigned char>>(&parsed);
  FUZZ_CHECK((bytes != nullptr) == (text.size() % 2 == 0 && AllHex(text)),
             "--pwdhash " + ShowBytes(text));
  for (std::size_t i = 0; bytes != nullptr && i < bytes->size(); ++i) {
    unsigned value = 0;
    std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    FUZZ_CHECK((*bytes)[i] == value, "--pwdhash " + ShowBytes(text) + " byte " + std::to_string(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  switch (input.Byte() % 3) {
    case 0:
      Tree(input);
      break;
    case 1:
      CommandLine(input);
      break;
    default:
      if (input.Byte() % 2 == 0) {
        Item(input.Rest());
      } else {
        Hash(input.Rest());
      }
      break;
  }
  return 0;
}
