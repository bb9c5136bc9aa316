#include "platform/profile_outline.h"

#include "platform/posix/profile_scan.h"
#include "platform/posix/text_encoding.h"

namespace durvex::platform {
namespace {

namespace profile = posix::profile;

}  // namespace

ProfileOutline OutlineProfile(std::string_view bytes) {
  ProfileOutline outline;
  outline.utf16 = posix::DetectEncoding(bytes, outline.markSize) != posix::TextEncoding::kUtf8;
  const std::u16string text = posix::DecodeText(bytes);
  outline.sections.push_back({{}, false, {}});
  profile::Lines<char16_t> lines{profile::Text<char16_t>(text)};
  profile::Text<char16_t> line;
  while (lines.Next(line)) {
    if (const auto header = profile::HeaderName(line)) {
      outline.sections.push_back({std::u16string(*header), true, {}});
      continue;
    }
    const profile::KeyLine<char16_t> entry = profile::SplitKeyLine(line);
    ProfileKey key{std::u16string(entry.name), std::nullopt};
    if (entry.value) key.value = std::u16string(profile::Unquote(*entry.value));
    outline.sections.back().keys.push_back(std::move(key));
  }
  return outline;
}

bool SameProfileName(std::string_view a, std::string_view b) {
  return profile::SameName(profile::Text<char>(a), profile::Text<char>(b));
}

std::size_t ProfileMarkSize(std::string_view bytes) {
  std::size_t mark = 0;
  posix::DetectEncoding(bytes, mark);
  return mark;
}

std::u16string DecodeProfileText(std::string_view bytes) {
  return posix::DecodeText(bytes);
}

std::vector<ProfileLine> ProfileLines(std::u16string_view text) {
  std::vector<ProfileLine> lines;
  for (std::size_t at = 0; at < text.size();) {
    ProfileLine line;
    line.begin = line.end = at;
    while (line.end < text.size() && !profile::IsLineEnd(text[line.end]))
      ++line.end;
    line.next = line.end;
    while (line.next < text.size() && profile::IsLineEnd(text[line.next]))
      ++line.next;
    const auto read = profile::Trim(text.substr(line.begin, line.end - line.begin));
    if (const auto header = read.empty() ? std::nullopt : profile::HeaderName(read)) {
      line.kind = ProfileLine::Kind::kHeader;
      line.name = *header;
    } else if (!read.empty()) {
      line.kind = ProfileLine::Kind::kKey;
      line.name = profile::SplitKeyLine(read).name;
    }
    lines.push_back(line);
    at = line.next;
  }
  return lines;
}

bool SameProfileName(std::u16string_view a, std::u16string_view b) {
  return profile::SameName(a, b);
}

std::u16string_view ProfileName(std::u16string_view name) {
  return profile::Trim(name);
}

std::optional<std::u16string_view> FindProfileValue(std::u16string_view text,
                                                    std::u16string_view section,
                                                    std::u16string_view key) {
  const auto value = profile::FindValue(text, section, key);
  if (!value) return std::nullopt;
  return profile::Unquote(*value);
}

}  // namespace durvex::platform
