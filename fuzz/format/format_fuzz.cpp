// The bounded formatter: any format of the conversions the module writes (%s, %u, %d, %x, with
// an optional 0 flag and width, and %%) with any arguments, into any capacity from 0 to 300
// units. Against the C library's printf for the numbers, and the unbounded form of the same
// text for what fits; formats that the compile-time check would refuse are run too, for
// crashes and writes past the capacity.
//
// Input: [capacity, 2 bytes] [null destination when 1] format NUL arguments...
//   the format is read as UTF-8; each conversion takes its argument from the input in turn:
//   %s a NUL-ended word (UTF-8), any other 4 bytes.
// Widths of more than three digits are not tried: formats are the module's own literals.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/fuzz_input.h"
#include "support/format.h"
#include "support/utf.h"

namespace {

using durvex::fuzz::FuzzInput;
using durvex::fuzz::Show;
using durvex::support::ArgKind;
using durvex::support::FormatArg;

constexpr char16_t kPoison = 0xAAAA;

struct Conversion {
  bool zeroPad;
  std::size_t width;
  char16_t letter;
};

// The conversions of `format` in order. `valid` tells whether the compile-time check takes it
// (no unknown letter, no format that ends inside a conversion); `tooWide` that a width has more
// than three digits.
std::vector<Conversion> Conversions(std::u16string_view format, bool& valid, bool& tooWide) {
  std::vector<Conversion> conversions;
  valid = true;
  tooWide = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') continue;
    if (++i < format.size() && format[i] == u'%') continue;
    Conversion c{i < format.size() && format[i] == u'0', 0, 0};
    std::size_t digits = 0;
    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i, ++digits)
      c.width = c.width * 10 + (format[i] - u'0');
    tooWide = tooWide || digits > 3;
    c.letter = i < format.size() ? format[i] : 0;
    valid = valid && (c.letter == u's' || c.letter == u'u' || c.letter == u'd' || c.letter == u'x');
    conversions.push_back(c);
  }
  return conversions;
}

FormatArg TakeArg(FuzzInput& input, char16_t letter, std::vector<std::u16string>& texts) {
  if (letter == u's') {
    texts.push_back(durvex::support::FromUtf8(input.Word()));
    return FormatArg{ArgKind::kText, texts.back().data(), texts.back().size()};
  }
  const std::uint32_t high = input.Number16();
  const std::uint32_t value = high << 16 | input.Number16();
  if (letter == u'd')
    return FormatArg{ArgKind::kSigned, nullptr, 0, 0, static_cast<std::int32_t>(value)};
  return FormatArg{ArgKind::kUnsigned, nullptr, 0, value};
}

// printf's text for one conversion.
std::u16string Printf(const Conversion& c, const FormatArg& arg) {
  if (c.letter == u's') {
    const std::u16string_view text(arg.text, arg.size);
    return std::u16string(c.width > text.size() ? c.width - text.size() : 0, u' ') +
           std::u16string(text);
  }
  const std::string spec = std::string("%") + (c.zeroPad ? "0" : "") + std::to_string(c.width) +
                           (c.letter == u'd'   ? "d"
                            : c.letter == u'u' ? "u"
                                               : "x");
  char buffer[1024 + 16];  // a width of three digits and a number
  if (c.letter == u'd') {
    std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(arg.d));
  } else {
    std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned>(arg.u));
  }
  return durvex::support::FromUtf8(buffer);
}

std::u16string Model(std::u16string_view format, const std::vector<FormatArg>& args) {
  std::u16string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    if (format[++i] == u'%') {
      out += u'%';
      continue;
    }
    Conversion c{format[i] == u'0', 0, 0};
    for (; format[i] >= u'0' && format[i] <= u'9'; ++i)
      c.width = c.width * 10 + (format[i] - u'0');
    c.letter = format[i];
    out += Printf(c, args[next++]);
  }
  return out;
}

void CheckBounded(std::u16string_view format, const std::vector<FormatArg>& args,
                  const std::u16string& full, std::uint32_t capacity, bool nullDestination) {
  std::unique_ptr<char16_t[]> out(new char16_t[capacity]);
  std::fill_n(out.get(), capacity, kPoison);
  const auto result =
      durvex::support::FormatErased(nullDestination ? nullptr : out.get(), capacity, format, args);
  const std::string what = " formatting " + Show(format) + " into " + std::to_string(capacity) +
                           " units, whole " + Show(full);
  FUZZ_CHECK(result.length == full.size(), "length " + std::to_string(result.length) + what);
  if (nullDestination || capacity == 0) {
    FUZZ_CHECK(
        std::all_of(out.get(), out.get() + capacity, [](char16_t c) { return c == kPoison; }),
        "wrote without room" + what);
    return;
  }
  const std::size_t kept = std::min<std::size_t>(full.size(), capacity - 1);
  FUZZ_CHECK(result.fitted == (full.size() < capacity), "fitted is wrong" + what);
  FUZZ_CHECK(std::u16string_view(out.get(), kept) == std::u16string_view(full).substr(0, kept) &&
                 out[kept] == 0,
             "wrote " + Show(std::u16string_view(out.get(), capacity)) + what);
  FUZZ_CHECK(std::all_of(out.get() + kept + 1, out.get() + capacity,
                         [](char16_t c) { return c == kPoison; }),
             "wrote after the terminator" + what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint32_t capacity = input.Number16() % 301;
  const bool nullDestination = input.Byte() == 1;
  const std::u16string format = durvex::support::FromUtf8(input.Word());
  bool valid = false, tooWide = false;
  const std::vector<Conversion> conversions = Conversions(format, valid, tooWide);
  if (tooWide) return 0;
  std::vector<std::u16string> texts;
  texts.reserve(conversions.size());  // the arguments point into them
  std::vector<FormatArg> args;
  for (const Conversion& c : conversions)
    args.push_back(TakeArg(input, c.letter, texts));
  const std::u16string full = durvex::support::FormatToStringErased(format, args);
  if (valid) {
    const std::u16string expected = Model(format, args);
    FUZZ_CHECK(full == expected,
               "formatting " + Show(format) + " gave " + Show(full) + ", printf " + Show(expected));
  }
  CheckBounded(format, args, full, capacity, nullDestination);
  return 0;
}
