#include "hostsim/log/host_log.h"
#include "hostsim/core/exact_text.h"

#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {

using durvex::support::View;

std::uint32_t SimHostLog::OpenChannel(const char16_t* channelName) {
  const std::u16string name(View(channelName));
  // A failed call answers 0, as a host log that has no channel to give.
  const bool failed = host_.faults().Countdown("HostLog.OpenChannel");
  std::uint32_t handle = failed ? 0 : channelHandle.value_or(0);
  if (!failed && !channelHandle)
    handle = channels_.try_emplace(name, channels_.size() + 1).first->second;
  host_.recorder().Record(host_.recorder().Call("HostLog.OpenChannel", channelName) + " -> " +
                          std::to_string(handle));
  return handle;
}

int SimHostLog::WriteLine(std::uint32_t channel, const char16_t* className, const char16_t* text,
                          int level) {
  std::string channelName;
  for (const auto& [name, handle] : channels_) {
    if (handle == channel) {
      channelName = ExactUtf8(name);
      break;
    }
  }
  const LogLine& line = lines_.emplace_back(
      LogLine{std::move(channelName), ExactUtf8(View(className)), ExactUtf8(View(text)), level});
  if (host_.events().observed()) {
    host_.events().Publish(kLogEvent.New()
                               .With(kLogEvent["class"], line.className)
                               .With(kLogEvent["level"], std::int64_t{level})
                               .With(kLogEvent["text"], line.text));
  }
  host_.recorder().Record(
      host_.recorder().Call("HostLog.WriteLine", channel, className, text, level));
  return 1;
}

int SimHostLog::RegisterClient(std::uint32_t channel, durvex::host::LogClientInterface* client) {
  host_.recorder().Record(
      host_.recorder().Call("HostLog.RegisterClient", channel, static_cast<const void*>(client)));
  // The client is called at most once and not kept, and a null client is still answered with 1.
  if (client != nullptr && levelOnRegister) client->SetLevel(*levelOnRegister);
  return 1;
}

std::vector<std::string> SimHostLog::Texts() const {
  std::vector<std::string> out;
  for (const LogLine& line : lines_)
    out.push_back(line.text);
  return out;
}

}  // namespace hostsim
