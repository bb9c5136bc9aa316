// A look at the registry beyond what the module read, for explanations: whether a value stands
// under another root. On POSIX the .reg file that stands for the registry is read as the
// module's store reads it, once for the probe's life; on Windows the registry itself answers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lobby {

class RegistryProbe {
 public:
  // `regFile`: the .reg file in use on POSIX (empty on Windows).
  explicit RegistryProbe(std::string regFile);
  ~RegistryProbe();
  RegistryProbe(const RegistryProbe&) = delete;
  RegistryProbe& operator=(const RegistryProbe&) = delete;

  // Whether the registry holds the value `valueName` (empty: the default value) under
  // `root\key`.
  bool Holds(std::string_view root, std::string_view key, std::string_view valueName);

 private:
  struct Content;
  std::string regFile_;
  std::unique_ptr<Content> content_;  // read at the first question
};

}  // namespace lobby
