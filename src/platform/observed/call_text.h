// The texts that an observer reads: an operation's arguments and its result, UTF-16, with
// texts quoted (`"` and `\` escaped), numbers in decimal, out-buffers as what they received.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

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

// One argument alone, as it is: a text unquoted (none for a null text), anything else as
// ArgumentText gives it.
template <class T>
std::optional<std::u16string> ArgumentValue(const T& value) {
  if constexpr (std::is_same_v<std::remove_cvref_t<T>, const char16_t*>) {
    if (value == nullptr) return std::nullopt;
    return std::u16string(value);
  } else {
    return ArgumentText(value);
  }
}

template <class... Args>
std::vector<std::optional<std::u16string>> ArgumentValues(const Args&... args) {
  return {ArgumentValue(args)...};
}

// What a call answered: its returned value, and the text its out-buffer received.
struct Answer {
  std::u16string shown;  // the value as the transcript shows it: a text quoted
  std::u16string value;
  std::optional<std::u16string> written;

  // The whole answer as one text: `12 "Pine"`, the written text after the value.
  std::u16string Text() const { return written ? shown + u" " + Quoted(*written) : shown; }
};

// The returned value alone: a text as it is, anything else as ResultText gives it.
template <class R>
std::u16string ValueText(const R& value) {
  if constexpr (std::is_same_v<R, std::u16string>) {
    return value;
  } else {
    return ResultText(value);
  }
}

// The answer of an operation whose out-buffer (if any) is only read when the result says that
// it was written: a count of units stored gives its length, a true or non-null result a
// NUL-terminated text.
template <class R, class... Args>
Answer AnswerOf(const R& result, const Args&... args) {
  Answer answer{ResultText(result), ValueText(result), std::nullopt};
  [[maybe_unused]] auto one = [&](const auto& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, char16_t*>) {
      if constexpr (std::is_same_v<R, std::uint32_t>) {
        if (result > 0) answer.written = std::u16string(value, result);
      } else if constexpr (std::is_same_v<R, bool> || std::is_pointer_v<R>) {
        if (result) answer.written = std::u16string(static_cast<const char16_t*>(value));
      }
    }
  };
  (one(args), ...);
  return answer;
}

}  // namespace durvex::platform::observed
