#include "module/failing_heap.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace durvex::testing {
namespace {

std::atomic<bool> failNext{false};

}  // namespace

void FailNextNothrowAllocation() {
  failNext = true;
}

}  // namespace durvex::testing

// Takes the memory from the throwing form, so that the ordinary delete gives it back.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (durvex::testing::failNext.exchange(false)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (durvex::testing::failNext.exchange(false)) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
