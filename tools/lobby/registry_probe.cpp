/*
 * Answers whether a value exists under a registry root and key. On Windows a question opens the
 * key and queries it afresh; elsewhere the first question loads the .reg file into content_, and
 * later ones are answered from that copy. A root, key or file that cannot be opened gives the same
 * false as a missing value.
 */
#include "registry_probe.h"

#include <optional>

#include "safe_file.h"
#include "support/utf.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/registry_file.h"
#endif

namespace lobby {

#if defined(_WIN32)
struct RegistryProbe::Content {};
#else
struct RegistryProbe::Content {
  std::optional<durvex::platform::RegistryFileValues> values;  // none: the file is unreadable
};
#endif

RegistryProbe::RegistryProbe(std::string regFile) : regFile_(std::move(regFile)) {}
// Defined here, where Content is complete; unique_ptr could not delete the type that the header
// only declares.
RegistryProbe::~RegistryProbe() = default;

bool RegistryProbe::Holds(std::string_view root, std::string_view key, std::string_view valueName) {
  const std::u16string name = durvex::support::FromUtf8(valueName);
#if defined(_WIN32)
  static const std::pair<std::string_view, HKEY> kRoots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {"HKEY_USERS", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
  for (const auto& [rootName, handle] : kRoots) {
    if (rootName != root) continue;
    // The view the module reads: the 32-bit one, where HKEY_LOCAL_MACHINE\Software differs.
    const std::u16string subKey = durvex::support::FromUtf8(key);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(handle, reinterpret_cast<const wchar_t*>(subKey.c_str()), 0,
                      KEY_QUERY_VALUE | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS)
      return false;
    // With no buffers given, success means only that the value exists, whatever its type or size.
    const bool holds = RegQueryValueExW(opened, reinterpret_cast<const wchar_t*>(name.c_str()),
                                        nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(opened);
    return holds;
  }
  return false;
#else
  if (!content_) {
    // Made before the read, so a file that fails is not tried again.
    content_ = std::make_unique<Content>();
    std::string why;
    if (const auto bytes = ReadRegularFile(NativePath(regFile_), &why)) {
      content_->values.emplace(*bytes);
    }
  }
  if (!content_->values) return false;
  const std::u16string path =
      durvex::support::FromUtf8(std::string(root) + "\\" + std::string(key));
  return content_->values->Holds(path, name);
#endif
}

}  // namespace lobby
