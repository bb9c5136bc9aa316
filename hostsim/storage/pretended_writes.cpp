#include "hostsim/storage/pretended_writes.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "hostsim/storage/replaced_file_os.h"

namespace hostsim {
namespace {

// A path as the file system compares it: either separator, and on Windows either case.
std::u16string Key(std::u16string_view path) {
  std::u16string key(path);
  for (char16_t& c : key) {
    if (c == u'\\') c = u'/';
#if defined(_WIN32)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
#endif
  }
  return key;
}

}  // namespace

PretendedWrites::PretendedWrites() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  std::random_device seed;
  std::mt19937_64 random(seed() ^ static_cast<std::uint64_t>(
                                      std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    const std::filesystem::path folder = temp / ("durvex-dry-run-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder, error) && !error) folder_ = folder;
  }
}

PretendedWrites::~PretendedWrites() {
  std::error_code error;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
}

const PretendedWrites::Copy* PretendedWrites::Find(std::u16string_view path) const {
  const std::u16string key = Key(path);
  for (const Copy& copy : copies_) {
    if (copy.key == key) return &copy;
  }
  return nullptr;
}

void PretendedWrites::Made(std::u16string_view path) {
  std::u16string key = Key(path);
  while (key.size() > 1 && key.back() == u'/')
    key.pop_back();
  made_.push_back(std::move(key));
}

std::filesystem::path PretendedWrites::CopyOf(std::u16string_view path,
                                              const std::filesystem::path& file) {
  if (const Copy* copy = Find(path)) return copy->file;
  // Without a private folder the copy is nowhere: the store's open fails, the tree stays.
  if (folder_.empty()) return {};
  // What the store would not replace stays refused: a link, a directory, a FIFO, a device or a
  // read-only file at the path.
  const replaced_file_os::Standing standing = replaced_file_os::Inspect(file);
  if (standing == replaced_file_os::Standing::kOther ||
      standing == replaced_file_os::Standing::kReadOnly) {
    return {};
  }
  std::error_code error;
  const std::u16string key = Key(path);
  const std::u16string folder = key.substr(0, key.find_last_of(u'/'));
  const bool made = std::find(made_.begin(), made_.end(), folder) != made_.end();
  if (!made && !std::filesystem::is_directory(file.parent_path(), error)) return {};
  std::filesystem::path copy = folder_ / (std::to_string(copies_.size()) + ".file");
  copies_.push_back({key, copy, copy.u16string()});
  return copy;
}

const char16_t* PretendedWrites::ReadsFrom(std::u16string_view path) const {
  const Copy* copy = Find(path);
  return copy != nullptr ? copy->modulePath.c_str() : nullptr;
}

std::optional<std::string> PretendedWrites::Content(std::u16string_view path) const {
  const Copy* copy = Find(path);
  if (copy == nullptr) return std::nullopt;
  std::ifstream in(copy->file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace hostsim
