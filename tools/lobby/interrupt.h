// Ctrl-C while a fetch runs: caught while a CatchInterrupt lives, so that the fetch stops as a
// host's would (its partial file kept) and the run can say what it left. Outside a fetch,
// Ctrl-C ends the lobby as usual.
#pragma once

namespace lobby {

class CatchInterrupt {
 public:
  CatchInterrupt();
  ~CatchInterrupt();
  CatchInterrupt(const CatchInterrupt&) = delete;
  CatchInterrupt& operator=(const CatchInterrupt&) = delete;
};

// Ctrl-C came while a CatchInterrupt lived.
bool Interrupted();

}  // namespace lobby
