// The lobby's JSON events as docs/lobby.md's event table documents them: the same events, each
// with the same fields, as hostsim/core/event_catalog.h declares.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/core/event_catalog.h"

namespace hostsim {
namespace {

// The names in backquotes of a cell, what stands in parentheses left out (the values and the
// fields of objects, which are documented there).
std::vector<std::string> QuotedNames(const std::string& cell) {
  std::string outside;
  int depth = 0;
  for (char c : cell) {
    if (c == '(') ++depth;
    if (depth == 0) outside += c;
    if (c == ')' && depth > 0) --depth;
  }
  std::vector<std::string> names;
  for (std::size_t open = outside.find('`'); open != std::string::npos;
       open = outside.find('`', open)) {
    const std::size_t close = outside.find('`', open + 1);
    if (close == std::string::npos) break;
    names.push_back(outside.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return names;
}

// The table under "## JSON events": each event of a row with the fields of its row.
std::map<std::string, std::set<std::string>> DocumentedEvents(const std::string& file) {
  std::ifstream in(file);
  std::map<std::string, std::set<std::string>> events;
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) inSection = line == "## JSON events";
    if (!inSection || !line.starts_with("| `")) continue;
    const std::size_t split = line.find('|', 1);
    const std::vector<std::string> fields = QuotedNames(line.substr(split + 1));
    for (const std::string& name : QuotedNames(line.substr(1, split - 1))) {
      events[name].insert(fields.begin(), fields.end());
    }
  }
  return events;
}

TEST(EventCatalogTest, TheDocumentedTableIsTheDeclaration) {
  const auto documented = DocumentedEvents(DURVEX_LOBBY_DOC);
  ASSERT_FALSE(documented.empty()) << "no event table in " << DURVEX_LOBBY_DOC;
  std::map<std::string, std::set<std::string>> declared;
  for (const DeclaredEvent& event : kEventCatalog) {
    declared[std::string(event.name)].insert(event.fields.begin(), event.fields.end());
  }
  for (const auto& [name, fields] : declared) {
    const auto row = documented.find(name);
    if (row == documented.end()) {
      ADD_FAILURE() << "the event \"" << name << "\" is not in " << DURVEX_LOBBY_DOC;
      continue;
    }
    EXPECT_EQ(row->second, fields) << "the fields of \"" << name << "\"";
  }
  for (const auto& [name, fields] : documented) {
    EXPECT_TRUE(declared.contains(name))
        << DURVEX_LOBBY_DOC << " documents \"" << name << "\", which is not declared";
  }
}

}  // namespace
}  // namespace hostsim
