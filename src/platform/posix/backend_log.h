// Lines of the POSIX backend itself in the host log: what it found wrong in the files it reads
// for the system (the registry store). The backend reaches the host log by its own export
// lookup, never through the platform seam, and writes as a client of the host log does: on the
// channel "ExternalGame", registered so that the host sets its level, and only when that level
// admits the line.
#pragma once

#include <string>
#include <vector>

namespace durvex::platform::posix {

// The class name written with the backend's lines.
inline constexpr char16_t kBackendLogClassName[] = u"RegistryStore";

// Warning lines, written at the error level (128): the host log has no level between error and
// trace, and a warning must reach a host that admits only errors. Each is cut to 1023 units;
// without a host log, nothing is written.
void WriteBackendWarnings(const std::vector<std::u16string>& lines);

}  // namespace durvex::platform::posix
