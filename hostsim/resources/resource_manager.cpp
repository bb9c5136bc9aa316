/*
 * Serves images and localized strings to the module from scripted host state. An image is just a
 * new GDI object on the host's desktop, with no file read; a string is looked up in
 * LocalizationState and copied out by PutText. Both calls are recorded together with what they
 * gave.
 */
#include "hostsim/resources/resource_manager.h"

#include "hostsim/core/catalog.h"
#include "hostsim/core/host.h"
#include "hostsim/resources/localized_text.h"
#include "support/text.h"

namespace hostsim {

using durvex::support::View;

durvex::platform::GdiHandle SimResourceManager::LoadImageResource(void* owner,
                                                                  const char16_t* relativePath,
                                                                  int kind) {
  Recorder& recorder = host_.recorder();
  const std::string call =
      recorder.Call("ResourceManager.LoadImageResource", owner, relativePath, kind);
  const bool counted = host_.faults().Countdown("ResourceManager.LoadImageResource");
  const bool absent = counted || host_.state<ResourceState>().absentImages.contains(
                                     std::u16string(View(relativePath)));
  // The caller deletes the image as a GDI object.
  const durvex::platform::GdiHandle image = absent ? 0 : host_.desktop().NewGdiObject("image");
  recorder.Record(call + " -> " + host_.desktop().GdiName(image));
  return image;
}

int SimResourceManager::GetString(void* owner, const char16_t* stringId, const char16_t* section,
                                  char16_t* buffer, int capacity) {
  const auto& strings = host_.state<LocalizationState>().strings;
  // The key is (section, string id), the reverse of the parameter order.
  auto found = strings.find({std::u16string(View(section)), std::u16string(View(stringId))});
  const std::u16string_view text =
      found != strings.end() ? std::u16string_view(found->second) : std::u16string_view();
  // An unknown string is copied as empty text: the buffer holds just a terminator and the result
  // is 0. A text of 4 units with a capacity of 3 is cut to 2, and the record below shows those 2.
  const int written = PutText(text, buffer, capacity);
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Call("ResourceManager.GetString", owner, stringId, section, capacity) +
                  " -> " + recorder.Show(text.substr(0, static_cast<std::size_t>(written))));
  return written;
}

static Registration registration([] {
  RegisterGlobalService(kResourceManagerService, "ResourceManager",
                        [](Host& host) { return std::make_unique<SimResourceManager>(host); });
});

}  // namespace hostsim
