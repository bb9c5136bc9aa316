// The platform seam of the test build: the native backend, in which a test can replace any one
// operation for its own duration.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/platform.h"

namespace durvex::testing {

// The table that the module calls in the test build.
platform::Operations& SeamTable();

// Replaces one operation until the end of the scope:
//   ScopedOverride tick(&platform::Operations::tickCount, [] { return 7u; });
template <class Function>
class ScopedOverride {
 public:
  ScopedOverride(Function platform::Operations::*member, std::type_identity_t<Function> with)
      : member_(member), saved_(std::move(SeamTable().*member)) {
    SeamTable().*member_ = std::move(with);
  }
  ~ScopedOverride() { SeamTable().*member_ = std::move(saved_); }
  ScopedOverride(const ScopedOverride&) = delete;
  ScopedOverride& operator=(const ScopedOverride&) = delete;

 private:
  Function platform::Operations::*member_;
  Function saved_;
};

}  // namespace durvex::testing
