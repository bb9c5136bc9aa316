// The profile reads of the native backend against the reference model: the string read at
// every capacity from 0 to 300, and the integer read, over a file written in UTF-8, in UTF-16
// with a byte-order mark, or as raw bytes (any mark, or none, or text in a single-byte code
// page).
//
// Input: [encoding] [nulls] [capacity, 2 bytes] section NUL key NUL default NUL file...
//   encoding: see FileFromInput.
//   nulls: 1 null section, 2 null key, 3 null default, 4 null output buffer.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "common/fuzz_input.h"
#include "common/scratch.h"
#include "platform/platform.h"
#include "profile/profile_model.h"
#include "support/utf.h"

namespace {

using durvex::fuzz::Show;
using durvex::fuzz::ShowBytes;
namespace model = durvex::fuzz::profile_model;

constexpr char16_t kPoison = 0xAAAA;

// One read as the input asks for it.
struct Read {
  std::string file;
  std::u16string section, key, defaultValue;
  const char16_t* sectionArg;
  const char16_t* keyArg;
  const char16_t* defaultArg;
  std::uint32_t capacity;
  bool nullOut;

  std::string Describe() const {
    return "\n  file " + ShowBytes(file) + "\n  section " + (sectionArg ? Show(section) : "null") +
           " key " + (keyArg ? Show(key) : "null") + " default " +
           (defaultArg ? Show(defaultValue) : "null") + " capacity " + std::to_string(capacity) +
           (nullOut ? " into a null buffer" : "");
  }
};

Read Parse(durvex::fuzz::FuzzInput& input) {
  Read read;
  const std::uint8_t encoding = input.Byte();
  const std::uint8_t nulls = input.Byte();
  read.capacity = input.Number16() % 301;
  read.section = durvex::support::FromUtf8(input.Word());
  read.key = durvex::support::FromUtf8(input.Word());
  read.defaultValue = durvex::support::FromUtf8(input.Word());
  read.file = durvex::fuzz::FileFromInput(encoding, input.Rest());
  read.sectionArg = nulls == 1 ? nullptr : read.section.c_str();
  read.keyArg = nulls == 2 ? nullptr : read.key.c_str();
  read.defaultArg = nulls == 3 ? nullptr : read.defaultValue.c_str();
  read.nullOut = nulls == 4;
  return read;
}

void CheckString(const Read& read, const std::u16string& path) {
  // Exactly `capacity` units, so that a write past them is caught.
  std::unique_ptr<char16_t[]> out(new char16_t[read.capacity]);
  std::fill_n(out.get(), read.capacity, kPoison);
  const std::uint32_t stored = durvex::platform::backend::Native().readProfileString(
      read.sectionArg, read.keyArg, read.defaultArg, read.nullOut ? nullptr : out.get(),
      read.capacity, path.c_str());
  if (read.nullOut || read.capacity == 0) {
    FUZZ_CHECK(stored == 0,
               "a read with no room stored " + std::to_string(stored) + " units" + read.Describe());
    FUZZ_CHECK(
        std::all_of(out.get(), out.get() + read.capacity, [](char16_t c) { return c == kPoison; }),
        "a read into a null buffer wrote into the real one" + read.Describe());
    return;
  }
  const std::u16string expected =
      model::ReadString(read.file, read.sectionArg, read.keyArg, read.defaultArg, read.capacity);
  const std::u16string got(out.get(), std::min<std::uint32_t>(stored, read.capacity));
  FUZZ_CHECK(stored == expected.size() && got == expected,
             "string read: " + Show(got) + " (" + std::to_string(stored) + " units), the model " +
                 Show(expected) + read.Describe());
  FUZZ_CHECK(out[stored] == 0, "no terminator after the value" + read.Describe());
  FUZZ_CHECK(std::all_of(out.get() + stored + 1, out.get() + read.capacity,
                         [](char16_t c) { return c == kPoison; }),
             "units written after the terminator" + read.Describe());
}

void CheckInt(const Read& read, const std::u16string& path) {
  const int defaultValue = static_cast<int>(read.capacity) - 150;
  const std::uint32_t got = durvex::platform::backend::Native().readProfileInt(
      read.sectionArg, read.keyArg, defaultValue, path.c_str());
  const std::uint32_t expected =
      model::ReadInt(read.file, read.sectionArg, read.keyArg, defaultValue);
  FUZZ_CHECK(got == expected, "integer read: " + std::to_string(got) + ", the model " +
                                  std::to_string(expected) + " (default " +
                                  std::to_string(defaultValue) + ")" + read.Describe());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durvex::fuzz::FuzzInput input(data, size);
  const Read read = Parse(input);
  const std::u16string path =
      durvex::support::FromUtf8(durvex::fuzz::WriteScratchFile("game.ini", read.file));
  CheckString(read, path);
  CheckInt(read, path);
  return 0;
}
