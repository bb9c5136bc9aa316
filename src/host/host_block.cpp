/*
 * Takes blocks from the host's allocator and frees them through the pointer kept beside them.
 */
#include "host/host_block.h"

#include "host/host_modules.h"

namespace durvex::host {

HostBlock HostBlock::Allocate(void* owner, std::uint32_t byteCount) {
  HostBlock block;
  HostAllocator* allocator = GetHostAllocator();
  if (allocator == nullptr) return block;
  block.bytes_ = static_cast<unsigned char*>(allocator->Allocate(owner, byteCount));
  // Set only with a block: Reset relies on a non-null bytes_ implying an allocator.
  if (block.bytes_ != nullptr) block.allocator_ = allocator;
  return block;
}

void HostBlock::Reset() {
  if (bytes_ != nullptr) allocator_->Free(bytes_);
  allocator_ = nullptr;
  bytes_ = nullptr;
}

}  // namespace durvex::host
