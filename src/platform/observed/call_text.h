// The texts that an observer reads: an operation's arguments and its result, UTF-16, with
// texts quoted (`"` and `\` escaped), numbers in decimal, out-buffers as what they received.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/platform.h"

namespace durvex::platform::observed {

// `"text"`, or null.
std::u16string Quoted(const char16_t* text);
std::u16string Quoted(const std::u16string& text);
std::u16string Decimal(std::int64_t value);
std::u16string Decimal(std::uint64_t value);

// One argument as it is handed in.
template <class T>
std::u16string ArgumentText(const T& value) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<Plain, const char16_t*>) {
    return Quoted(value);
  } else if constexpr (std::is_same_v<Plain, char16_t*>) {
    return u"out";  // a buffer that the operation fills
  } else if constexpr (std::is_same_v<Plain, bool>) {
    return value ? u"true" : u"false";
  } else if constexpr (std::is_same_v<Plain, RegistryRoot>) {
    return RegistryRootName(value);
  } else if constexpr (std::is_same_v<Plain, FontAttributes>) {
    return u"{" + Decimal(std::int64_t{value.height}) + u", " +
           Decimal(std::int64_t{value.weight}) + u", " + Quoted(value.faceName) + u"}";
  } else if constexpr (std::is_same_v<Plain, std::uint32_t*>) {
    return value != nullptr ? u"&" + Decimal(std::uint64_t{*value}) : u"null";
  } else if constexpr (std::is_signed_v<Plain>) {
    return Decimal(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<Plain>) {
    return Decimal(static_cast<std::uint64_t>(value));
  } else if constexpr (std::is_pointer_v<Plain>) {
    return value != nullptr ? u"ptr" : u"null";
  } else {
    return u"{...}";  // a kind of argument that has no text yet
  }
}

template <class... Args>
std::u16string ArgumentsText(const Args&... args) {
  std::u16string text;
  ((text += (text.empty() ? u"" : u", "), text += ArgumentText(args)), ...);
  return text;
}

// A result as the caller receives it.
template <class R>
std::u16string ResultText(const R& value) {
  if constexpr (std::is_same_v<R, std::u16string>) {
    return Quoted(value);
  } else if constexpr (std::is_pointer_v<R> || std::is_same_v<R, bool> || std::is_integral_v<R>) {
    return ArgumentText(value);
  } else {
    return u"{...}";
  }
}

// What the out-buffers received, after the result: ` "Software\Pine"`. Only read when the
// result says that they were written: a count of units stored gives their length, a true or
// non-null result a NUL-terminated text.
template <class R, class... Args>
std::u16string OutBuffersText(const R& result, const Args&... args) {
  std::u16string text;
  [[maybe_unused]] auto one = [&](const auto& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, char16_t*>) {
      if constexpr (std::is_same_v<R, std::uint32_t>) {
        if (result > 0) text += u" " + Quoted(std::u16string(value, result));
      } else if constexpr (std::is_same_v<R, bool> || std::is_pointer_v<R>) {
        if (result) text += u" " + Quoted(static_cast<const char16_t*>(value));
      }
    }
  };
  (one(args), ...);
  return text;
}

}  // namespace durvex::platform::observed
