// The native backend's registry read (the .reg store) against the reference model: any file,
// any key and value name under each root, with data buffers of 0 to 2048 bytes, none at all
// (a size query) or no size; expandable strings expanded from variables that it sets.
//
// Input: [encoding] [root] [nulls] [room, 2 bytes] subkey NUL value name NUL file...
//   encoding: see FileFromInput. root % 5: the predefined roots in their order.
//   nulls: 1 null subkey, 2 null value name, 3 no data buffer, 4 no size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/fuzz_input.h"
#include "common/scratch.h"
#include "platform/platform.h"
#include "registry/registry_model.h"
#include "support/utf.h"

namespace {

using durvex::fuzz::Show;
using durvex::fuzz::ShowBytes;
using durvex::platform::RegistryRoot;
namespace model = durvex::fuzz::registry_model;

constexpr std::uint8_t kPoison = 0xA5;

// The roots' names in the order of RegistryRoot, as an export writes them.
constexpr const char16_t* kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER",
                                          u"HKEY_LOCAL_MACHINE", u"HKEY_USERS",
                                          u"HKEY_CURRENT_CONFIG"};

const char16_t* RootName(RegistryRoot root) {
  return kRootNames[static_cast<int>(root)];
}

std::string Hex(const std::uint8_t* data, std::size_t size) {
  return ShowBytes(std::string_view(reinterpret_cast<const char*>(data), size));
}

struct Lookup {
  std::string file;
  RegistryRoot root;
  std::u16string subKey, name;
  std::uint8_t nulls;
  std::uint32_t room;

  std::string Describe() const {
    return std::string("\n  file ") + ShowBytes(file) + "\n  key " + Show(RootName(root)) + " \\ " +
           (nulls == 1 ? "null" : Show(subKey)) + " value " + (nulls == 2 ? "null" : Show(name)) +
           " room " + std::to_string(room) +
           (nulls == 3   ? " without a buffer"
            : nulls == 4 ? " without a size"
                         : "");
  }
};

// What the read must answer; nullopt for no value (absent, or an expansion too long).
std::optional<model::Value> Expected(const Lookup& lookup) {
  std::u16string keyPath = RootName(lookup.root);
  if (lookup.nulls != 1 && !lookup.subKey.empty()) keyPath += u"\\" + lookup.subKey;
  const auto found =
      model::Find(model::ReadStore(lookup.file), keyPath, lookup.nulls == 2 ? u"" : lookup.name);
  if (!found) return std::nullopt;
  return model::Answer(*found);
}

// Variables that expandable strings name: one in two spellings, and one so long that two of it
// pass the limit of an expansion.
void SetVariables() {
  static const bool set = [] {
    setenv("DURVEX_FUZZ_DIR", "/opt/fuzz", 1);
    setenv("Durvex_Fuzz_Dir", "mixed", 1);
    setenv("DURVEX_FUZZ_LONG", std::string(20000, 'L').c_str(), 1);
    return true;
  }();
  (void)set;
}

void Check(const Lookup& lookup) {
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[lookup.room]);
  std::fill_n(buffer.get(), lookup.room, kPoison);
  std::uint32_t size = lookup.room;
  const bool found = durvex::platform::backend::Native().readRegistryValue(
      lookup.root, lookup.nulls == 1 ? nullptr : lookup.subKey.c_str(),
      lookup.nulls == 2 ? nullptr : lookup.name.c_str(), lookup.nulls == 3 ? nullptr : buffer.get(),
      lookup.nulls == 4 ? nullptr : &size);
  const auto expected = Expected(lookup);
  const bool fits = expected && (lookup.nulls == 3 || expected->data.size() <= lookup.room);
  const bool untouched = std::all_of(buffer.get(), buffer.get() + lookup.room,
                                     [](std::uint8_t b) { return b == kPoison; });
  if (lookup.nulls == 4 || !fits) {
    FUZZ_CHECK(!found, "found " + std::string(expected ? "data that does not fit" : "a value") +
                           " that the model does not" + lookup.Describe());
    FUZZ_CHECK(untouched, "a failed read wrote into the buffer" + lookup.Describe());
    return;
  }
  FUZZ_CHECK(found, "not found; the model finds " +
                        Hex(expected->data.data(), expected->data.size()) + lookup.Describe());
  FUZZ_CHECK(size == expected->data.size(), "size " + std::to_string(size) + ", the model " +
                                                std::to_string(expected->data.size()) +
                                                lookup.Describe());
  if (lookup.nulls == 3) {
    FUZZ_CHECK(untouched, "a size query wrote into the buffer" + lookup.Describe());
    return;
  }
  FUZZ_CHECK(std::equal(expected->data.begin(), expected->data.end(), buffer.get()),
             "data " + Hex(buffer.get(), size) + ", the model " +
                 Hex(expected->data.data(), expected->data.size()) + lookup.Describe());
  FUZZ_CHECK(std::all_of(buffer.get() + size, buffer.get() + lookup.room,
                         [](std::uint8_t b) { return b == kPoison; }),
             "bytes written after the data" + lookup.Describe());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetVariables();
  durvex::fuzz::FuzzInput input(data, size);
  Lookup lookup;
  const std::uint8_t encoding = input.Byte();
  lookup.root = static_cast<RegistryRoot>(input.Byte() % 5);
  lookup.nulls = input.Byte();
  lookup.room = input.Number16() % 2049;
  lookup.subKey = durvex::support::FromUtf8(input.Word());
  lookup.name = durvex::support::FromUtf8(input.Word());
  lookup.file = durvex::fuzz::FileFromInput(encoding, input.Rest());
  // The store is found through the environment, as a host that loads the module finds it.
  setenv("DURVEX_REGISTRY", durvex::fuzz::WriteScratchFile("registry.reg", lookup.file).c_str(), 1);
  Check(lookup);
  return 0;
}
