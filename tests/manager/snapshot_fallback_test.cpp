// A game's file read once for a double-click: when no snapshot of it can be made (no memory
// for one, or an observer of the module's OS operations fails it), every key is read from the
// file itself, and the click does exactly what it does with a snapshot.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "manager/manager_fixture.h"
#include "platform/observed/observed_table.h"

namespace durvex::testing {
namespace {

using ReadRegistry = std::function<bool(platform::RegistryRoot, const char16_t*, const char16_t*,
                                        void*, std::uint32_t*)>;

const char kConfig[] =
    "[Public]\r\nRootKeyIndex=2\r\nTopKey=Software\\Zed\r\nExeKey=Exe\r\nIfDown=1\r\n"
    "DownURL=http://a/zed.exe\r\nDownURL1=http://c/zed.exe\r\nDownURL2=http://b/zed.exe\r\n";

// How a test lets the snapshots of the game's file be made.
enum class Snapshots { kMade, kNoMemory, kFailedByObserver };

class SnapshotFallbackTest : public ManagerTest {
 protected:
  SnapshotFallbackTest() { Connect(); }

  // What one double-click on an entry of the game Zed did: the registry reads, then what was
  // started or downloaded.
  std::string Click() {
    std::string done;
    const ReadRegistry inner = SeamTable().readRegistryValue;
    ScopedOverride<ReadRegistry> registry(
        &platform::Operations::readRegistryValue,
        [&](platform::RegistryRoot root, const char16_t* key, const char16_t* value, void* data,
            std::uint32_t* size) {
          done += "registry " + support::ToUtf8(platform::RegistryRootName(root)) + "\\" +
                  support::ToUtf8(support::View(key)) + " " +
                  support::ToUtf8(support::View(value)) + "; ";
          return inner(root, key, value, data, size);
        });
    ScopedOverride<std::function<std::uint32_t(const char16_t*, const char16_t*)>> shell(
        &platform::Operations::shellOpen, [&](const char16_t* file, const char16_t*) {
          done += "start " + support::ToUtf8(support::View(file)) + "; ";
          return platform::kShellStarted;
        });
    downloads().starts.clear();
    manager->DoubleClickOn(hostsim::FindTreeItem(host, 7, host::kGameEntryItemA));
    for (const hostsim::DownloadStart& start : downloads().starts) {
      done.append("download ").append(support::ToUtf8(start.name));
      for (const std::u16string& url : start.urls)
        done.append(" ").append(support::ToUtf8(url));
    }
    return done;
  }

  // Click() with the snapshots made as `snapshots` says; `opened` counts the snapshots asked
  // for.
  std::string ClickWith(Snapshots snapshots, int& opened) {
    if (snapshots == Snapshots::kMade) {
      ScopedOverride<std::function<platform::ProfileSnapshot*(const char16_t*)>> counted(
          &platform::Operations::openProfileSnapshot,
          [&, open = SeamTable().openProfileSnapshot](const char16_t* path) {
            ++opened;
            return open(path);
          });
      return Click();
    }
    if (snapshots == Snapshots::kNoMemory) {
      ScopedOverride<std::function<platform::ProfileSnapshot*(const char16_t*)>> none(
          &platform::Operations::openProfileSnapshot, [&](const char16_t*) {
            ++opened;
            return static_cast<platform::ProfileSnapshot*>(nullptr);
          });
      return Click();
    }
    // The observed table over this one, with an observer that fails every snapshot.
    struct Observer {
      int* opened;
      static int Before(void* context, const DurvexPlatformCall* call) {
        if (support::View(call->operation) != u"openProfileSnapshot") return DURVEX_PLATFORM_RUN;
        ++*static_cast<Observer*>(context)->opened;
        return DURVEX_PLATFORM_FAIL;
      }
    } failing{&opened};
    DurvexPlatformObserver observer{};
    observer.context = &failing;
    observer.before = &Observer::Before;
    const platform::Operations inner = SeamTable();
    SeamTable() = platform::observed::ObservedTable(inner, observer);
    std::string done = Click();
    SeamTable() = inner;
    return done;
  }
};

TEST_F(SnapshotFallbackTest, AClickWithoutASnapshotDoesWhatItDoesWithOne) {
  WriteFile("Games/zed.exe", "exe");
  hostsim::AddTreeItem(host, 7, host::kGameMarkerItem, u"Zed", "");
  hostsim::AddTreeItem(host, 7, host::kGameItem, u"Zed", kConfig);
  hostsim::AddTreeItem(host, 7, host::kGameEntryItemA, u"Entry", "[E]");
  const struct {
    const char* name;
    std::optional<std::u16string> installed;
    std::string done;
  } kRows[] = {
      {"not installed: downloaded from every URL", std::nullopt,
       "registry HKEY_LOCAL_MACHINE\\Software\\Zed Exe; download Zed http://a/zed.exe "
       "http://b/zed.exe http://c/zed.exe"},
      {"installed: started", u"Games\\zed.exe",
       "registry HKEY_LOCAL_MACHINE\\Software\\Zed Exe; start " + support::ToUtf8(HostDir()) +
           "\\Games\\zed.exe; "},
  };
  for (const auto& row : kRows) {
    for (const Snapshots snapshots :
         {Snapshots::kMade, Snapshots::kNoMemory, Snapshots::kFailedByObserver}) {
      SCOPED_TRACE(::testing::Message() << row.name << ", way " << static_cast<int>(snapshots));
      installedExe = row.installed;
      // A manager of its own each time: it keeps the URLs of a TopKey once read.
      manager = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
      Connect();
      int opened = 0;
      EXPECT_EQ(ClickWith(snapshots, opened), row.done);
      EXPECT_GE(opened, 1);
    }
  }
}

}  // namespace
}  // namespace durvex::testing
