// Download by URL list: refuse an empty list or a running download, look for an earlier
// download and ask whether to continue it, let the user pick the directory for games that want
// it, and hand the URLs to the host's download service.
#include <algorithm>
#include <utility>

#include "download/url_array.h"
#include "host/host_modules.h"
#include "host/host_paths.h"
#include "host/main_window.h"
#include "host/message_box.h"
#include "host/message_box_holder.h"
#include "host/smart_format.h"
#include "manager/manager.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/text.h"

namespace durvex::manager {
namespace {

inline constexpr char16_t kEmptyListText[] = u"下载地址列表为空，无法下载";
inline constexpr char16_t kInProgressText[] = u"该游戏已经在下载安装中！";
// Continue downloading, download again, cancel.
inline constexpr char16_t kChoiceLabels[] = u"继续下载,重新下载,取消";
inline constexpr int kChoiceContinue = 1;
inline constexpr int kChoiceRestart = 2;
inline constexpr int kChoiceTextCapacity = 260;

// The host's download-location file: section "public", one key per installer file name whose
// value is the path of the file an earlier download saved.
inline constexpr char16_t kLocationFile[] = u"config\\Dynamic\\mosk.ini";
inline constexpr char16_t kLocationSection[] = u"public";

inline constexpr int kPath = support::kPathCapacity;

// The text after the last '\' of `text`, else after its last '/', else the whole text.
std::u16string_view AfterLastSeparator(std::u16string_view text) {
  const std::size_t separator = support::LastBackslashElseSlash(text);
  return separator == std::u16string_view::npos ? text : text.substr(separator + 1);
}

// What a request knows of an earlier download of its installer.
struct EarlierDownload {
  bool savedKnown = false;             // the download-location file names a saved file
  char16_t savedPath[kPath] = {};      // that file, resolved whole against the host directory
  bool deletable = false;              // "download again" may delete it and its partial file
  char16_t savedFolder[kPath] = {};    // its folder; the host directory when none is named,
                                       // empty when the entry names no file whole
  char16_t initialFolder[kPath] = {};  // that folder ending in a separator, when one is named
  bool exists = false;  // the saved file or its partial file is there, or the service holds
                        // a download of the first URL
};

// The folder of the saved file, and the dialog's initial folder: that folder ending in a
// separator. A saved path that names no file whole proposes no folder; a file at a drive's
// root is in that root ("E:\"), not in the drive's current folder ("E:").
void FoldersOf(const char16_t* savedPath, EarlierDownload& found) {
  const std::u16string_view folder = support::FolderOfFile(support::View(savedPath));
  if (folder.empty()) return;
  std::copy(folder.begin(), folder.end(), found.savedFolder);
  const bool endsInSeparator = support::IsPathSeparator(folder.back());
  if (endsInSeparator || folder.size() + 1 < static_cast<std::size_t>(kPath)) {
    std::copy(folder.begin(), folder.end(), found.initialFolder);
    if (!endsInSeparator) found.initialFolder[folder.size()] = u'\\';
  }
}

// Looks for an earlier download of the installer that `firstUrl` names: the file that the
// download-location file names, or its partial file, or else a download the service holds.
// Only an entry read whole that resolves whole names a file: that file is looked up and
// offered, and may be deleted when its file name is the installer's (without regard to case);
// the backend then deletes or makes writable only a regular file with one name, never through
// a link.
void LookForEarlierDownload(host::LogClient& log, host::DownloadService& service,
                            const char16_t* firstUrl, EarlierDownload& found) {
  char16_t installerName[kPath] = {};
  const std::u16string installer(AfterLastSeparator(support::View(firstUrl)));
  support::SafeCopy(installerName, kPath, installer.c_str());

  // Under a host directory so long that the file's name would be cut, the cut names another
  // file: then there is no record (an empty path names no file).
  char16_t locationFile[kPath] = {};
  host::MakeWholeAbsolutePath(kLocationFile, locationFile, kPath);
  char16_t entry[kPath] = {};
  const std::uint32_t entryLength =
      platform::ReadProfileString(kLocationSection, installerName, u"", entry, kPath, locationFile);
  found.savedKnown = entry[0] != 0;
  if (!found.savedKnown) {
    // Without an entry the download goes on in the host program's directory.
    support::SafeCopy(found.savedFolder, kPath, host::GetHostDirectory().c_str());
    found.exists = service.QueryDownload(firstUrl) != 0;
    return;
  }
  // The saved path may be relative to the host directory, like every other path: it is
  // resolved before it is tested, never against the current directory. An entry that filled
  // its buffer may have been cut, and names no file.
  const bool whole = support::IsWholeRead(entryLength, kPath) &&
                     host::ResolveWholePath(entry, found.savedPath, kPath) != 0;
  found.deletable = whole && installerName[0] != 0 &&
                    support::EqualsIgnoringCase(support::FileNameOf(found.savedPath), installer);
  char16_t partial[kPath] = {};
  const bool partialFits =
      whole && host::SmartStringFormat(log, partial, kPath, 0, u"%s.tdl", found.savedPath) != 0;
  found.exists = (whole && platform::PathExists(found.savedPath)) ||
                 (partialFits && platform::PathExists(partial));
  // A saved path without a folder proposes none: the dialog then offers its default.
  if (whole) FoldersOf(found.savedPath, found);
}

}  // namespace

platform::WindowHandle CExternalGameManager::MainWindowHandle() {
  platform::WindowHandle handle = 0;
  if (auto* window = static_cast<host::MainWindow*>(GlobalInterface(host::kMainWindowService)))
    window->GetWindowHandle(&handle);
  return handle;
}

void CExternalGameManager::DeletePartialDownload(const char16_t* savedPath) {
  // A saved name that holds a directory or a device names no download, nor does its partial
  // name. A partial-file name cut to fit would name another file: it stays. The backend
  // refuses whatever is not a regular file with one name: a directory, a device, a link.
  if (!platform::IsRegularFile(savedPath) && platform::PathExists(savedPath)) return;
  char16_t partial[kPath] = {};
  const bool partialFits =
      host::SmartStringFormat(logClient, partial, kPath, 0, u"%s.tdl", savedPath) != 0;
  // A file that is not there is no error.
  platform::SetAttributes(savedPath, platform::kNormalAttributes);
  if (partialFits) platform::SetAttributes(partial, platform::kNormalAttributes);
  platform::RemoveFile(savedPath);
  if (partialFits) platform::RemoveFile(partial);
}

void CExternalGameManager::DownloadFileByURLs(const char16_t* configPath, const char16_t* gameName,
                                              const download::UrlSet& urls) {
  const locator::GameConfigFile config(configPath);
  DownloadFileByURLs(config, gameName, urls);
}

void CExternalGameManager::DownloadFileByURLs(const locator::GameConfigFile& config,
                                              const char16_t* gameName,
                                              const download::UrlSet& urls) {
  logClient.Trace(u"DownloadFileByURLs()");
  const host::MessageBoxHolder box(logicFactory, Self());

  if (urls.empty()) {
    if (box.get() == nullptr) return;
    const platform::WindowHandle window = MainWindowHandle();
    box.get()->ShowMessageBox(0, kEmptyListText, host::kOkLabel, nullptr, nullptr, window, 0, 0, 0,
                              1, 0);
    return;
  }

  const download::UrlArray array(host::GetHostAllocator(), Self(), urls);
  const std::uint32_t key = GetDownloadKey(support::View(gameName));
  if (box.get() == nullptr) return;
  // A null entry, or no service at all, would reach a host service that cannot take it: end
  // the request quietly instead.
  if (!array.complete() || downloadService_ == nullptr) return;

  if (IsDownloadInProgress(key)) {
    const platform::WindowHandle window = MainWindowHandle();
    box.get()->ShowMessageBoxEx(4, kInProgressText, host::kOkLabel, u"", u"", window, 0, 0, 0, 0, 1,
                                0, 1, 0);
    return;
  }

  const char16_t* firstUrl = array.entries()[0];
  EarlierDownload earlier;
  LookForEarlierDownload(logClient, *downloadService_, firstUrl, earlier);
  const bool mosk = config.IsMosk();

  auto startDownload = [&](int restart) {
    return downloadService_->StartDownload(key, 0, gameName, array.count(), array.entries(), 1,
                                           restart);
  };
  auto startInDirectory = [&](const char16_t* directory) {
    return downloadService_->StartDownloadInDirectory(key, 0, gameName, array.count(),
                                                      array.entries(), 1, 0, directory);
  };
  char16_t chosen[kPath] = {};
  int started = 0;
  if (earlier.exists) {
    char16_t choiceText[kChoiceTextCapacity] = {};
    const platform::WindowHandle window = MainWindowHandle();
    const int choice = box.get()->ShowChoiceBox(choiceText, kChoiceLabels, window, 0, 0, 0);
    if (choice != kChoiceContinue && choice != kChoiceRestart) return;
    if (!mosk) {
      started = startDownload(choice == kChoiceRestart ? 1 : 0);
    } else if (choice == kChoiceContinue) {
      started = startInDirectory(earlier.savedFolder);
    } else {
      if (earlier.deletable) DeletePartialDownload(earlier.savedPath);
      if (!BrowseDownloadDirectory(earlier.savedFolder, chosen, kPath)) return;
      started = startInDirectory(chosen);
    }
  } else if (!mosk) {
    started = startDownload(0);
  } else {
    if (!BrowseDownloadDirectory(earlier.initialFolder, chosen, kPath)) return;
    started = startInDirectory(chosen);
  }
  // Entered only once the service accepted: no request is marked while its prompt is open.
  if (started != 0) MarkDownloadInProgress(key);
}

}  // namespace durvex::manager
