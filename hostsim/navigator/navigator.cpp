#include "hostsim/navigator/navigator.h"
#include "hostsim/core/exact_text.h"

#include "hostsim/core/catalog.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {

using durvex::support::View;

int SimNavigator::Navigate(int a, int b, char16_t* url, int c, const char16_t* text) {
  Recorder& recorder = host_.recorder();
  recorder.Record(
      recorder.Call("Navigator.Navigate", a, b, static_cast<const char16_t*>(url), c, text));
  Navigation navigation{a,
                        b,
                        c,
                        std::u16string(View(url)),
                        host_.accounting().BlockSize(url),
                        std::u16string(View(text))};
  // The block is the navigator's from here on; a pointer that is no block of the host's
  // allocator shows up as a problem.
  if (url != nullptr) host_.accounting().TakeOverBlock(url);
  host_.events().Publish(kNavigateEvent.New()
                             .With(kNavigateEvent["url"], ExactUtf8(navigation.url))
                             .With(kNavigateEvent["text"], ExactUtf8(navigation.text)));
  host_.state<NavigatorState>().navigations.push_back(std::move(navigation));
  return 1;
}

static Registration registration([] {
  RegisterGlobalService(durvex::host::kNavigatorService, "Navigator",
                        [](Host& host) { return std::make_unique<SimNavigator>(host); });
});

}  // namespace hostsim
