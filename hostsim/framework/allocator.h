// The host's memory for blocks the module keeps for host services or hands to them.
#pragma once

#include "host/framework.h"

namespace hostsim {

class Host;

class SimAllocator final : public durvex::host::HostAllocator {
 public:
  explicit SimAllocator(Host& host) : host_(host) {}

  void* Allocate(void* owner, std::uint32_t byteCount) override;
  void Free(void* block) override;

 private:
  Host& host_;
};

}  // namespace hostsim
