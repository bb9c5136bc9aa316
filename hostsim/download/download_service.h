// The host's download service (global interface 135169): records what it is asked, answers as
// its state says, and reports on tasks to the sinks registered with its event source.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/download_service.h"
#include "hostsim/core/host_object.h"

namespace hostsim {

class Host;

struct DownloadQuery {
  std::u16string url;
  int result;
};

// One start call, with copies of everything the module passed.
struct DownloadStart {
  bool inDirectory;                  // StartDownloadInDirectory; else StartDownload
  std::uint32_t key;                 // the download key
  int a;                             // second argument (the module passes 0)
  std::u16string name;               // the game name
  std::vector<std::u16string> urls;  // the URL array, in its order
  int nullUrls;                      // entries of the array that were null
  int b;                             // sixth argument (the module passes 1)
  int c;                             // StartDownloadInDirectory's seventh (0); else -1
  int restart;                       // StartDownload's restart flag; else -1
  std::u16string directory;          // StartDownloadInDirectory's directory; else empty
  int result;                        // what the service answered
};

// Scripted answers and what was asked, for every download service of a host.
struct DownloadServiceState {
  std::set<std::u16string> held;  // URLs the service holds a download of (QueryDownload: 1)
  bool refuseAll = false;         // every start answers 0
  std::vector<DownloadQuery> queries;
  std::vector<DownloadStart> starts;
};

class SimDownloadTask final : public durvex::host::DownloadTask {
 public:
  SimDownloadTask(Host& host, std::uint32_t key) : host_(host), key_(key) {}
  std::uint32_t GetKey() override;

 private:
  Host& host_;
  std::uint32_t key_;
};

class SimDownloadService final : public HostObjectOf<durvex::host::DownloadServiceObject> {
 public:
  explicit SimDownloadService(Host& host) : host_(host) {}

  int QueryDownload(const char16_t* url) override;
  int StartDownloadInDirectory(std::uint32_t key, int a, const char16_t* name,
                               std::uint32_t urlCount, char16_t** urls, int b, int c,
                               const char16_t* directory) override;
  int StartDownload(std::uint32_t key, int a, const char16_t* name, std::uint32_t urlCount,
                    char16_t** urls, int b, int restart) override;
  int AddEventSink(durvex::host::DownloadEventSink* sink, int flag) override;
  int RemoveEventSink(durvex::host::DownloadEventSink* sink) override;

  // The sinks registered now, once per registration, in registration order.
  const std::vector<durvex::host::DownloadEventSink*>& sinks() const { return sinks_; }

  // Tells every registered sink about a task carrying `key`: OnTaskEvent(eventId, task), or
  // OnTaskEnded(value, task).
  void ReportTaskEvent(std::uint32_t eventId, std::uint32_t key);
  void ReportTaskEnded(std::uint32_t value, std::uint32_t key);

 private:
  int Start(DownloadStart start, const char16_t* name, std::uint32_t urlCount, char16_t** urls,
            const char16_t* directory);

  Host& host_;
  std::vector<durvex::host::DownloadEventSink*> sinks_;
  std::string shownUrls_;  // the URL list of the last start's line
};

}  // namespace hostsim
