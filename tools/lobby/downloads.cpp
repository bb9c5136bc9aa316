#include "downloads.h"

#include <algorithm>

#include "fetch.h"
#include "host/download_service.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/download/download_service.h"
#include "mosk_ini.h"
#include "safe_file.h"
#include "support/paths.h"
#include "support/utf.h"
#include "warning.h"

namespace lobby {
namespace {

using durvex::support::FromUtf8;
using durvex::support::ToUtf8;

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& text : texts)
    out.push_back(ToUtf8(text));
  return out;
}

// How many sinks a report reaches.
std::int64_t Sinks(const hostsim::SimDownloadService* service) {
  return service != nullptr ? static_cast<std::int64_t>(service->sinks().size()) : 0;
}

// A path as the module reads it from mosk.ini; empty for one that is no text (POSIX: bytes that
// are not UTF-8), which cannot be recorded.
std::u16string SavedText(const std::filesystem::path& path) {
  try {
    return path.u16string();
  } catch (...) {
    return {};
  }
}

}  // namespace

void Downloads::Record(const std::string& fileName, const std::filesystem::path& saved) {
  const std::filesystem::path locations = hostDirectory_ / "config" / "Dynamic" / "mosk.ini";
  const std::string why = RecordSavedPath(locations, FromUtf8(fileName), SavedText(saved));
  if (why.empty()) return;
  ++unrecorded_;
  Warn(err_, "the download " + Shown(saved) + " is not recorded in " + Shown(locations) + ": " +
                 why +
                 "; the file is kept as it was, and the next double-click will not offer "
                 "to continue");
}

void Downloads::AfterCommand() {
  const auto& starts = host_.state<hostsim::DownloadServiceState>().starts;
  // seen_ outlives the call, so a start is examined once: with seen_ at 2 and four starts, only
  // entries 2 and 3 are looked at. A result of 0 marks a refused start, which is passed over for
  // good.
  for (; seen_ < starts.size(); ++seen_) {
    if (starts[seen_].result != 0) pending_.push_back(Task{seen_, starts[seen_].key});
  }
  if (!offline_ && !dry_) Wait();
}

std::size_t Downloads::Wait() {
  std::vector<Task> tasks;
  // The loop works on its own list, so a change to pending_ while a task is reported cannot
  // disturb it. In a dry run the list stays empty and 0 is returned.
  if (!dry_) tasks.swap(pending_);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (!offline_) Fetch(tasks[i]);
    if (interrupted_) {
      // What was not reached stays pending, as for a host that was closed.
      pending_.insert(pending_.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(i),
                      tasks.end());
      // Only the tasks before the interrupted one count: if the second of three stops, 1 is
      // returned and two are pending again.
      return i;
    }
    // A failed fetch is reported as ended too, as is a task that was never fetched because the
    // lobby is offline.
    Report(tasks[i].key);
  }
  return tasks.size();
}

std::string Downloads::Known(const char* command, std::uint32_t key) const {
  for (const hostsim::DownloadStart& start : host_.state<hostsim::DownloadServiceState>().starts) {
    if (start.result != 0 && start.key == key) return {};
  }
  return std::string(command) + ": no download was started with key " + std::to_string(key);
}

std::string Downloads::Finish(std::uint32_t key) {
  if (std::string error = Known("finish", key); !error.empty()) return error;
  // Dropping the task keeps a later Wait from reporting it a second time.
  std::erase_if(pending_, [key](const Task& task) { return task.key == key; });
  Report(key);
  return {};
}

std::string Downloads::Event(std::uint32_t id, std::uint32_t key) {
  if (std::string error = Known("event", key); !error.empty()) return error;
  auto* service = host_.GlobalService<hostsim::SimDownloadService>(durvex::host::kDownloadService);
  const std::int64_t told = Sinks(service);
  if (service != nullptr) service->ReportTaskEvent(id, key);
  host_.events().Publish(hostsim::kTaskEventEvent.New()
                             .With(hostsim::kTaskEventEvent["id"], std::int64_t{id})
                             .With(hostsim::kTaskEventEvent["key"], std::int64_t{key})
                             .With(hostsim::kTaskEventEvent["sinks"], told));
  return {};
}

void Downloads::Fetch(const Task& task) {
  const hostsim::DownloadStart& start =
      host_.state<hostsim::DownloadServiceState>().starts[task.start];
  const std::vector<std::string> urls = Utf8(start.urls);
  const bool given = start.inDirectory && !start.directory.empty();
  const std::filesystem::path directory =
      given ? NativePath(ToUtf8(start.directory)) : hostDirectory_ / "Download";
  const std::string fileName = urls.empty() ? "" : InstallerFileName(urls.front());
  // A directory that is not fully qualified would be found from the lobby's current directory
  // (or, on Windows, a drive's): the installer would land anywhere.
  FetchResult result;
  if (given && !durvex::support::IsFullyQualifiedPath(start.directory)) {
    result.error = "the directory " + ToUtf8(start.directory) + " is not fully qualified";
  } else {
    result = lobby::Fetch(urls, directory, fileName, start.restart != 1);
  }
  if (result.interrupted) {
    // As a host that is closed mid-download: the saved file's path is recorded and the partial
    // file kept, so that the next double-click offers to continue.
    interrupted_ = true;
    Record(fileName, directory / std::filesystem::path(FromUtf8(fileName)));
    err_ << "lobby: interrupted: the partial file " << Shown(result.path) << " ("
         << result.partialBytes << " bytes) is kept and recorded in config/Dynamic/mosk.ini"
         << "; the next double-click offers to continue\n";
    return;
  }
  if (!result.ok) {
    ++failed_;
    host_.events().Publish(hostsim::kDownloadFailedEvent.New()
                               .With(hostsim::kDownloadFailedEvent["key"], std::int64_t{task.key})
                               .With(hostsim::kDownloadFailedEvent["error"], result.error));
    return;
  }
  Record(fileName, result.path);
  host_.events().Publish(hostsim::kDownloadedEvent.New()
                             .With(hostsim::kDownloadedEvent["key"], std::int64_t{task.key})
                             .With(hostsim::kDownloadedEvent["url"], result.url)
                             .With(hostsim::kDownloadedEvent["path"], Shown(result.path)));
}

void Downloads::Report(std::uint32_t key) {
  auto* service = host_.GlobalService<hostsim::SimDownloadService>(durvex::host::kDownloadService);
  const std::int64_t told = Sinks(service);
  if (service != nullptr) service->ReportTaskEnded(0, key);
  host_.events().Publish(hostsim::kTaskEndedEvent.New()
                             .With(hostsim::kTaskEndedEvent["key"], std::int64_t{key})
                             .With(hostsim::kTaskEndedEvent["sinks"], told));
}

}  // namespace lobby
