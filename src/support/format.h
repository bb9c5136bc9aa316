// The module's one bounded formatter: printf-style formats as the module writes them,
// checked against their arguments at compile time.
//
//   %s  UTF-16 text (const char16_t*, a char16_t array, std::u16string, std::u16string_view)
//   %u  unsigned integer of at most 32 bits     %d  signed integer of at most 32 bits
//   %x  unsigned integer in lowercase hexadecimal, with an optional 0 flag and width (%02x)
//   %%  a percent sign
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace durvex::support {

enum class ArgKind { kText, kUnsigned, kSigned };

// One formatting argument, erased to what the formatter needs.
struct FormatArg {
  ArgKind kind;
  const char16_t* text = nullptr;  // kText: the units (may be null when size is 0)
  std::size_t size = 0;            // kText: number of units
  std::uint32_t u = 0;             // kUnsigned
  std::int32_t d = 0;              // kSigned
};

namespace detail {

template <class T>
consteval ArgKind KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_convertible_v<const U&, std::u16string_view> ||
                std::is_same_v<std::decay_t<U>, char16_t*> ||
                std::is_same_v<std::decay_t<U>, const char16_t*>) {
    return ArgKind::kText;
  } else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool> && std::is_unsigned_v<U> &&
                       sizeof(U) <= 4) {
    return ArgKind::kUnsigned;
  } else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool> && std::is_signed_v<U> &&
                       sizeof(U) <= 4) {
    return ArgKind::kSigned;
  } else {
    static_assert(sizeof(U) == 0, "unsupported formatting argument");
    return ArgKind::kText;
  }
}

// Reached only from a constant evaluation of a bad format: makes it a compile error.
void FormatMismatch(const char* why);

consteval void CheckFormat(std::u16string_view format, std::span<const ArgKind> kinds) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    ++i;
    if (i < format.size() && format[i] == u'%') continue;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
      ++i;
    if (i >= format.size()) FormatMismatch("format ends inside a conversion");
    if (next >= kinds.size()) FormatMismatch("more conversions than arguments");
    const ArgKind kind = kinds[next++];
    switch (format[i]) {
      case u's':
        if (kind != ArgKind::kText) FormatMismatch("%s needs UTF-16 text");
        break;
      case u'u':
      case u'x':
        if (kind != ArgKind::kUnsigned) FormatMismatch("%u and %x need an unsigned integer");
        break;
      case u'd':
        if (kind != ArgKind::kSigned) FormatMismatch("%d needs a signed integer");
        break;
      default:
        FormatMismatch("unknown conversion");
    }
  }
  if (next != kinds.size()) FormatMismatch("more arguments than conversions");
}

}  // namespace detail

// A format literal checked against the argument types `Args`.
template <class... Args>
struct FormatString {
  template <std::size_t N>
  consteval FormatString(const char16_t (&literal)[N]) : text(literal, N - 1) {
    constexpr ArgKind kinds[sizeof...(Args) + 1] = {detail::KindOf<Args>()..., ArgKind::kText};
    detail::CheckFormat(text, std::span<const ArgKind>(kinds, sizeof...(Args)));
  }
  std::u16string_view text;
};

template <class T>
FormatArg MakeArg(const T& value) {
  constexpr ArgKind kind = detail::KindOf<T>();
  FormatArg arg{kind};
  if constexpr (kind == ArgKind::kText) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_array_v<U>) {
      std::size_t n = 0;
      while (n < std::extent_v<U> && value[n] != 0)
        ++n;
      arg.text = value, arg.size = n;
    } else if constexpr (std::is_pointer_v<U>) {
      std::size_t n = 0;
      if (value != nullptr) {
        while (value[n] != 0)
          ++n;
      }
      arg.text = value, arg.size = n;
    } else {
      const std::u16string_view view(value);
      arg.text = view.data(), arg.size = view.size();
    }
  } else if constexpr (kind == ArgKind::kUnsigned) {
    arg.u = static_cast<std::uint32_t>(value);
  } else {
    arg.d = static_cast<std::int32_t>(value);
  }
  return arg;
}

// What a formatting produced: `length` units were needed; `fitted` when they all fitted.
struct FormatResult {
  std::size_t length;
  bool fitted;
};

// Formats into `dst`, writing at most `capacity` units including the terminator: a longer text
// is cut to `capacity` - 1 units and stays terminated. A capacity of 0 writes nothing.
FormatResult FormatErased(char16_t* dst, std::size_t capacity, std::u16string_view format,
                          std::span<const FormatArg> args);

template <class... Args>
FormatResult Format(char16_t* dst, std::size_t capacity,
                    FormatString<std::type_identity_t<Args>...> format, const Args&... args) {
  const FormatArg erased[sizeof...(Args) + 1] = {MakeArg(args)..., FormatArg{ArgKind::kText}};
  return FormatErased(dst, capacity, format.text,
                      std::span<const FormatArg>(erased, sizeof...(Args)));
}

// The same into an owned string, without a bound.
std::u16string FormatToStringErased(std::u16string_view format, std::span<const FormatArg> args);

template <class... Args>
std::u16string FormatToString(FormatString<std::type_identity_t<Args>...> format,
                              const Args&... args) {
  const FormatArg erased[sizeof...(Args) + 1] = {MakeArg(args)..., FormatArg{ArgKind::kText}};
  return FormatToStringErased(format.text, std::span<const FormatArg>(erased, sizeof...(Args)));
}

}  // namespace durvex::support
