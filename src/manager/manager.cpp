#include "manager/manager.h"

namespace durvex::manager {

CExternalGameManager::CExternalGameManager() {
  logClient.Open(host::kLogChannel, u"CExternalGameManager");
  logClient.Trace(u"CExternalGameManager()");
}

CExternalGameManager::~CExternalGameManager() {
  try {
    if (downloadService_ != nullptr) {
      downloadService_->RemoveEventSink(this);
      downloadService_ = nullptr;
    }
    logClient.Trace(u"~CExternalGameManager()");
  } catch (...) {
    // Nothing may leave a destructor that the host's Release runs.
  }
}

void* CExternalGameManager::GlobalInterface(std::uint32_t id) {
  if (logicFactory == nullptr) return nullptr;
  host::GlobalInterfaces* registry = logicFactory->GetGlobalInterfaces();
  return registry != nullptr ? registry->GetInterface(id) : nullptr;
}

int CExternalGameManager::SaveGameConfigOf(host::GameTreeItem* game, char16_t* path, int capacity) {
  // One call at a time: in the arguments of one call their order would be the compiler's.
  const char16_t* name = game->GetName();
  const unsigned char* data = game->GetConfigData();
  const std::uint32_t size = game->GetConfigSize();
  bool written = false;
  const int result = locator_.SaveGameConfig(name, data, size, path, capacity, written);
  return written ? result : 0;
}

int CExternalGameManager::OnSetLogicFactory() {
  logClient.Trace(u"OnSetLogicFactory()");
  auto* found = static_cast<host::DownloadServiceObject*>(GlobalInterface(host::kDownloadService));
  // The sink is registered once with a given service: a service that stays registered with a
  // sink the manager no longer accounts for would call into the destroyed manager. A null
  // answer keeps the service found before.
  if (found != nullptr && found != downloadService_) {
    if (downloadService_ != nullptr) downloadService_->RemoveEventSink(this);
    downloadService_ = found;
    downloadService_->AddEventSink(this, 0);
  }
  locator_.SetLogicFactory(logicFactory);
  return launcher_.SetLogicFactory(logicFactory);
}

void CExternalGameManager::SetOwnerWindow(platform::WindowHandle window) {
  ownerWindow_ = window;
}

void CExternalGameManager::SetUserInfo(std::uint32_t userNumber, const unsigned char* hashData,
                                       std::uint32_t hashLength) {
  launcher_.SetUserInfo(userNumber, hashData, hashLength);
}

void CExternalGameManager::OnTaskEvent(std::uint32_t eventId, host::DownloadTask* task) {
  if (eventId == host::kTaskFinishedEvent && task != nullptr)
    ClearDownloadInProgress(task->GetKey());
}

void CExternalGameManager::OnTaskEnded(std::uint32_t, host::DownloadTask* task) {
  if (task != nullptr) ClearDownloadInProgress(task->GetKey());
}

}  // namespace durvex::manager
