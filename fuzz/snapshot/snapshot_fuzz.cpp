// The profile snapshot against the single reads: several reads of one file, through the
// seam's snapshot and through an index that always builds its table, must give what the
// single reads of the file gave, and what the reference model gives, even after the file has
// been rewritten under the open snapshot.
//
// Input: [encoding] [capacity, 2 bytes] [reads] then (reads % 8 + 1) times
//   section NUL key NUL default NUL, then the file. encoding: see FileFromInput.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/fuzz_input.h"
#include "common/scratch.h"
#include "platform/platform.h"
#include "platform/posix/profile_snapshot.h"
#include "platform/posix/text_file.h"
#include "profile/profile_model.h"
#include "support/utf.h"

namespace {

using durvex::fuzz::Show;
using durvex::fuzz::ShowBytes;
namespace posix = durvex::platform::posix;
namespace model = durvex::fuzz::profile_model;

struct Lookup {
  std::u16string section, key, defaultValue;
};

// What one read gave: the units stored and the text, and the integer.
struct Answer {
  std::uint32_t stored;
  std::u16string text;
  std::uint32_t number;
  bool operator==(const Answer&) const = default;
};

std::string Describe(const Lookup& lookup, std::uint32_t capacity, const Answer& answer) {
  return " section " + Show(lookup.section) + " key " + Show(lookup.key) + " default " +
         Show(lookup.defaultValue) + " capacity " + std::to_string(capacity) + ": " +
         std::to_string(answer.stored) + " " + Show(answer.text) + " " +
         std::to_string(answer.number);
}

template <class String, class Int>
Answer Ask(const Lookup& lookup, std::uint32_t capacity, String readString, Int readInt) {
  std::vector<char16_t> out(capacity + 1, u'#');
  const std::uint32_t stored = readString(lookup.section.c_str(), lookup.key.c_str(),
                                          lookup.defaultValue.c_str(), out.data(), capacity);
  const std::size_t kept = capacity == 0 ? 0 : std::min<std::size_t>(stored, capacity - 1);
  const int defaultValue = static_cast<int>(capacity) - 150;
  return {stored, std::u16string(out.data(), kept),
          readInt(lookup.section.c_str(), lookup.key.c_str(), defaultValue)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  durvex::fuzz::FuzzInput input(data, size);
  const std::uint8_t encoding = input.Byte();
  const std::uint32_t capacity = input.Number16() % 301;
  std::vector<Lookup> lookups(input.Byte() % 8 + 1);
  for (Lookup& lookup : lookups) {
    lookup.section = durvex::support::FromUtf8(input.Word());
    lookup.key = durvex::support::FromUtf8(input.Word());
    lookup.defaultValue = durvex::support::FromUtf8(input.Word());
  }
  const std::string file = durvex::fuzz::FileFromInput(encoding, input.Rest());
  const std::u16string path =
      durvex::support::FromUtf8(durvex::fuzz::WriteScratchFile("snapshot.ini", file));
  const auto& ops = durvex::platform::backend::Native();

  std::vector<Answer> single;
  for (const Lookup& lookup : lookups) {
    single.push_back(Ask(
        lookup, capacity,
        [&](auto... args) { return ops.readProfileString(args..., path.c_str()); },
        [&](auto... args) { return ops.readProfileInt(args..., path.c_str()); }));
    const Answer& answer = single.back();
    const std::u16string expected =
        capacity == 0 ? u""
                      : model::ReadString(file, lookup.section.c_str(), lookup.key.c_str(),
                                          lookup.defaultValue.c_str(), capacity);
    FUZZ_CHECK(answer.text == expected &&
                   answer.number == model::ReadInt(file, lookup.section.c_str(), lookup.key.c_str(),
                                                   static_cast<int>(capacity) - 150),
               "single read differs from the model" + Describe(lookup, capacity, answer) +
                   "\n  file " + ShowBytes(file));
  }

  std::unique_ptr<durvex::platform::ProfileSnapshot, decltype(ops.closeProfileSnapshot)> snapshot(
      ops.openProfileSnapshot(path.c_str()), ops.closeProfileSnapshot);
  posix::FileBytes bytes;
  bytes.Assign(file);
  posix::ProfileIndex index;
  index.Build(posix::ResolveText(bytes));
  // What the snapshot holds is the file as it was when it was opened.
  durvex::fuzz::WriteScratchFile("snapshot.ini", "[" + file + "]\nx=y\n");

  for (std::size_t i = 0; i < lookups.size(); ++i) {
    const Answer fromSnapshot = Ask(
        lookups[i], capacity,
        [&](auto... args) { return ops.readSnapshotString(snapshot.get(), args...); },
        [&](auto... args) { return ops.readSnapshotInt(snapshot.get(), args...); });
    FUZZ_CHECK(fromSnapshot == single[i],
               "the snapshot gave" + Describe(lookups[i], capacity, fromSnapshot) +
                   "\n  single read " + Describe(lookups[i], capacity, single[i]) + "\n  file " +
                   ShowBytes(file));
    const Answer fromIndex = Ask(
        lookups[i], capacity, [&](auto... args) { return index.String(args...); },
        [&](auto... args) { return index.Int(args...); });
    FUZZ_CHECK(fromIndex == single[i],
               "the indexed snapshot gave" + Describe(lookups[i], capacity, fromIndex) +
                   "\n  single read " + Describe(lookups[i], capacity, single[i]) + "\n  file " +
                   ShowBytes(file));
  }
  return 0;
}
