#include "platform/posix/backend_log.h"

#include <algorithm>

#include "host/host_modules.h"
#include "host/log.h"
#include "host/log_client.h"
#include "platform/posix/backend.h"

namespace durvex::platform::posix {
namespace {

// The level the host tells the backend's client.
class BackendLogClient final : public host::LogClientInterface {
 public:
  int SetLevel(int level) override {
    level_ = level;
    return level_;
  }
  int level() const { return level_; }

 private:
  int level_ = 0;
};

}  // namespace

void WriteBackendWarnings(const std::vector<std::u16string>& lines) {
  if (lines.empty()) return;
  static BackendLogClient client;
  // Looked up afresh each time, like the host's other lookups of a service that may come later.
  const auto getLog =
      reinterpret_cast<host::GetLogFunction>(posix::FindLoadedExport(u"Plavir.dll", "GetLog"));
  host::HostLog* log = getLog != nullptr ? getLog() : nullptr;
  if (log == nullptr) return;
  const std::uint32_t channel = log->OpenChannel(u"ExternalGame");
  log->RegisterClient(channel, &client);
  if (client.level() < host::kErrorLevel) return;
  for (const std::u16string& text : lines) {
    char16_t line[host::kLogLineCapacity] = {};
    std::copy_n(text.data(), std::min(text.size(), host::kLogLineCapacity - 1), line);
    log->WriteLine(channel, kBackendLogClassName, line, host::kErrorLevel);
  }
}

}  // namespace durvex::platform::posix
