// A scratch directory of the fuzzing process, made on first use under $TMPDIR (else /tmp) and
// removed when the process ends.
#pragma once

#include <string>
#include <string_view>

namespace durvex::fuzz {

const std::string& ScratchDirectory();

// Writes `bytes` to the file `name` in the scratch directory and returns its full name.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

}  // namespace durvex::fuzz
