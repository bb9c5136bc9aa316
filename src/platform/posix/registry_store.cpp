// POSIX backend: the registry store, a .reg text file.
#include "platform/posix/registry_store.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/posix/native_path.h"
#include "platform/posix/registry_expand.h"
#include "platform/posix/text_file.h"
#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {
namespace {

using std::u16string_view;

// Set by the embedding process; empty means the default place.
std::string& ConfiguredFile() {
  static std::string path;
  return path;
}

// The bytes last parsed, from which file, and what they hold; kept between lookups only while
// small. What was last reported, so that a store too large to keep is reported once for each
// content all the same, and the report that the caller has not taken yet.
struct ParsedStore {
  std::string file;
  FileBytes bytes;
  std::optional<RegistryContent> content;
  std::string reportedFile;
  std::size_t reportedSize = 0;
  std::size_t reportedHash = 0;
  std::vector<std::u16string> untaken;
};

ParsedStore& Parsed() {
  thread_local ParsedStore parsed;
  return parsed;
}

// The room the store's bytes are read into.
FileBytes& Room() {
  thread_local FileBytes room;
  return room;
}

// The problems of a parse, for the caller, unless these bytes of this file were reported last.
void Report(const std::string& file, std::string_view bytes, const RegistryContent& content) {
  ParsedStore& parsed = Parsed();
  const std::size_t hash = std::hash<std::string_view>{}(bytes);
  if (parsed.reportedFile == file && parsed.reportedSize == bytes.size() &&
      parsed.reportedHash == hash)
    return;
  parsed.reportedFile = file;
  parsed.reportedSize = bytes.size();
  parsed.reportedHash = hash;
  parsed.untaken.clear();
  for (const std::string& line : DescribeProblems(file, content))
    parsed.untaken.push_back(support::FromUtf8(line));
}

// What the store at `file` holds now: its bytes are read at every call, and parsed again only
// when they differ from those parsed last. Null when the file cannot be read.
const RegistryContent* CurrentContent(const std::string& file) {
  ParsedStore& parsed = Parsed();
  FileBytes& room = Room();
  // A store that cannot be read lets its parse go, and is reported again when it comes back.
  if (!ReadFileInto(file, room)) {
    parsed.content.reset();
    parsed.bytes = FileBytes{};
    parsed.file.clear();
    parsed.reportedFile.clear();
    return nullptr;
  }
  if (!parsed.content || parsed.file != file || parsed.bytes.bytes() != room.bytes()) {
    parsed.content.reset();
    parsed.file = file;
    // The bytes just read become the parsed ones; the room is what held the earlier ones.
    std::swap(parsed.bytes, room);
    parsed.content.emplace(parsed.bytes.bytes());
    Report(parsed.file, parsed.bytes.bytes(), *parsed.content);
  }
  return &*parsed.content;
}

// After a lookup: the parse and its bytes stay only while they take at most
// kKeptRegistryBytes, and the room only while it fits beside them.
void KeepOnlyASmallStore() {
  ParsedStore& parsed = Parsed();
  std::size_t kept = parsed.bytes.heldBytes() + (parsed.content ? parsed.content->heldBytes() : 0);
  if (kept > kKeptRegistryBytes) {
    parsed.content.reset();
    parsed.bytes = FileBytes{};
    kept = 0;
  }
  if (kept + Room().heldBytes() > kKeptRegistryBytes) Room() = FileBytes{};
}

}  // namespace

std::optional<RegistryValue> FindRegistryValue(std::string_view content, u16string_view keyPath,
                                               u16string_view valueName) {
  const RegistryContent parsed(content);
  const RegistryValue* value = parsed.Find(keyPath, valueName);
  if (value == nullptr) return std::nullopt;
  return *value;
}

void SetRegistryFile(std::string nativePath) {
  ConfiguredFile() = std::move(nativePath);
}

std::string RegistryFile() {
  if (!ConfiguredFile().empty()) return ConfiguredFile();
  const char* fromEnvironment = std::getenv("DURVEX_REGISTRY");
  if (fromEnvironment != nullptr && fromEnvironment[0] != 0) return fromEnvironment;
  // The backend's own executable path, not the seam's: the registry read is one OS operation.
  const std::u16string directory = support::HostDirectoryOf(HostExecutablePath());
  if (directory.empty()) return {};
  return NativePath((directory + u"\\registry.reg").c_str());
}

bool ReadRegistryValue(RegistryRoot root, const char16_t* subKey, const char16_t* valueName,
                       void* data, std::uint32_t* byteSize) {
  if (byteSize == nullptr) return false;
  try {
    std::u16string keyPath(RegistryRootName(root));
    if (const u16string_view sub = support::View(subKey); !sub.empty()) {
      keyPath += u'\\';
      keyPath += sub;
    }
    struct LookupEnd {
      ~LookupEnd() { KeepOnlyASmallStore(); }
    } end;
    const RegistryContent* content = CurrentContent(RegistryFile());
    if (content == nullptr) return false;
    const RegistryValue* value = content->Find(keyPath, support::View(valueName));
    if (value == nullptr) return false;
    std::optional<std::vector<std::uint8_t>> expanded;
    if (value->type == kRegistryExpandString) {
      expanded = ExpandedStringData(value->data);
      if (!expanded) return false;
    }
    const std::vector<std::uint8_t>& answer = expanded ? *expanded : value->data;
    // Without a buffer, the size alone is asked for.
    if (data != nullptr) {
      if (answer.size() > *byteSize) return false;
      if (!answer.empty()) std::memcpy(data, answer.data(), answer.size());
    }
    *byteSize = static_cast<std::uint32_t>(answer.size());
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<std::u16string> TakeRegistryProblems() {
  return std::exchange(Parsed().untaken, {});
}

std::size_t KeptRegistryBytes() {
  const ParsedStore& parsed = Parsed();
  return parsed.bytes.heldBytes() + (parsed.content ? parsed.content->heldBytes() : 0) +
         Room().heldBytes();
}

}  // namespace durvex::platform::posix
