#include "warning.h"

#include "hostsim/core/exact_text.h"

namespace lobby {

void Warn(std::ostream& err, std::string_view text) {
  err << "lobby: warning: " << hostsim::Escaped(text) << '\n';
}

}  // namespace lobby
