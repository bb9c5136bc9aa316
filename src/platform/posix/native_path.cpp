/*
 * Turns the module's UTF-16 paths into the UTF-8 names that the backend's file calls pass to the
 * system.
 */
#include "platform/posix/native_path.h"

#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {

std::string NativePath(const char16_t* path) {
  if (path == nullptr || !support::IsFullyQualifiedPath(support::View(path))) return {};
  std::string native = support::ToUtf8(support::View(path));
  // Going byte by byte is enough: UTF-8 never uses the backslash byte inside a longer character.
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace durvex::platform::posix
