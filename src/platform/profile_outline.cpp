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

}  // namespace durvex::platform
