/*
 * Copies a URL set into host memory as an array of C strings and frees it on destruction. The
 * constructor reports no failure, so callers check complete() before using entries().
 */
#include "download/url_array.h"

#include <algorithm>
#include <cstring>

namespace durvex::download {

UrlArray::UrlArray(host::HostAllocator* allocator, void* owner, const UrlSet& urls)
    : allocator_(allocator), count_(static_cast<std::uint32_t>(urls.size())) {
  if (allocator_ == nullptr) return;
  const std::size_t arrayBytes = count_ * sizeof(char16_t*);
  entries_ =
      static_cast<char16_t**>(allocator_->Allocate(owner, static_cast<std::uint32_t>(arrayBytes)));
  if (entries_ == nullptr) return;
  std::memset(static_cast<void*>(entries_), 0, arrayBytes);
  std::uint32_t i = 0;
  for (const std::u16string& url : urls) {
    // Counts the terminator too: a URL of 3 units takes 8 bytes.
    const std::size_t bytes = (url.size() + 1) * sizeof(char16_t);
    auto* copy =
        static_cast<char16_t*>(allocator_->Allocate(owner, static_cast<std::uint32_t>(bytes)));
    if (copy != nullptr) {
      std::memset(copy, 0, bytes);
      std::copy_n(url.c_str(), url.size() + 1, copy);
    }
    entries_[i++] = copy;
  }
}

UrlArray::~UrlArray() {
  // A null allocator also leaves entries_ null, so Free is never called through one.
  if (entries_ == nullptr) return;
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (entries_[i] != nullptr) {
      allocator_->Free(entries_[i]);
      entries_[i] = nullptr;
    }
  }
  allocator_->Free(entries_);
}

bool UrlArray::complete() const {
  // The null test must precede the scan, which reads entries_; with no URLs, an allocated array
  // counts as complete.
  return entries_ != nullptr && std::none_of(entries_, entries_ + count_,
                                             [](const char16_t* url) { return url == nullptr; });
}

}  // namespace durvex::download
