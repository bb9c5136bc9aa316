// The host's download service (global interface kDownloadService) and what it reports back.
//
// The service object carries two interfaces: its main one (DownloadService) and, beside it, an
// event source with which the manager registers its DownloadEventSink. The tasks it reports on
// carry the download key that the download was started with.
#pragma once

#include <cstdint>

#include "host/ui.h"

namespace durvex::host {

inline constexpr std::uint32_t kDownloadService = 135169;

// What a task event with this id means to the manager: the task is done with.
inline constexpr std::uint32_t kTaskFinishedEvent = 24578;

class DownloadTask {
 public:
  // The download key the task was started with.
  virtual std::uint32_t GetKey() = 0;

 protected:
  ~DownloadTask() = default;
};

// Implemented by the module and registered with the service's event source.
class DownloadEventSink : public EventSink {
 public:
  virtual void OnTaskEvent(std::uint32_t eventId, DownloadTask* task) = 0;
  virtual void OnTaskEnded(std::uint32_t value, DownloadTask* task) = 0;
  virtual void OnDownloadNotice1a(std::uint32_t) = 0;
  virtual void OnDownloadNotice2(std::uint32_t, std::uint32_t) = 0;
  virtual void OnDownloadNotice1b(std::uint32_t) = 0;

 protected:
  ~DownloadEventSink() = default;
};

class DownloadEventSource {
 public:
  virtual int AddEventSink(DownloadEventSink* sink, int flag) = 0;
  virtual int RemoveEventSink(DownloadEventSink* sink) = 0;

 protected:
  ~DownloadEventSource() = default;
};

// `name`, `urls` and `directory` are the caller's memory, valid only during the call: the
// service copies what it keeps.
class DownloadService {
 public:
  // Non-zero when the service holds a download of `url`, finished or not.
  virtual int QueryDownload(const char16_t* url) = 0;
  // Starts a download of `urlCount` alternative URLs into `directory`; non-zero when accepted.
  // The module passes key, 0, name, count, urls, 1, 0, directory.
  virtual int StartDownloadInDirectory(std::uint32_t key, int a, const char16_t* name,
                                       std::uint32_t urlCount, char16_t** urls, int b, int c,
                                       const char16_t* directory) = 0;
  // Starts a download into a directory of the service's choice; `restart` 1 starts over
  // instead of continuing. The module passes key, 0, name, count, urls, 1, restart.
  virtual int StartDownload(std::uint32_t key, int a, const char16_t* name, std::uint32_t urlCount,
                            char16_t** urls, int b, int restart) = 0;

 protected:
  ~DownloadService() = default;
};

// The service object as the registry hands it out: the main interface first, the event source
// as its second interface.
class DownloadServiceObject : public DownloadService, public DownloadEventSource {
 protected:
  ~DownloadServiceObject() = default;
};

}  // namespace durvex::host
