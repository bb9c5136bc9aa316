/*
 * Hands the module memory from the host's accounting and writes each allocation and release to the
 * transcript.
 */
#include "hostsim/framework/allocator.h"

#include "hostsim/core/host.h"

namespace hostsim {

void* SimAllocator::Allocate(void* owner, std::uint32_t byteCount) {
  Recorder& recorder = host_.recorder();
  // The owner's name, looked up once for the line and the block's entry.
  const std::string& ownerName = recorder.Name(owner, "owner");
  std::string line = recorder.Call("Allocator.Allocate", std::string_view(ownerName), byteCount);
  // Run on its own line so that every call counts, whatever AllocateFails would say. A failed call
  // makes no block, so the accounting has nothing to free for it.
  const bool counted = host_.faults().Countdown("Allocator.Allocate");
  void* block = counted || host_.faults().AllocateFails()
                    ? nullptr
                    : host_.accounting().NewBlock(ownerName, byteCount);
  line += " -> ";
  line += block != nullptr ? std::string_view(recorder.Name(block, "block")) : "null";
  recorder.Record(std::move(line));
  return block;
}

void SimAllocator::Free(void* block) {
  host_.recorder().Record(host_.recorder().Call("Allocator.Free", block));
  host_.accounting().FreeBlock(block);
}

}  // namespace hostsim
