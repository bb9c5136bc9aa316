#include "hostsim/core/os_calls.h"

#include <string>

#include "hostsim/core/exact_text.h"
#include "hostsim/core/host.h"

namespace hostsim {
namespace {

// Exact, so that a lone surrogate in an argument or a result reaches the transcript as it was.
std::string Utf8(const char16_t* text) {
  return text != nullptr ? ExactUtf8(text) : std::string();
}

}  // namespace

OsCalls::OsCalls(Host& host) : host_(host), observer_{} {
  observer_.context = this;
  observer_.before = &Before;
  observer_.after = &After;
  observer_.readsFrom = &ReadsFrom;
  observer_.answer = &Answer;
}

const char16_t* OsCalls::ReadsFrom(void* context, const char16_t* path) noexcept {
  try {
    auto& self = *static_cast<OsCalls*>(context);
    if (self.readsFrom && path != nullptr) return self.readsFrom(path);
  } catch (...) {
  }
  return nullptr;
}

// Called from the module through a C interface: nothing may escape.
int OsCalls::Before(void* context, const DurvexPlatformCall* call) noexcept {
  try {
    auto& self = *static_cast<OsCalls*>(context);
    if ((call->flags & DURVEX_PLATFORM_FAILABLE) != 0 &&
        self.host_.faults().Countdown("OS." + Utf8(call->operation))) {
      return DURVEX_PLATFORM_FAIL;
    }
    if (self.pretendChanges && (call->flags & DURVEX_PLATFORM_PRETENDABLE) != 0) {
      return DURVEX_PLATFORM_PRETEND;
    }
    if (self.host_.desktop().Answers(*call)) return DURVEX_PLATFORM_ANSWER;
    self.host_.desktop().Runs(*call);
  } catch (...) {
  }
  return DURVEX_PLATFORM_RUN;
}

void OsCalls::Answer(void* context, const DurvexPlatformCall* call,
                     DurvexPlatformReply* reply) noexcept {
  try {
    static_cast<OsCalls*>(context)->host_.desktop().Answer(*call, *reply);
  } catch (...) {
    *reply = DurvexPlatformReply{};
  }
}

namespace {

const char* AnswerName(int answer) {
  if (answer == DURVEX_PLATFORM_FAIL) return "fail";
  if (answer == DURVEX_PLATFORM_PRETEND) return "pretend";
  if (answer == DURVEX_PLATFORM_ANSWER) return "desktop";
  return "run";
}

OsCall Fields(const DurvexPlatformCall& call, const DurvexPlatformResult& result) {
  OsCall fields{Utf8(call.operation),     {},
                Utf8(call.decisionInput), AnswerName(result.answer),
                Utf8(result.value),       std::nullopt};
  // A null array gives no arguments, whatever the count says. A null entry stays an empty
  // optional, which keeps it apart from an empty text.
  for (unsigned i = 0; i < call.argumentCount && call.argumentValues != nullptr; ++i) {
    const char16_t* value = call.argumentValues[i];
    fields.arguments.push_back(value != nullptr ? std::optional(Utf8(value)) : std::nullopt);
  }
  if (result.written != nullptr) fields.written = Utf8(result.written);
  return fields;
}

}  // namespace

void OsCalls::After(void* context, const DurvexPlatformCall* call,
                    const DurvexPlatformResult* result) noexcept {
  try {
    auto& self = *static_cast<OsCalls*>(context);
    // The system's shell tells the desktop while the call runs, before the module hears its
    // answer; one failed here fails once the call is recorded, as the module then hears it.
    const bool ran = result->answer == DURVEX_PLATFORM_RUN;
    if (ran) self.host_.desktop().Ran(*call, *result);
    std::string line = "OS " + Utf8(call->operation) + "(" + Utf8(call->arguments) + ")";
    const std::string shown = Utf8(result->text);
    if (!shown.empty()) line += " -> " + shown;
    if (result->answer == DURVEX_PLATFORM_FAIL) line += " (failed)";
    if (result->answer == DURVEX_PLATFORM_PRETEND) line += " (pretended)";
    self.host_.recorder().Record(std::move(line));
    if (!ran) self.host_.desktop().Ran(*call, *result);
    if (self.observers_.empty()) return;
    const OsCall fields = Fields(*call, *result);
    for (const auto& observer : self.observers_)
      observer(fields);
  } catch (...) {
  }
}

}  // namespace hostsim
