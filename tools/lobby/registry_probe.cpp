#include "registry_probe.h"

#include "safe_file.h"
#include "support/utf.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/posix/registry_format.h"
#endif

namespace lobby {

bool RegistryHolds(const std::string& regFile, std::string_view root, std::string_view key,
                   std::string_view valueName) {
  const std::u16string name = durvex::support::FromUtf8(valueName);
#if defined(_WIN32)
  (void)regFile;
  static constexpr std::pair<std::string_view, HKEY> kRoots[] = {
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {"HKEY_USERS", HKEY_USERS},
      {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG}};
  for (const auto& [rootName, handle] : kRoots) {
    if (rootName != root) continue;
    const std::u16string subKey = durvex::support::FromUtf8(key);
    return RegGetValueW(handle, reinterpret_cast<const wchar_t*>(subKey.c_str()),
                        reinterpret_cast<const wchar_t*>(name.c_str()), RRF_RT_ANY, nullptr,
                        nullptr, nullptr) == ERROR_SUCCESS;
  }
  return false;
#else
  std::string why;
  const auto bytes = ReadRegularFile(NativePath(regFile), &why);
  if (!bytes) return false;
  const durvex::platform::posix::RegistryContent content(*bytes);
  const std::u16string path =
      durvex::support::FromUtf8(std::string(root) + "\\" + std::string(key));
  return content.Find(path, name) != nullptr;
#endif
}

}  // namespace lobby
