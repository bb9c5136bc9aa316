// The lobby's warnings on standard error: one line each, "lobby: warning: TEXT", the text
// escaped as every readable line is (hostsim::Escaped), so that a name from a file or the
// registry cannot send control sequences to the terminal or break the line.
#pragma once

#include <ostream>
#include <string_view>

namespace lobby {

void Warn(std::ostream& err, std::string_view text);

}  // namespace lobby
