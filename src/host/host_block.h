// A memory block of the host's allocator, given back through the same allocator when its
// holder ends, unless a host service took it over.
#pragma once

#include <cstdint>
#include <utility>

#include "host/framework.h"

namespace durvex::host {

class HostBlock {
 public:
  HostBlock() = default;
  ~HostBlock() { Reset(); }
  HostBlock(HostBlock&& other) noexcept
      : allocator_(std::exchange(other.allocator_, nullptr)),
        bytes_(std::exchange(other.bytes_, nullptr)) {}
  HostBlock& operator=(HostBlock&& other) noexcept {
    if (this != &other) {
      Reset();
      allocator_ = std::exchange(other.allocator_, nullptr);
      bytes_ = std::exchange(other.bytes_, nullptr);
    }
    return *this;
  }
  HostBlock(const HostBlock&) = delete;
  HostBlock& operator=(const HostBlock&) = delete;

  // A block of `byteCount` bytes from GetFactory(8)'s allocator for `owner`; an empty holder
  // when the allocator or the block is missing.
  static HostBlock Allocate(void* owner, std::uint32_t byteCount);

  unsigned char* get() const { return bytes_; }
  explicit operator bool() const { return bytes_ != nullptr; }

  // Frees the block, if any.
  void Reset();
  // Lets go of the block without freeing it: for a host service that takes it over.
  unsigned char* release() {
    allocator_ = nullptr;
    return std::exchange(bytes_, nullptr);
  }

 private:
  HostAllocator* allocator_ = nullptr;  // the allocator that made the block
  unsigned char* bytes_ = nullptr;
};

}  // namespace durvex::host
