// A message-box object of the UI-style module, made for one request and given back through the
// LogicFactory that made it when the holder ends. Without a factory, or when the host makes
// none, `get()` is null and nothing is shown.
#pragma once

#include "host/framework.h"
#include "host/message_box.h"

namespace durvex::host {

inline constexpr char16_t kMessageBoxModule[] = u"Gantrel.dll";

class MessageBoxHolder {
 public:
  MessageBoxHolder(LogicFactory* factory, void* owner) : factory_(factory) {
    if (factory_ != nullptr) {
      box_ = static_cast<MessageBox*>(factory_->Create(owner, kMessageBoxModule, kMessageBoxClass));
    }
  }
  ~MessageBoxHolder() {
    if (box_ != nullptr) factory_->Destroy(box_, 0);
  }
  MessageBoxHolder(const MessageBoxHolder&) = delete;
  MessageBoxHolder& operator=(const MessageBoxHolder&) = delete;

  MessageBox* get() const { return box_; }

 private:
  LogicFactory* factory_;
  MessageBox* box_ = nullptr;
};

}  // namespace durvex::host
