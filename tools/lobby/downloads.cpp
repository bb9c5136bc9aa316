#include "downloads.h"

#include <algorithm>

#include "fetch.h"
#include "host/download_service.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/download/download_service.h"
#include "mosk_ini.h"
#include "safe_file.h"
#include "support/utf.h"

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

}  // namespace

void Downloads::AfterCommand() {
  const auto& starts = host_.state<hostsim::DownloadServiceState>().starts;
  for (; seen_ < starts.size(); ++seen_) {
    if (starts[seen_].result != 0) pending_.push_back(Task{seen_, starts[seen_].key});
  }
  if (!offline_ && !dry_) Wait();
}

std::size_t Downloads::Wait() {
  std::vector<Task> tasks;
  if (!dry_) tasks.swap(pending_);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (!offline_) Fetch(tasks[i]);
    if (interrupted_) {
      // What was not reached stays pending, as for a host that was closed.
      pending_.insert(pending_.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(i),
                      tasks.end());
      return i;
    }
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
  const std::filesystem::path directory = start.inDirectory && !start.directory.empty()
                                              ? NativePath(ToUtf8(start.directory))
                                              : hostDirectory_ / "Download";
  const std::string fileName = urls.empty() ? "" : InstallerFileName(urls.front());
  const FetchResult result = lobby::Fetch(urls, directory, fileName, start.restart != 1);
  const std::filesystem::path locations = hostDirectory_ / "config" / "Dynamic" / "mosk.ini";
  if (result.interrupted) {
    // As a host that is closed mid-download: the saved file's path is recorded and the partial
    // file kept, so that the next double-click offers to continue.
    interrupted_ = true;
    RecordSavedPath(locations, fileName, (directory / fileName).string());
    err_ << "lobby: interrupted: the partial file " << result.path.string() << " ("
         << result.partialBytes << " bytes) is kept and recorded in " << locations.string()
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
  RecordSavedPath(locations, fileName, result.path.string());
  host_.events().Publish(hostsim::kDownloadedEvent.New()
                             .With(hostsim::kDownloadedEvent["key"], std::int64_t{task.key})
                             .With(hostsim::kDownloadedEvent["url"], result.url)
                             .With(hostsim::kDownloadedEvent["path"], result.path.string()));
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
