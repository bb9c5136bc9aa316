#include "mosk_ini.h"

#include <optional>
#include <system_error>
#include <vector>

#include "file_lock.h"
#include "hostsim/storage/replaced_file.h"
#include "platform/profile_outline.h"
#include "safe_file.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace lobby {
namespace {

using durvex::platform::ProfileLine;
using Text = std::u16string_view;

inline constexpr char16_t kSection[] = u"public";

// The file's text as the module's reads decode it: by its byte-order mark, else (POSIX) UTF-8
// with every byte that is not valid UTF-8 as U+FFFD, or (Windows) the ANSI code page.
std::u16string Decoded(const std::string& bytes) {
#if defined(_WIN32)
  const bool little = bytes.starts_with("\xFF\xFE");
  if (little || bytes.starts_with("\xFE\xFF")) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto first = static_cast<unsigned char>(bytes[2 + 2 * i]);
      const auto second = static_cast<unsigned char>(bytes[3 + 2 * i]);
      text[i] = static_cast<char16_t>(little ? second << 8 | first : first << 8 | second);
    }
    return text;
  }
  const std::string_view rest =
      std::string_view(bytes).substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  const UINT page = bytes.starts_with("\xEF\xBB\xBF") ? CP_UTF8 : CP_ACP;
  const int n =
      MultiByteToWideChar(page, 0, rest.data(), static_cast<int>(rest.size()), nullptr, 0);
  std::u16string text(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(page, 0, rest.data(), static_cast<int>(rest.size()),
                      reinterpret_cast<wchar_t*>(text.data()), n);
  return text;
#else
  return durvex::platform::DecodeProfileText(bytes);
#endif
}

// One line of the file and the run of line ends after it, kept as they stand.
struct Line {
  std::u16string text;
  std::u16string end;
};

std::vector<Line> SplitLines(Text text, const std::vector<ProfileLine>& read) {
  std::vector<Line> lines;
  for (const ProfileLine& line : read) {
    lines.push_back(Line{std::u16string(text.substr(line.begin, line.end - line.begin)),
                         std::u16string(text.substr(line.end, line.next - line.end))});
  }
  return lines;
}

// Where the key's entry goes: the line that the module reads for it, or the place after the
// last line of the first "public" section; none when there is no such section.
struct Place {
  std::optional<std::size_t> keyLine;
  std::optional<std::size_t> sectionEnd;
};

Place FindPlace(const std::vector<ProfileLine>& lines, Text key) {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ProfileLine& line = lines[i];
    if (line.kind == ProfileLine::Kind::kBlank) continue;
    if (line.kind == ProfileLine::Kind::kHeader) {
      // Only the first section of the name is read.
      if (inSection) break;
      inSection = durvex::platform::SameProfileName(line.name, kSection);
      if (inSection) place.sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    place.sectionEnd = i + 1;
    if (durvex::platform::SameProfileName(line.name, key)) {
      place.keyLine = i;
      break;
    }
  }
  return place;
}

// The file's text with the entry set.
std::u16string Edited(const std::u16string& old, Text key, Text savedPath) {
  const std::vector<ProfileLine> read = durvex::platform::ProfileLines(old);
  std::vector<Line> lines = SplitLines(old, read);
  const std::u16string entry = std::u16string(key) + u"=" + std::u16string(savedPath);
  const Place place = FindPlace(read, key);
  if (place.keyLine) {
    lines[*place.keyLine].text = entry;
  } else {
    std::size_t at = place.sectionEnd.value_or(lines.size());
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = u"\r\n";
    if (!place.sectionEnd)
      lines.insert(lines.begin() + static_cast<long>(at++), {u"[public]", u"\r\n"});
    lines.insert(lines.begin() + static_cast<long>(at), Line{entry, u"\r\n"});
  }
  std::u16string text;
  for (const Line& line : lines)
    text += line.text + line.end;
  return text;
}

// UTF-16LE with its mark.
std::string Encoded(Text text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * text.size());
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

}  // namespace

std::string RecordSavedPath(const std::filesystem::path& file, const std::u16string& key,
                            const std::u16string& savedPath) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const FolderLock lock(file.parent_path());
  if (!lock.ok()) return "cannot lock the folder of " + Shown(file);
  std::string old;
  if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    std::string why;
    auto bytes = ReadRegularFile(file, &why);
    if (!bytes) return why;
    old = std::move(*bytes);
  }
  // The key as the module looks it up: trimmed as a name.
  const Text name = durvex::platform::ProfileName(key);
  const std::u16string text = Edited(Decoded(old), name, savedPath);
  // What the module will read for the key must be the saved path, whole: a name with '=' or a
  // leading '[', a path with a line end, blanks at an end or quotes around it would read as
  // something else, or hide the entries after it.
  const auto readBack = durvex::platform::FindProfileValue(text, kSection, name);
  if (name.empty() || savedPath.empty() || !readBack || *readBack != Text(savedPath)) {
    return "the module would not read the entry back as written";
  }
  hostsim::ReplacedFile replaced;
  const std::string bytes = Encoded(text);
  if (!replaced.Begin(file) || !replaced.Append(bytes.data(), bytes.size()) || !replaced.Commit()) {
    return replaced.why();
  }
  return {};
}

}  // namespace lobby
