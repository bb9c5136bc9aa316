// What every fuzz target shares: reading its input as a few fields, and failing loudly with
// enough of the input and of both answers to see the difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace durvex::fuzz {

// An input read front to back: single bytes, then NUL-ended words, then the rest. Reading past
// the end gives zeros and empty words, so every input is a valid one.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // The next `count` bytes; fewer at the end.
  std::string_view Bytes(std::size_t count) {
    const std::string_view bytes = rest_.substr(0, count);
    rest_.remove_prefix(bytes.size());
    return bytes;
  }
  // Two bytes, big-endian.
  std::uint16_t Number16() {
    const std::uint16_t high = Byte();
    return static_cast<std::uint16_t>(high << 8 | Byte());
  }
  // The bytes up to the next NUL, which is dropped; the rest when there is none.
  std::string_view Word() {
    const std::size_t nul = rest_.find('\0');
    const std::string_view word = rest_.substr(0, nul);
    rest_.remove_prefix(nul == std::string_view::npos ? rest_.size() : nul + 1);
    return word;
  }
  std::string_view Rest() {
    const std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }
  bool Empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// A text file made from the rest of an input, as `encoding` % 4 says: 0 the bytes as given (any
// mark or none, UTF-8 or a single-byte code page); 1 and 2 their text, read as UTF-8, in
// UTF-16LE or UTF-16BE after a byte-order mark; 3 the bytes after a UTF-8 mark.
std::string FileFromInput(std::uint8_t encoding, std::string_view rest);

// UTF-16 text as escaped ASCII for a failure message: "ab\x0000\xd800".
std::string Show(std::u16string_view text);
// Bytes as escaped ASCII.
std::string ShowBytes(std::string_view bytes);

// Prints what differed and aborts, which the fuzzer reports as a crash with its input.
[[noreturn]] void Fail(const char* file, int line, const std::string& what);

}  // namespace durvex::fuzz

#define FUZZ_CHECK(condition, what)                                     \
  do {                                                                  \
    if (!(condition)) ::durvex::fuzz::Fail(__FILE__, __LINE__, (what)); \
  } while (0)
