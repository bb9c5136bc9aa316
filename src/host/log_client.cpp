#include "host/log_client.h"

#include "host/host_modules.h"

namespace durvex::host {

LogClient::LogClient() : switchName_(u"DefaultSwitch") {}

LogClient::~LogClient() = default;

int LogClient::SetLevel(int level) {
  level_ = level;
  return level_;
}

void LogClient::Open(const char16_t* channelName, const char16_t* className) {
  if (HostLog* log = GetHostLog()) {
    channel_ = log->OpenChannel(channelName);
    registered_ = 1;
    switchName_ = channelName;
    log->RegisterClient(channel_, this);
  }
  className_ = className;
}

void LogClient::Send(const char16_t* line, int lineLevel) const {
  HostLog* log = GetHostLog();
  if (log == nullptr) return;
  log->WriteLine(channel_, className_.c_str(), line, lineLevel);
}

}  // namespace durvex::host
