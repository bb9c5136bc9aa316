#include "hostsim/core/faults.h"

#include "support/text.h"

namespace hostsim {
namespace {

// Call it only for a call that matches the rule, since it counts on each use. With `nth` 2 it
// answers false, true, false and so on; with 0 it is always true.
bool Fires(int nth, int& seen) {
  ++seen;
  return nth == 0 || seen == nth;
}

}  // namespace

void Faults::FailCreate(std::u16string module, std::optional<std::uint32_t> id, int nth) {
  createRules_.push_back(Rule{std::move(module), id, nth});
}

void Faults::FailAllocate(int nth) {
  // Replaces an earlier rule together with its count, so `nth` starts again from the next call.
  allocateRule_ = Rule{u"", std::nullopt, nth};
}

bool Faults::CreateFails(const char16_t* module, std::uint32_t id) {
  bool fails = false;
  for (Rule& rule : createRules_) {
    const bool moduleMatches =
        rule.module.empty() ||
        durvex::support::EqualsIgnoringCase(rule.module, durvex::support::View(module));
    const bool idMatches = !rule.id.has_value() || *rule.id == id;
    // Fires comes last so that a rule counts only its own matches, and the loop goes on after a
    // hit so that later rules count this call too. Rules for the 1st and 2nd call thus fail both;
    // stopping at the first hit would put the second failure off to the 3rd call.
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
    // `id` can be read unchecked: FailGlobalLookup, which alone fills this list, always sets it.
    if (*rule.id == id && Fires(rule.nth, rule.seen)) fails = true;
  }
  return fails;
}

bool Faults::AllocateFails() {
  return allocateRule_ && Fires(allocateRule_->nth, allocateRule_->seen);
}

bool Faults::Countdown(std::string_view kind) {
  // Calls of one kind come by the hundred (the blocks of a URL array): the last kind is at hand.
  if (lastKind_ >= kinds_.size() || kinds_[lastKind_] != kind) {
    auto known = kindIndex_.find(kind);
    if (known == kindIndex_.end()) {
      known =
          kindIndex_.emplace(std::string(kind), static_cast<std::uint32_t>(kinds_.size())).first;
      kinds_.emplace_back(kind);
    }
    lastKind_ = known->second;
  }
  failable_.push_back(lastKind_);
  const int number = static_cast<int>(failable_.size());
  const bool fails = number == failCall_ || (failFrom_ > 0 && number >= failFrom_);
  if (fails) ++injected_;
  return fails;
}

std::vector<std::string> Faults::FailableCalls() const {
  std::vector<std::string> calls;
  calls.reserve(failable_.size());
  for (const std::uint32_t kind : failable_)
    calls.push_back(kinds_[kind]);
  return calls;
}

}  // namespace hostsim
