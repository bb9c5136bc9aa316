// The module's heap as a test can fail it: the nothrow allocations of this test program (the
// form with which CreateObject makes a component) go through a replacement that fails the
// next one when asked, and otherwise takes the memory from the ordinary allocation.
#pragma once

namespace durvex::testing {

// The next nothrow allocation of this program answers null.
void FailNextNothrowAllocation();

}  // namespace durvex::testing
