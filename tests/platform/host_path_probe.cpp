// Prints how many units of its own executable's path the POSIX backend reads: 0 for none.
#include <cstdio>

#include "platform/posix/backend.h"

int main() {
  std::printf("%zu\n", durvex::platform::posix::HostExecutablePath().size());
  return 0;
}
