// Marks the OS operations whose answers a decision of the module rests on, so that a process
// that observes the module (platform/observer.h) can tell them from the other operations
// without guessing from their order: the observed module hands the mark over with each call
// made while it stands. The shipped module keeps the mark and hands it to no one.
#pragma once

namespace durvex::platform {

// The marks, as observer.h documents them.
inline constexpr char16_t kInstallRecordInput[] = u"installRecord";
inline constexpr char16_t kInstallPathInput[] = u"installPath";
inline constexpr char16_t kLaunchTargetInput[] = u"launchTarget";

// While it lives, every operation is an input of `name`; the mark before it comes back after.
class DecisionInput {
 public:
  explicit DecisionInput(const char16_t* name) : previous_(current_) { current_ = name; }
  ~DecisionInput() { current_ = previous_; }
  DecisionInput(const DecisionInput&) = delete;
  DecisionInput& operator=(const DecisionInput&) = delete;

  // The mark in force, or null.
  static const char16_t* Current() { return current_; }

 private:
  static inline thread_local const char16_t* current_ = nullptr;
  const char16_t* previous_;
};

}  // namespace durvex::platform
