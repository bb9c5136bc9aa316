// Bounded formatting into a caller's buffer that reports an overflow through a log client.
#pragma once

#include <cstddef>

#include "host/log_client.h"
#include "support/format.h"

namespace durvex::host {

// Formats into `dst` (`capacity` units, terminator included). Returns 1 when the text fitted,
// or when it was cut to capacity - 1 units and `allowTruncation` is non-zero; otherwise the cut
// text stays in `dst`, an error line names it, and the result is 0. A null `dst` or a capacity
// below 1 writes nothing and returns 0.
int SmartStringFormatErased(LogClient& log, char16_t* dst, int capacity, int allowTruncation,
                            std::u16string_view format, std::span<const support::FormatArg> args);

template <class... Args>
int SmartStringFormat(LogClient& log, char16_t* dst, int capacity, int allowTruncation,
                      support::FormatString<std::type_identity_t<Args>...> format,
                      const Args&... args) {
  const support::FormatArg erased[sizeof...(Args) + 1] = {
      support::MakeArg(args)..., support::FormatArg{support::ArgKind::kText}};
  return SmartStringFormatErased(log, dst, capacity, allowTruncation, format.text,
                                 std::span<const support::FormatArg>(erased, sizeof...(Args)));
}

}  // namespace durvex::host
