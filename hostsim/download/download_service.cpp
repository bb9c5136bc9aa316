/*
 * Plays the download service for the module: it answers from the host's scripted
 * DownloadServiceState and keeps there what it was asked. Both start calls pack their numbers into
 * a DownloadStart and pass it to Start, which copies the caller's memory, settles the answer,
 * writes the transcript line and stores the record. In the other direction, the report methods
 * call the registered sinks with a task that carries the key. Queries and starts are shared
 * through the host's state, while the sinks belong to the one service object.
 */
#include "hostsim/download/download_service.h"
#include "hostsim/core/exact_text.h"

#include <algorithm>
#include <utility>

#include "hostsim/core/catalog.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "hostsim/core/recorder.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {

using durvex::support::View;

std::uint32_t SimDownloadTask::GetKey() {
  host_.recorder().Record("DownloadTask.GetKey() -> " + std::to_string(key_));
  return key_;
}

int SimDownloadService::QueryDownload(const char16_t* url) {
  DownloadServiceState& state = host_.state<DownloadServiceState>();
  const std::u16string text(View(url));
  // Taken in a statement of its own so that every query reaches the fault countdown; inside the &&
  // chain below, a null or unheld URL would skip it.
  const bool counted = host_.faults().Countdown("DownloadService.QueryDownload");
  const int result = url != nullptr && !counted && state.held.contains(text) ? 1 : 0;
  state.queries.push_back(DownloadQuery{text, result});
  host_.recorder().Record(host_.recorder().Call("DownloadService.QueryDownload", url) + " -> " +
                          std::to_string(result));
  // The transcript line is written either way; the event and its UTF-8 copy are made only when
  // someone observes.
  if (host_.events().observed()) {
    host_.events().Publish(kQueryEvent.New()
                               .With(kQueryEvent["url"], ExactUtf8(text))
                               .With(kQueryEvent["result"], std::int64_t{result}));
  }
  return result;
}

int SimDownloadService::StartDownloadInDirectory(std::uint32_t key, int a, const char16_t* name,
                                                 std::uint32_t urlCount, char16_t** urls, int b,
                                                 int c, const char16_t* directory) {
  // The initialiser goes by position, so a reordering of DownloadStart's int fields would compile
  // and shift the values silently. Here -1 fills `restart`, which this call does not have; the
  // empty and zero entries are for Start to fill.
  return Start(DownloadStart{true, key, a, {}, {}, 0, b, c, -1, {}, 0}, name, urlCount, urls,
               directory);
}

int SimDownloadService::StartDownload(std::uint32_t key, int a, const char16_t* name,
                                      std::uint32_t urlCount, char16_t** urls, int b, int restart) {
  // Here -1 fills `c`, and the null directory goes unused in the transcript line.
  return Start(DownloadStart{false, key, a, {}, {}, 0, b, -1, restart, {}, 0}, name, urlCount, urls,
               nullptr);
}

int SimDownloadService::Start(DownloadStart start, const char16_t* name, std::uint32_t urlCount,
                              char16_t** urls, const char16_t* directory) {
  DownloadServiceState& state = host_.state<DownloadServiceState>();
  Recorder& recorder = host_.recorder();
  // Everything is the caller's memory, valid only during this call: copy it all.
  start.name = View(name);
  // The transcript's line built in one string, each URL quoted from its own units, and encoded
  // apart only for an event that someone observes: a list of hundreds of URLs costs no more than
  // its length.
  const std::uint32_t count = urls != nullptr ? urlCount : 0;
  // A null array is taken as empty whatever urlCount says, while the transcript line still shows
  // urlCount as it was passed.
  start.urls.reserve(count);
  // Room for the brackets, then for each URL its units plus 4 for quotes and separator: URLs of 10
  // and 20 units give 2 + 14 + 24 = 40. It is only an estimate, and the string grows if the quoted
  // text needs more.
  std::size_t shownSize = 2;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A null entry is counted but still takes its place in `urls`, so that indexes there match the
    // caller's array.
    if (urls[i] == nullptr) ++start.nullUrls;
    shownSize += start.urls.emplace_back(View(urls[i])).size() + 4;
  }
  const bool observed = host_.events().observed();
  std::vector<std::string> utf8Urls;
  if (observed) utf8Urls.reserve(count);
  // Built in the service's own string, whose room the next start takes again.
  std::string& shownUrls = shownUrls_;
  shownUrls.clear();
  shownUrls.reserve(shownSize);
  shownUrls += '[';
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i != 0) shownUrls += ", ";
    // Tested on the caller's pointer, since the copy in `start.urls` no longer tells a null entry
    // from text; null is shown without quotes.
    if (urls[i] == nullptr)
      shownUrls += "null";
    else
      AppendQuoted(shownUrls, std::u16string_view(start.urls[i]));
    if (observed) utf8Urls.push_back(ExactUtf8(start.urls[i]));
  }
  shownUrls += ']';
  start.directory = View(directory);
  const bool counted =
      host_.faults().Countdown(start.inDirectory ? "DownloadService.StartDownloadInDirectory"
                                                 : "DownloadService.StartDownload");
  // The countdown has already run above, so a start refused by refuseAll uses it up all the same.
  // It goes by the operation's name, which keeps faults of the two start calls apart.
  start.result = state.refuseAll || counted ? 0 : 1;

  std::string call;
  Event event = kDownloadEvent.New();
  if (observed) {
    event
        .With(kDownloadEvent["op"],
              std::string(start.inDirectory ? "StartDownloadInDirectory" : "StartDownload"))
        .With(kDownloadEvent["key"], std::int64_t{start.key})
        .With(kDownloadEvent["name"], ExactUtf8(start.name))
        .With(kDownloadEvent["urls"], std::move(utf8Urls));
  }
  // Each operation shows only arguments it really has, so the filler -1 in `c` or `restart`
  // reaches neither the line nor the event.
  if (start.inDirectory) {
    call = recorder.Call("DownloadService.StartDownloadInDirectory", start.key, start.a, name,
                         urlCount, shownUrls, start.b, start.c, directory);
    if (observed) event.With(kDownloadEvent["directory"], ExactUtf8(start.directory));
  } else {
    call = recorder.Call("DownloadService.StartDownload", start.key, start.a, name, urlCount,
                         shownUrls, start.b, start.restart);
    if (observed) event.With(kDownloadEvent["restart"], std::int64_t{start.restart});
  }
  call += " -> ";
  recorder.Append(call, start.result);
  recorder.Record(std::move(call));
  if (observed)
    host_.events().Publish(event.With(kDownloadEvent["result"], std::int64_t{start.result}));
  // Moved only now, because the line and the event above still read `start`; the answer is then
  // taken from the stored record.
  state.starts.push_back(std::move(start));
  return state.starts.back().result;
}

int SimDownloadService::AddEventSink(durvex::host::DownloadEventSink* sink, int flag) {
  host_.recorder().Record(
      host_.recorder().Call("DownloadService.AddEventSink", static_cast<const void*>(sink), flag));
  // There is no check for duplicates: a sink added twice is told twice and needs two removals.
  if (sink != nullptr) sinks_.push_back(sink);
  return sink != nullptr ? 1 : 0;
}

int SimDownloadService::RemoveEventSink(durvex::host::DownloadEventSink* sink) {
  host_.recorder().Record(
      host_.recorder().Call("DownloadService.RemoveEventSink", static_cast<const void*>(sink)));
  auto found = std::find(sinks_.begin(), sinks_.end(), sink);
  if (found == sinks_.end()) return 0;
  // Takes out the first registration of the sink only and keeps the order of the others.
  sinks_.erase(found);
  return 1;
}

void SimDownloadService::ReportTaskEvent(std::uint32_t eventId, std::uint32_t key) {
  // The task lives on this stack frame, so a sink must not keep the pointer after its call
  // returns.
  SimDownloadTask task(host_, key);
  // A sink may leave while it is told; tell the ones registered when the report began.
  const std::vector<durvex::host::DownloadEventSink*> told = sinks_;
  // A sink that an earlier one removes during this loop is still called, so it has to stay alive
  // until the report ends.
  for (durvex::host::DownloadEventSink* sink : told)
    sink->OnTaskEvent(eventId, &task);
}

void SimDownloadService::ReportTaskEnded(std::uint32_t value, std::uint32_t key) {
  SimDownloadTask task(host_, key);
  const std::vector<durvex::host::DownloadEventSink*> told = sinks_;
  for (durvex::host::DownloadEventSink* sink : told)
    sink->OnTaskEnded(value, &task);
}

static Registration registration([] {
  RegisterGlobalService(durvex::host::kDownloadService, "DownloadService",
                        [](Host& host) { return std::make_unique<SimDownloadService>(host); });
});

}  // namespace hostsim
