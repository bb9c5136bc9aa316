#include "host/smart_format.h"

namespace durvex::host {

int SmartStringFormatErased(LogClient& log, char16_t* dst, int capacity, int allowTruncation,
                            std::u16string_view format, std::span<const support::FormatArg> args) {
  if (dst == nullptr || capacity < 1) return 0;
  const std::size_t room = static_cast<std::size_t>(capacity);
  if (support::FormatErased(dst, room, format, args).fitted) return 1;
  if (allowTruncation != 0) return 1;
  log.Error(u"SmartStringFormat Overflow! Result:%s", static_cast<const char16_t*>(dst));
  return 0;
}

}  // namespace durvex::host
