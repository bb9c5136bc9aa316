#include "hostsim/framework/allocator.h"

#include "hostsim/core/host.h"

namespace hostsim {

void* SimAllocator::Allocate(void* owner, std::uint32_t byteCount) {
  Recorder& recorder = host_.recorder();
  recorder.Name(owner, "owner");
  std::string line = recorder.Call("Allocator.Allocate", owner, byteCount);
  const bool counted = host_.faults().Countdown("Allocator.Allocate");
  void* block = counted || host_.faults().AllocateFails()
                    ? nullptr
                    : host_.accounting().NewBlock(owner, byteCount);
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
