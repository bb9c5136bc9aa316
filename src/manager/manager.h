// CExternalGameManager: the component that the host's game tree talks to. It owns a launcher
// and a locator, dispatches a double-click to a launch or a download, opens a game's web page,
// and hears from the host's download service when a download task is done with.
//
// The download operations and their tables are defined in download/.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "component/class_ids.h"
#include "component/component_base.h"
#include "download/download_tables.h"
#include "host/download_service.h"
#include "host/game_tree.h"
#include "launcher/launcher.h"
#include "locator/locator.h"
#include "manager/manager_interface.h"

namespace durvex::manager {

class CExternalGameManager final : public component::ComponentBase<ExternalGameManager>,
                                   public host::DownloadEventSink {
 public:
  CExternalGameManager();
  ~CExternalGameManager() override;
  CExternalGameManager(const CExternalGameManager&) = delete;
  CExternalGameManager& operator=(const CExternalGameManager&) = delete;

  // Both the component protocol and the sink protocol answer 1.
  int GetVersion() override { return 1; }
  int GetClassId() override { return component::kManagerClassId; }
  void SetOwnerWindow(platform::WindowHandle window) override;
  void SetUserInfo(std::uint32_t userNumber, const unsigned char* hashData,
                   std::uint32_t hashLength) override;
  void NavigateURL(host::GameTreeItem* item) override;
  void DoubleClickOn(host::GameTreeItem* item) override;
  // Finds the download service and registers the sink with it (once per service), then hands
  // the factory to the locator and the launcher; the launcher's result is the result.
  int OnSetLogicFactory() override;

  // The download-event sink. A task event kTaskFinishedEvent, or the end of a task, clears the
  // task's key from the in-progress list.
  void OnTaskEvent(std::uint32_t eventId, host::DownloadTask* task) override;
  void OnTaskEnded(std::uint32_t value, host::DownloadTask* task) override;
  void OnDownloadNotice1a(std::uint32_t) override {}
  void OnDownloadNotice2(std::uint32_t, std::uint32_t) override {}
  void OnDownloadNotice1b(std::uint32_t) override {}

  // Reads the DownURL keys of the game configuration file at `configPath` into the URL table
  // under the game's TopKey, unless the TopKey is empty or already has an entry.
  void LoadDownloadUrls(const char16_t* configPath);
  // Starts the download of the game whose configuration file is `configPath`, with the URL set
  // stored under its TopKey; nothing happens when there is none.
  void DownloadExternalGame(const char16_t* configPath);
  // Hands `urls` to the download service as the download of `gameName`, after refusing an
  // empty set or a running download, asking about an earlier download and, for a game whose
  // configuration file at `configPath` says IsMosk, asking for the directory.
  void DownloadFileByURLs(const char16_t* configPath, const char16_t* gameName,
                          const download::UrlSet& urls);
  // The same three from a game configuration file that the operation has read already.
  void LoadDownloadUrls(const locator::GameConfigFile& config);
  void DownloadExternalGame(const locator::GameConfigFile& config);
  void DownloadFileByURLs(const locator::GameConfigFile& config, const char16_t* gameName,
                          const download::UrlSet& urls);
  // Runs the download-directory dialog, proposing `initialDirectory` (its own default when
  // empty). 1 when a directory was chosen and copied into `out` (`capacity` units); 0 leaves
  // `out` untouched.
  int BrowseDownloadDirectory(const char16_t* initialDirectory, char16_t* out, int capacity);

  // Download bookkeeping over the manager's tables.
  std::uint32_t GetDownloadKey(std::u16string_view gameName) {
    return download::GetDownloadKey(downloadKeys_, gameName);
  }
  bool IsDownloadInProgress(std::uint32_t key) const {
    return download::IsDownloadInProgress(inProgress_, key);
  }
  void MarkDownloadInProgress(std::uint32_t key) {
    download::MarkDownloadInProgress(inProgress_, key);
  }
  void ClearDownloadInProgress(std::uint32_t key) {
    download::ClearDownloadInProgress(inProgress_, key);
  }

  // What the tables hold now.
  const download::DownloadKeyTable& downloadKeys() const { return downloadKeys_; }
  const std::map<std::uint32_t, std::u16string>& configPaths() const { return configPaths_; }
  const download::DownloadUrlTable& downloadUrls() const { return downloadUrls_; }
  const download::InProgressList& inProgress() const { return inProgress_; }

 private:
  // The owner of what the manager makes or allocates in the host: its primary interface.
  void* Self() { return static_cast<ExternalGameManager*>(this); }
  // The host's global interface `id`, or null when the factory, its registry or the interface
  // is missing.
  void* GlobalInterface(std::uint32_t id);

  // The game item that `item` belongs to: itself for a game item, the game item under its id
  // for an entry; null when there is none.
  host::GameTreeItem* GetGameItem(host::GameTreeItem* item);
  // Has the locator write `game`'s configuration file and put its path in `path`; the item is
  // asked its name, data and size in that order. Non-zero only when the file now holds the
  // data: the locator answers 1 with the path also for a file it could not open.
  int SaveGameConfigOf(host::GameTreeItem* game, char16_t* path, int capacity);
  // The game's web page from its configuration file into `url` (empty when there is none).
  void GetGameURL(host::GameTreeItem* game, char16_t* url, int capacity);
  // The host's main window, 0 when there is none: the owner of the download messages.
  platform::WindowHandle MainWindowHandle();
  // Deletes a saved download and its partial file "<path>.tdl", read-only or not.
  void DeletePartialDownload(const char16_t* savedPath);

  // In declaration order, as the host's framework lays the manager out; destroyed in reverse.
  launcher::CExternalGameLauncher launcher_;
  host::DownloadServiceObject* downloadService_ = nullptr;  // borrowed; the sink is registered
                                                            // with it whenever it is set
  download::DownloadKeyTable downloadKeys_;
  std::map<std::uint32_t, std::u16string> configPaths_;  // game id to its configuration file
  download::DownloadUrlTable downloadUrls_;
  download::InProgressList inProgress_;
  platform::WindowHandle ownerWindow_ = 0;  // owner of the download-directory dialog
  locator::CExternalGameLocator locator_;
};

}  // namespace durvex::manager
