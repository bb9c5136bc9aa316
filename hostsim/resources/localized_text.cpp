/*
 * Answers the localization module's two exports from the LocalizationState of the current host,
 * and gives 0 when there is no current host. Both copy through PutText and record their outcome,
 * but they treat a short buffer differently: the language is written whole or not at all, while a
 * constant's text is cut.
 */
#include "hostsim/resources/localized_text.h"

#include <algorithm>

#include "hostsim/core/host.h"
#include "support/text.h"

namespace hostsim {

using durvex::support::View;

int PutText(std::u16string_view text, char16_t* buffer, int capacity) {
  if (buffer == nullptr || capacity < 1) return 0;
  // The check above keeps capacity - 1 from going below zero. "Lobby Sans" with a capacity of 5
  // becomes "Lobb", and the result is 4.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

int LocalizationLanguageGet(char16_t* buffer, int capacity) {
  Host* host = Host::Current();
  if (host == nullptr) return 0;
  const auto& language = host->state<LocalizationState>().language;
  const bool counted = host->faults().Countdown("Sorvenk.Localization_Language_Get");
  // Strictly less, to leave room for the terminator: "zh-CN" has 5 units and needs a capacity of
  // 6. A negative capacity is raised to 0 first, as the cast would make it huge.
  const bool fits = !counted && language.has_value() && buffer != nullptr &&
                    language->size() < static_cast<std::size_t>(std::max(capacity, 0));
  if (fits) PutText(*language, buffer, capacity);
  Recorder& recorder = host->recorder();
  recorder.Record(recorder.Call("Sorvenk.Localization_Language_Get", capacity) + " -> " +
                  (fits ? recorder.Show(*language) : std::string("0")));
  return fits ? 1 : 0;
}

int LocalizationConstantGetString(const char16_t* language, const char16_t* section,
                                  const char16_t* constantId, char16_t* buffer, int capacity) {
  Host* host = Host::Current();
  if (host == nullptr) return 0;
  const auto& constants = host->state<LocalizationState>().constants;
  auto found = constants.find({std::u16string(View(language)), std::u16string(View(section)),
                               std::u16string(View(constantId))});
  const std::u16string_view text =
      found != constants.end() ? std::u16string_view(found->second) : std::u16string_view();
  const int written = PutText(text, buffer, capacity);
  Recorder& recorder = host->recorder();
  recorder.Record(recorder.Call("Sorvenk.Localization_Constant_GetString", language, section,
                                constantId, capacity) +
                  " -> " + recorder.Show(text.substr(0, static_cast<std::size_t>(written))));
  return written;
}

}  // namespace hostsim
