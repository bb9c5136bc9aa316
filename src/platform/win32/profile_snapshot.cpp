// Win32 backend: the profile snapshot. Each section that an operation reads is listed once by
// the system (GetPrivateProfileSectionW), at its first read, and the reads are answered from
// the list; a read that the list cannot settle for certain goes to the system's single read.
// The system keeps its own semantics so (the file's encoding and code page, its mapping to
// the registry), and a read costs no call to it. Nothing outlives the snapshot.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/backend.h"
#include "platform/win32/profile_list.h"
#include "support/text.h"

struct durvex::platform::ProfileSnapshot {
  std::u16string path;
  bool hasPath;  // false for a null path, which the profile functions read as their own file
  // The sections listed so far, by the name first asked for: names that differ in ASCII case
  // only are one section. A null list could not be made.
  mutable std::vector<std::pair<std::u16string, std::unique_ptr<win32::SectionList>>> sections;
};

namespace durvex::platform::win32 {
namespace {

// The name of no file: a read from a null snapshot answers as for a missing file.
constexpr char16_t kNoFile[] = u"<>";

const char16_t* PathOf(const ProfileSnapshot* snapshot) {
  if (snapshot == nullptr) return kNoFile;
  return snapshot->hasPath ? snapshot->path.c_str() : nullptr;
}

// The list of `section`, made at its first read; null when the system must answer.
const SectionList* ListOf(const ProfileSnapshot* snapshot, const char16_t* section) {
  const std::u16string_view name = support::View(section);
  if (snapshot == nullptr || !snapshot->hasPath || section == nullptr ||
      !SectionList::Listable(name)) {
    return nullptr;
  }
  for (const auto& [listed, list] : snapshot->sections) {
    if (support::EqualsIgnoringCase(listed, name)) return list.get();
  }
  try {
    auto list = std::make_unique<SectionList>();
    if (!list->Fetch(section, snapshot->path.c_str())) list.reset();
    snapshot->sections.emplace_back(name, std::move(list));
    return snapshot->sections.back().second.get();
  } catch (...) {
    return nullptr;  // out of memory: the system answers
  }
}

}  // namespace

ProfileSnapshot* OpenProfileSnapshot(const char16_t* path) {
  try {
    return new ProfileSnapshot{path != nullptr ? path : u"", path != nullptr, {}};
  } catch (...) {
    return nullptr;
  }
}

std::uint32_t ReadSnapshotString(const ProfileSnapshot* snapshot, const char16_t* section,
                                 const char16_t* key, const char16_t* defaultValue, char16_t* out,
                                 std::uint32_t capacity) {
  const SectionList* list = ListOf(snapshot, section);
  std::uint32_t stored = 0;
  if (list != nullptr && key != nullptr &&
      list->SettleString(support::View(key), defaultValue, out, capacity, stored)) {
    return stored;
  }
  return ReadProfileString(section, key, defaultValue, out, capacity, PathOf(snapshot));
}

std::uint32_t ReadSnapshotInt(const ProfileSnapshot* snapshot, const char16_t* section,
                              const char16_t* key, int defaultValue) {
  const SectionList* list = ListOf(snapshot, section);
  std::uint32_t value = 0;
  if (list != nullptr && key != nullptr && list->SettleInt(support::View(key), defaultValue, value))
    return value;
  return ReadProfileInt(section, key, defaultValue, PathOf(snapshot));
}

void CloseProfileSnapshot(ProfileSnapshot* snapshot) {
  delete snapshot;
}

}  // namespace durvex::platform::win32
