// The host's resource manager, from the LogicFactory's GetResourceManager.
#pragma once

#include "platform/handles.h"

namespace durvex::host {

class ResourceManager {
 public:
  // An image handle, or 0 when nothing was loaded; the caller deletes it as a GDI object.
  virtual platform::GdiHandle LoadImageResource(void* owner, const char16_t* relativePath,
                                                int kind) = 0;
  // Writes the localized string `stringId` of `section` within `capacity` units; returns its
  // length.
  virtual int GetString(void* owner, const char16_t* stringId, const char16_t* section,
                        char16_t* buffer, int capacity) = 0;

 protected:
  ~ResourceManager() = default;
};

}  // namespace durvex::host
