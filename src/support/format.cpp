/*
 * Expands a format into UTF-16 units, either cut to a caller's buffer or appended to a growing
 * string. Both entry points build a Sink for their destination and hand it to Run, which walks the
 * format, takes arguments in order and passes each conversion to PutArg and PutNumber. The Sink
 * counts units even when it drops them, so Finish can report the full length needed. Finish must
 * come last, since it places the terminator.
 */
#include "support/format.h"

namespace durvex::support {
namespace {

// Collects the formatted units, keeping only those that fit and counting all of them.
class Sink {
 public:
  // One unit is set aside for the terminator; a capacity of 0 is handled apart because 0 - 1 would
  // wrap to a huge room.
  Sink(char16_t* dst, std::size_t capacity, std::u16string* grow)
      : dst_(dst), room_(capacity == 0 ? 0 : capacity - 1), grow_(grow) {}

  void Put(char16_t c) {
    if (grow_ != nullptr) {
      grow_->push_back(c);
    } else if (length_ < room_) {
      dst_[length_] = c;
    }
    ++length_;
  }
  void Put(std::u16string_view text) {
    for (char16_t c : text)
      Put(c);
  }
  FormatResult Finish(std::size_t capacity) {
    // With capacity 8 the room is 7: a text of 3 units is terminated at index 3, one of 10 at
    // index 7.
    if (grow_ == nullptr && capacity > 0) dst_[length_ < room_ ? length_ : room_] = 0;
    return {length_, grow_ != nullptr || length_ <= room_};
  }

 private:
  char16_t* dst_;
  std::size_t room_;  // units that may hold text: capacity less the terminator
  std::u16string* grow_;
  std::size_t length_ = 0;
};

// A number right-aligned in `width` units: spaces before the sign, or zeros after it.
void PutNumber(Sink& sink, std::uint64_t value, unsigned base, std::size_t width, bool zeroPad,
               bool negative = false) {
  // A 64-bit value needs at most 20 decimal digits.
  char16_t digits[24];
  std::size_t n = 0;
  // Digits come out lowest first and are written in reverse below; testing at the end gives 0 its
  // one digit.
  do {
    const unsigned digit = static_cast<unsigned>(value % base);
    digits[n++] = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
    value /= base;
  } while (value != 0);
  // The sign counts towards the width: -5 in width 4 becomes "-005" with zeros, or two spaces and
  // "-5".
  const std::size_t used = n + (negative ? 1 : 0);
  if (!zeroPad) {
    for (std::size_t pad = used; pad < width; ++pad)
      sink.Put(u' ');
  }
  if (negative) sink.Put(u'-');
  if (zeroPad) {
    for (std::size_t pad = used; pad < width; ++pad)
      sink.Put(u'0');
  }
  while (n > 0)
    sink.Put(digits[--n]);
}

void PutArg(Sink& sink, char16_t conversion, const FormatArg& arg, std::size_t width,
            bool zeroPad) {
  switch (conversion) {
    case u's':
      // Text ignores the zero flag, and text longer than the width is not cut.
      for (std::size_t pad = arg.size; pad < width; ++pad)
        sink.Put(u' ');
      sink.Put(std::u16string_view(arg.text, arg.size));
      break;
    case u'u':
      PutNumber(sink, arg.u, 10, width, zeroPad);
      break;
    case u'x':
      PutNumber(sink, arg.u, 16, width, zeroPad);
      break;
    case u'd':
      // Negating in 64 bits keeps the lowest value right: -2147483648 is written from the
      // magnitude 2147483648.
      PutNumber(sink, arg.d < 0 ? 0ull - static_cast<std::int64_t>(arg.d) : arg.d, 10, width,
                zeroPad, arg.d < 0);
      break;
    default:
      break;
  }
}

FormatResult Run(Sink& sink, std::size_t capacity, std::u16string_view format,
                 std::span<const FormatArg> args) {
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != u'%' || i + 1 >= format.size()) {
      sink.Put(format[i]);
      continue;
    }
    ++i;
    if (format[i] == u'%') {
      sink.Put(u'%');
      continue;
    }
    // The flag is only looked at here; the loop then reads the same '0' as a digit that adds
    // nothing, so "%02x" gives width 2.
    const bool zeroPad = format[i] == u'0';
    std::size_t width = 0;
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
      width = width * 10 + (format[i++] - u'0');
    }
    if (i < format.size() && next < args.size())
      PutArg(sink, format[i], args[next++], width, zeroPad);
  }
  return sink.Finish(capacity);
}

}  // namespace

FormatResult FormatErased(char16_t* dst, std::size_t capacity, std::u16string_view format,
                          std::span<const FormatArg> args) {
  // With no room a null buffer is never written, yet the length is still counted.
  if (dst == nullptr) capacity = 0;
  Sink sink(dst, capacity, nullptr);
  return Run(sink, capacity, format, args);
}

std::u16string FormatToStringErased(std::u16string_view format, std::span<const FormatArg> args) {
  std::u16string out;
  Sink sink(nullptr, 0, &out);
  Run(sink, 0, format, args);
  return out;
}

}  // namespace durvex::support
