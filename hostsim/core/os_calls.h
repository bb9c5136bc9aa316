// The module's OS operations as the observed module reports them (platform/observer.h): each
// one is recorded in the transcript as an "OS" line, interleaved with the host calls; each
// one that can fail is numbered in the faults' countdown and failed when the countdown says so;
// the desktop's operations that are not failed are answered by the stand-in desktop, which also
// learns of each program that shell open starts or could not start.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/observer.h"

namespace hostsim {

class Host;

// One OS operation as the observed module reported it, field by field.
struct OsCall {
  std::string operation;                              // "pathExists"
  std::vector<std::optional<std::string>> arguments;  // each as it is; none for a null text
  std::string decisionInput;                          // the decision it feeds, or empty
  std::string answered;  // "run", "fail", "pretend", or "desktop": the stand-in desktop answered
  std::string value;     // what it returned: "true", "12"
  std::optional<std::string> written;  // what its out-buffer received
};

class OsCalls {
 public:
  explicit OsCalls(Host& host);
  OsCalls(const OsCalls&) = delete;
  OsCalls& operator=(const OsCalls&) = delete;

  // What DurvexObservePlatform is handed; valid while the host lives.
  const DurvexPlatformObserver* observer() const { return &observer_; }

  // A dry run: every operation flagged as a change (shell opens, deletions, attribute changes,
  // directory creation) is recorded and reported as done without touching the system.
  bool pretendChanges = false;
  // A dry run whose file writes were pretended: the file that a profile read of `path` reads
  // instead (a copy of what was written), or null to read `path`.
  std::function<const char16_t*(std::u16string_view path)> readsFrom;
  // Told of every operation after it answered, in order.
  void Observe(std::function<void(const OsCall&)> observer) {
    observers_.push_back(std::move(observer));
  }

 private:
  static int Before(void* context, const DurvexPlatformCall* call) noexcept;
  static void After(void* context, const DurvexPlatformCall* call,
                    const DurvexPlatformResult* result) noexcept;
  static const char16_t* ReadsFrom(void* context, const char16_t* path) noexcept;
  // The desktop's operations are the stand-in desktop's to answer.
  static void Answer(void* context, const DurvexPlatformCall* call,
                     DurvexPlatformReply* reply) noexcept;

  Host& host_;
  DurvexPlatformObserver observer_;
  std::vector<std::function<void(const OsCall&)>> observers_;
};

}  // namespace hostsim
