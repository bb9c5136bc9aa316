// POSIX backend: the registry store, a .reg text file.
#include "platform/posix/registry_store.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/posix/backend_log.h"
#include "platform/posix/native_path.h"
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

// The bytes last parsed, from which file, and what they hold; kept only for a store of at most
// kKeptRegistryBytes. What was last reported, so that a store too large to keep is reported once
// for each content all the same.
struct ParsedStore {
  std::string file;
  std::string bytes;
  std::optional<RegistryContent> content;
  std::string reportedFile;
  std::size_t reportedSize = 0;
  std::size_t reportedHash = 0;
};

ParsedStore& Parsed() {
  thread_local ParsedStore parsed;
  return parsed;
}

// The room the store's bytes are read into, kept from one lookup to the next while small.
FileBytes& Room() {
  thread_local FileBytes room;
  return room;
}

// The warnings of a parse, to the host log, unless these bytes of this file were reported last.
void Report(const std::string& file, std::string_view bytes, const RegistryContent& content) {
  ParsedStore& parsed = Parsed();
  const std::size_t hash = std::hash<std::string_view>{}(bytes);
  if (parsed.reportedFile == file && parsed.reportedSize == bytes.size() &&
      parsed.reportedHash == hash)
    return;
  parsed.reportedFile = file;
  parsed.reportedSize = bytes.size();
  parsed.reportedHash = hash;
  std::vector<std::u16string> lines;
  for (const RegistryProblem& problem : content.problems())
    lines.push_back(support::FromUtf8(DescribeProblem(file, problem)));
  WriteBackendWarnings(lines);
}

// What the store at `file` holds now: its bytes are read at every call, and parsed again only
// when they differ from those parsed last. Null when the file cannot be read.
const RegistryContent* CurrentContent(const std::string& file) {
  ParsedStore& parsed = Parsed();
  FileBytes& room = Room();
  if (!ReadFileInto(file, room)) {
    parsed = ParsedStore{};
    return nullptr;
  }
  if (!parsed.content || parsed.file != file || parsed.bytes != room.bytes()) {
    parsed.content.reset();
    parsed.file = file;
    parsed.bytes.assign(room.bytes());
    parsed.content.emplace(parsed.bytes);
    Report(parsed.file, parsed.bytes, *parsed.content);
  }
  return &*parsed.content;
}

// After a lookup: a store larger than kKeptRegistryBytes is not kept, nor the room it needed.
void KeepOnlyASmallStore() {
  ParsedStore& parsed = Parsed();
  if (parsed.bytes.size() > kKeptRegistryBytes) {
    parsed.content.reset();
    std::string().swap(parsed.bytes);
  }
  Room().Release(kKeptRegistryBytes);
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
    // Without a buffer, the size alone is asked for.
    if (data != nullptr) {
      if (value->data.size() > *byteSize) return false;
      if (!value->data.empty()) std::memcpy(data, value->data.data(), value->data.size());
    }
    *byteSize = static_cast<std::uint32_t>(value->data.size());
    return true;
  } catch (...) {
    return false;
  }
}

std::size_t KeptRegistryBytes() {
  // The room of an empty text lies inside it.
  const std::size_t held = Parsed().bytes.capacity();
  return (held > std::string().capacity() ? held : 0) + Room().heldBytes();
}

}  // namespace durvex::platform::posix
