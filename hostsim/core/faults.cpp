#include "hostsim/core/faults.h"

#include "support/text.h"

namespace hostsim {
namespace {

bool Fires(int nth, int& seen) {
  ++seen;
  return nth == 0 || seen == nth;
}

}  // namespace

void Faults::FailCreate(std::u16string module, std::optional<std::uint32_t> id, int nth) {
  createRules_.push_back(Rule{std::move(module), id, nth});
}

void Faults::FailAllocate(int nth) {
  allocateRule_ = Rule{u"", std::nullopt, nth};
}

bool Faults::CreateFails(const char16_t* module, std::uint32_t id) {
  bool fails = false;
  for (Rule& rule : createRules_) {
    const bool moduleMatches =
        rule.module.empty() ||
        durvex::support::EqualsIgnoringCase(rule.module, durvex::support::View(module));
    const bool idMatches = !rule.id.has_value() || *rule.id == id;
    if (moduleMatches && idMatches && Fires(rule.nth, rule.seen)) fails = true;
  }
  return fails;
}

void Faults::FailGlobalLookup(std::uint32_t id, int nth) {
  lookupRules_.push_back(Rule{u"", id, nth});
}

bool Faults::GlobalLookupFails(std::uint32_t id) {
  bool fails = false;
  for (Rule& rule : lookupRules_) {
    if (*rule.id == id && Fires(rule.nth, rule.seen)) fails = true;
  }
  return fails;
}

bool Faults::AllocateFails() {
  return allocateRule_ && Fires(allocateRule_->nth, allocateRule_->seen);
}

bool Faults::Countdown(std::string kind) {
  failable_.push_back(std::move(kind));
  const int number = static_cast<int>(failable_.size());
  const bool fails = number == failCall_ || (failFrom_ > 0 && number >= failFrom_);
  if (fails) ++injected_;
  return fails;
}

}  // namespace hostsim
