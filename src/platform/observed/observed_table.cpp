#include "platform/observed/observed_table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/decision_input.h"
#include "platform/observed/call_text.h"
#include "support/paths.h"

namespace durvex::platform::observed {
namespace {

constexpr unsigned kRuns = 0;
constexpr unsigned kFailable = DURVEX_PLATFORM_FAILABLE;
constexpr unsigned kChanges = DURVEX_PLATFORM_FAILABLE | DURVEX_PLATFORM_PRETENDABLE;
// The desktop's operations, which an observer may answer itself.
constexpr unsigned kAnswerable = DURVEX_PLATFORM_ANSWERABLE;

// The answer as the call's flags allow it.
int Ask(const DurvexPlatformObserver& observer, const DurvexPlatformCall& call) {
  if (observer.before == nullptr) return DURVEX_PLATFORM_RUN;
  const int answer = observer.before(observer.context, &call);
  if (answer == DURVEX_PLATFORM_FAIL && (call.flags & DURVEX_PLATFORM_FAILABLE) != 0) {
    return answer;
  }
  if (answer == DURVEX_PLATFORM_PRETEND && (call.flags & DURVEX_PLATFORM_PRETENDABLE) != 0) {
    return answer;
  }
  if (answer == DURVEX_PLATFORM_ANSWER && (call.flags & DURVEX_PLATFORM_ANSWERABLE) != 0 &&
      observer.answer != nullptr) {
    return answer;
  }
  return DURVEX_PLATFORM_RUN;
}

// An observer reads makeFont's attributes through the C header's view of them.
static_assert(sizeof(DurvexFontAttributes) == sizeof(FontAttributes) &&
              offsetof(DurvexFontAttributes, charSet) == offsetof(FontAttributes, charSet) &&
              offsetof(DurvexFontAttributes, faceName) == offsetof(FontAttributes, faceName));

// Room of the desktop's out-buffers: a display name, a folder's path.
constexpr auto kDesktopTextCapacity = static_cast<std::size_t>(support::kPathCapacity);

// The result that the observer's reply gives an operation that returns R, its text written into
// the call's out-buffer.
template <class R, class... Args>
R Answered(const DurvexPlatformReply& reply, Args... args) {
  [[maybe_unused]] auto write = [&](auto argument) {
    if constexpr (std::is_same_v<decltype(argument), char16_t*>) {
      if (reply.written == nullptr || argument == nullptr) return;
      const std::u16string_view text(reply.written);
      const std::size_t n = std::min(text.size(), kDesktopTextCapacity - 1);
      std::copy_n(text.data(), n, argument);
      argument[n] = u'\0';
    }
  };
  (write(args), ...);
  if constexpr (std::is_same_v<R, bool>) {
    return reply.value != 0;
  } else if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<R>(reply.value);
  } else if constexpr (std::is_integral_v<R>) {
    return static_cast<R>(reply.value);
  } else {
    return R{};  // no such operation is answerable
  }
}

// The observer's reply to a call that it answers.
DurvexPlatformReply Reply(const DurvexPlatformObserver& observer, const DurvexPlatformCall& call) {
  DurvexPlatformReply reply{};
  observer.answer(observer.context, &call, &reply);
  return reply;
}

void Tell(const DurvexPlatformObserver& observer, const DurvexPlatformCall& call, int applied,
          const Answer& answer) {
  if (observer.after == nullptr) return;
  const std::u16string text = answer.Text();
  const DurvexPlatformResult result{applied, text.c_str(), answer.value.c_str(),
                                    answer.written ? answer.written->c_str() : nullptr};
  observer.after(observer.context, &call, &result);
}

// The profile reads, whose last argument is the file they read: a dry run may have them read
// another file (DurvexPlatformObserver.readsFrom).
bool ReadsProfileFile(std::u16string_view name) {
  return name == u"readProfileString" || name == u"readProfileInt" ||
         name == u"openProfileSnapshot";
}

// Runs `member` of `inner` with `args`, the file of a profile read replaced where the observer
// names another.
template <class R, class... Args>
R RunInner(const Operations& inner, std::function<R(Args...)> Operations::*member,
           const DurvexPlatformObserver& observer, bool readsFile,
           std::type_identity_t<Args>... args) {
  std::tuple<Args...> call(args...);
  if constexpr (sizeof...(Args) > 0) {
    constexpr std::size_t kLast = sizeof...(Args) - 1;
    if constexpr (std::is_same_v<std::tuple_element_t<kLast, std::tuple<Args...>>,
                                 const char16_t*>) {
      if (readsFile && observer.readsFrom != nullptr) {
        if (const char16_t* other = observer.readsFrom(observer.context, std::get<kLast>(call)))
          std::get<kLast>(call) = other;
      }
    }
  }
  return std::apply(inner.*member, call);
}

// The failure of an operation that returns R: empty, 0, false or null.
struct ValueFailure {};
// The result's value and what its out-buffer received.
struct ResultAndBuffers {};

// Fills `table` with one observed operation per Add.
class Builder {
 public:
  Builder(Operations& table, const Operations& inner, const DurvexPlatformObserver& observer)
      : table_(table), inner_(inner), observer_(observer) {}

  // `failure` replaces the value failure where a failed call must also write something;
  // `describe` replaces the result's text where ResultAndBuffers cannot read the result.
  template <class R, class... Args, class Failure = ValueFailure, class Describe = ResultAndBuffers>
  void Add(std::function<R(Args...)> Operations::*member, const char16_t* name, unsigned flags,
           Failure failure = {}, Describe describe = {}) {
    flags_.emplace_back(name, flags);
    const Operations* inner = &inner_;
    const DurvexPlatformObserver* observer = &observer_;
    const bool readsFile = ReadsProfileFile(name);
    table_.*member = [=](Args... args) -> R {
      if (observer->before == nullptr && observer->after == nullptr &&
          observer->readsFrom == nullptr) {
        return ((*inner).*member)(args...);
      }
      const std::u16string arguments = ArgumentsText(args...);
      const std::vector<std::optional<std::u16string>> values = ArgumentValues(args...);
      std::vector<const char16_t*> pointers;
      for (const auto& value : values)
        pointers.push_back(value ? value->c_str() : nullptr);
      const std::array<const void*, sizeof...(Args)> data = {&args...};
      const DurvexPlatformCall call{name,
                                    arguments.c_str(),
                                    flags,
                                    static_cast<unsigned>(pointers.size()),
                                    pointers.data(),
                                    DecisionInput::Current(),
                                    data.data()};
      const int answer = Ask(*observer, call);
      if constexpr (std::is_void_v<R>) {
        if (answer == DURVEX_PLATFORM_RUN) ((*inner).*member)(args...);
        if (answer == DURVEX_PLATFORM_ANSWER) Reply(*observer, call);
        Tell(*observer, call, answer, Answer{});
      } else {
        R result = answer == DURVEX_PLATFORM_RUN
                       ? RunInner(*inner, member, *observer, readsFile, args...)
                   : answer == DURVEX_PLATFORM_PRETEND ? Pretended<R>()
                   : answer == DURVEX_PLATFORM_ANSWER ? Answered<R>(Reply(*observer, call), args...)
                                                      : Fail<R>(failure, args...);
        if constexpr (std::is_same_v<Describe, ResultAndBuffers>) {
          Tell(*observer, call, answer, AnswerOf(result, args...));
        } else {
          Tell(*observer, call, answer, describe(result, args...));
        }
        return result;
      }
    };
  }

  // An operation that makes no call of the system and runs unobserved: what the backend hands
  // up of its own.
  template <class F>
  void Pass(F Operations::*, const char16_t* name) {
    flags_.emplace_back(name, kRuns);
  }

  const std::vector<std::pair<std::u16string, unsigned>>& flags() const { return flags_; }

 private:
  // Only the changes can be pretended, and each reports its success as true.
  template <class R>
  static R Pretended() {
    if constexpr (std::is_same_v<R, bool>) {
      return true;
    } else {
      return R{};
    }
  }

  template <class R, class Failure, class... Args>
  static R Fail(const Failure& failure, Args... args) {
    if constexpr (std::is_same_v<Failure, ValueFailure>) {
      return R{};
    } else {
      return failure(args...);
    }
  }

  Operations& table_;
  const Operations& inner_;
  const DurvexPlatformObserver& observer_;
  std::vector<std::pair<std::u16string, unsigned>> flags_;
};

// A failed profile read stores an empty text, as a read of an absent key with an empty default.
std::uint32_t EmptyText(const char16_t*, const char16_t*, const char16_t*, char16_t* out,
                        std::uint32_t capacity, const char16_t*) {
  if (capacity > 0) out[0] = u'\0';
  return 0;
}

// A failed read from a snapshot stores an empty text too.
std::uint32_t EmptySnapshotText(const ProfileSnapshot*, const char16_t*, const char16_t*,
                                const char16_t*, char16_t* out, std::uint32_t capacity) {
  if (capacity > 0) out[0] = u'\0';
  return 0;
}

// A failed shell open starts nothing, and answers as a shell that found nothing to run it.
std::uint32_t NotStarted(const char16_t*, const char16_t*) {
  return kShellNoProgram;
}

// A registry read shows its data as the text that it holds, up to its first NUL.
Answer RegistryText(bool found, RegistryRoot, const char16_t*, const char16_t*, void* data,
                    std::uint32_t* byteSize) {
  Answer answer{ResultText(found), ResultText(found), std::nullopt};
  if (!found || data == nullptr || byteSize == nullptr) return answer;
  const auto* units = static_cast<const char16_t*>(data);
  std::u16string text(units, *byteSize / sizeof(char16_t));
  answer.written = text.substr(0, text.find(u'\0'));
  return answer;
}

// One line per operation; an operation left out runs unobserved (the test of
// ObservedOperationFlags notices).
std::vector<std::pair<std::u16string, unsigned>> Build(Operations& table, const Operations& inner,
                                                       const DurvexPlatformObserver& observer) {
  using O = Operations;
  Builder b(table, inner, observer);
  b.Add(&O::hostExecutablePath, u"hostExecutablePath", kFailable);
  // Its failure is the failure of the GetFactory or GetLog lookup, which the host counts.
  b.Add(&O::findLoadedExport, u"findLoadedExport", kRuns);
  b.Add(&O::tickCount, u"tickCount", kRuns);
  b.Add(&O::debugOutput, u"debugOutput", kAnswerable);
  b.Add(&O::readProfileString, u"readProfileString", kFailable, EmptyText);
  b.Add(&O::readProfileInt, u"readProfileInt", kFailable);
  // A snapshot that fails to open is null: its reader then makes single reads, observed too.
  b.Add(&O::openProfileSnapshot, u"openProfileSnapshot", kFailable);
  b.Add(&O::readSnapshotString, u"readSnapshotString", kFailable, EmptySnapshotText);
  b.Add(&O::readSnapshotInt, u"readSnapshotInt", kFailable);
  b.Add(&O::closeProfileSnapshot, u"closeProfileSnapshot", kRuns);
  b.Add(&O::pathExists, u"pathExists", kFailable);
  b.Add(&O::isRegularFile, u"isRegularFile", kFailable);
  b.Add(&O::makeDirectory, u"makeDirectory", kChanges);
  b.Add(&O::setAttributes, u"setAttributes", kChanges);
  b.Add(&O::removeFile, u"removeFile", kChanges);
  b.Add(&O::readRegistryValue, u"readRegistryValue", kFailable, ValueFailure{}, RegistryText);
  // The registry store's problems, which the locator writes to the host log: those host calls
  // are observed, this handing up is not.
  b.Pass(&O::takeRegistryProblems, u"takeRegistryProblems");
  b.Add(&O::shellOpen, u"shellOpen", kChanges, NotStarted);
  b.Add(&O::browseForFolder, u"browseForFolder", kFailable | kAnswerable);
  b.Add(&O::pathFromFolderItem, u"pathFromFolderItem", kFailable | kAnswerable);
  b.Add(&O::freeFolderItem, u"freeFolderItem", kAnswerable);
  b.Add(&O::findWindowByCaption, u"findWindowByCaption", kAnswerable);
  b.Add(&O::showWindow, u"showWindow", kAnswerable);
  b.Add(&O::bringWindowToTop, u"bringWindowToTop", kAnswerable);
  b.Add(&O::makeFont, u"makeFont", kFailable | kAnswerable);
  b.Add(&O::deleteGdiObject, u"deleteGdiObject", kAnswerable);
  return b.flags();
}

}  // namespace

Operations ObservedTable(const Operations& inner, const DurvexPlatformObserver& observer) {
  Operations table = inner;
  Build(table, inner, observer);
  return table;
}

std::vector<std::pair<std::u16string, unsigned>> ObservedOperationFlags() {
  static const Operations none;
  static const DurvexPlatformObserver silent{};
  Operations table;
  return Build(table, none, silent);
}

}  // namespace durvex::platform::observed
