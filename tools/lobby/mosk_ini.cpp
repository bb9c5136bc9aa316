/*
 * Stores and looks up one key in the [public] section of an ini file. Both directions split the
 * file into lines and scan the first such section, comparing section and key names without regard
 * to case. RecordSavedPath replaces or adds one entry and writes the whole file again, other lines
 * in their old order and every line ended with CR LF.
 */
#include "mosk_ini.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "safe_file.h"

namespace lobby {
namespace {

std::string Lower(std::string text) {
  // Through unsigned char, because tolower is undefined for negative values, which non-ASCII bytes
  // can be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "[ Public ]" sets `name` to "public". On false, `name` keeps its old value.
bool IsSection(const std::string& line, std::string* name) {
  const std::string trimmed = Trim(line);
  if (!trimmed.starts_with('[') || trimmed.find(']') == std::string::npos) return false;
  *name = Lower(Trim(trimmed.substr(1, trimmed.rfind(']') - 1)));
  return true;
}

// The whole text before the first '=' must match, so a commented-out ";key=x" does not.
bool IsKey(const std::string& line, const std::string& key) {
  const std::size_t equals = line.find('=');
  return equals != std::string::npos && Lower(Trim(line.substr(0, equals))) == Lower(key);
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  // When there is no content to read, the result is no lines, and RecordSavedPath then starts a
  // new file.
  std::istringstream in(ReadRegularFile(file, nullptr).value_or(std::string()));
  for (std::string line; std::getline(in, line);) {
    // Dropped here because the writer adds its own "\r\n"; otherwise each rewrite would add
    // another CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool RecordSavedPath(const std::filesystem::path& file, const std::string& key,
                     const std::string& savedPath) {
  // A FIFO or a device in its place is left alone: opening it to write could block.
  if (!MayWrite(file)) return false;
  std::vector<std::string> lines = ReadLines(file);
  const std::string entry = key + "=" + savedPath;
  std::string section;
  // The index after the last non-blank line of [public], empty while no section is found. For
  // "[public]", "a=1", "", "[x]" it ends at 2, so a new entry goes above the blank line.
  std::optional<std::size_t> sectionEnd;
  bool inPublic = false;
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (IsSection(lines[i], &section)) {
      // The next header of any name ends the search, even a second [public].
      if (inPublic) break;
      inPublic = section == "public";
      if (inPublic) sectionEnd = i + 1;
    } else if (inPublic) {
      if (IsKey(lines[i], key)) {
        lines[i] = entry;
        done = true;
      } else if (!Trim(lines[i]).empty()) {
        sectionEnd = i + 1;
      }
    }
  }
  if (!done && sectionEnd) {
    lines.insert(lines.begin() + static_cast<long>(*sectionEnd), entry);
  } else if (!done) {
    lines.push_back("[public]");
    lines.push_back(entry);
  }
  std::error_code error;
  // A failure here is not checked by itself: the file then does not open, and the result is false.
  std::filesystem::create_directories(file.parent_path(), error);
  // Binary, so that Windows does not turn the "\r\n" below into "\r\r\n".
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines)
    out << line << "\r\n";
  return static_cast<bool>(out);
}

std::optional<std::string> SavedPath(const std::filesystem::path& file, const std::string& key) {
  std::string section;
  bool inPublic = false;
  for (const std::string& line : ReadLines(file)) {
    if (IsSection(line, &section)) {
      if (inPublic) break;
      inPublic = section == "public";
    } else if (inPublic && IsKey(line, key)) {
      // Cut at the first '=', so "key=a=b" gives "a=b". "key=" gives an empty string, unlike a
      // missing key, which gives nullopt.
      return Trim(line.substr(line.find('=') + 1));
    }
  }
  return std::nullopt;
}

}  // namespace lobby
