// The URL array that the download service receives: one host block of pointers, one host block
// per URL holding it with its terminator, in set order. The service copies what it keeps, so
// the array gives everything back when it ends.
#pragma once

#include <cstdint>

#include "download/download_tables.h"
#include "host/framework.h"

namespace durvex::download {

class UrlArray {
 public:
  // Allocates from `allocator` for `owner`. No array without an allocator or when it refuses
  // the array; a refused copy leaves its entry null and the next URL follows.
  UrlArray(host::HostAllocator* allocator, void* owner, const UrlSet& urls);
  // Frees every entry that is not null, then the array.
  ~UrlArray();
  UrlArray(const UrlArray&) = delete;
  UrlArray& operator=(const UrlArray&) = delete;

  char16_t** entries() const { return entries_; }
  std::uint32_t count() const { return count_; }
  // The array and every copy were allocated: nothing in it is null.
  bool complete() const;

 private:
  host::HostAllocator* allocator_;
  char16_t** entries_ = nullptr;
  std::uint32_t count_;
};

}  // namespace durvex::download
