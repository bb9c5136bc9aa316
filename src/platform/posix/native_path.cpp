#include "platform/posix/native_path.h"

#include "support/paths.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::platform::posix {

std::string NativePath(const char16_t* path) {
  if (path == nullptr) return {};
  // An ASCII path (the usual one): measured and tested in one pass, narrowed in another, its
  // '\' turned as it goes.
  bool colon = false;
  std::size_t n = 0;
  for (; path[n] != 0 && path[n] < 0x80; ++n)
    colon |= path[n] == u':';
  if (path[n] == 0) {
    if (path[0] != u'/' || colon) return {};
    std::string native(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
      native[i] = path[i] == u'\\' ? '/' : static_cast<char>(path[i]);
    return native;
  }
  const std::u16string_view text = support::View(path);
  if (!support::IsFullyQualifiedPath(text)) return {};
  std::string native = support::ToUtf8(text);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace durvex::platform::posix
