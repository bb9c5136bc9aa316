// A manager as the host makes it, in a scratch host directory, with the host's game tree, its
// download service and a registry that answers one install path.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/host_test.h"
#include "component/class_ids.h"
#include "host/resources.h"
#include "hostsim/download/download_service.h"
#include "hostsim/gametree/game_tree.h"
#include "manager/manager.h"
#include "support/text.h"
#include "support/utf.h"

namespace durvex::testing {

// The host's LogicFactory, except for what a test puts in its place: the download service
// that the registry answers, and the resource manager.
class ForwardingFactory final : public host::LogicFactory, public host::GlobalInterfaces {
 public:
  explicit ForwardingFactory(hostsim::Host& host) : host_(host) {}

  void* Create(void* owner, const char16_t* module, std::uint32_t id) override {
    return host_.logicFactory().Create(owner, module, id);
  }
  void Destroy(void* object, int flag) override { host_.logicFactory().Destroy(object, flag); }
  host::ObjectFactory* GetUIFactory() override { return host_.logicFactory().GetUIFactory(); }
  host::ObjectFactory* GetStorageFactory() override {
    return host_.logicFactory().GetStorageFactory();
  }
  host::ResourceManager* GetResourceManager() override {
    return resources != nullptr ? resources : host_.logicFactory().GetResourceManager();
  }
  host::GlobalInterfaces* GetGlobalInterfaces() override { return this; }
  host::EventHub* GetEventHub() override { return host_.logicFactory().GetEventHub(); }
  void* GetInterface(std::uint32_t id) override {
    if (id == host::kDownloadService && downloadService) return *downloadService;
    return host_.logicFactory().globals().GetInterface(id);
  }

  std::optional<void*> downloadService;        // the registry's answer for the download service
  host::ResourceManager* resources = nullptr;  // null: the host's

 private:
  hostsim::Host& host_;
};

// Runs in `directory` until the end of the scope, so that a test can show what a path relative
// to the current directory would name.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& directory)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~ScopedCurrentDirectory() { std::filesystem::current_path(saved_); }
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

// The module's profile string reads, seen at the seam as they pass, each as "FILE|KEY": single
// reads and those from a snapshot, which name the file that the snapshot was made of.
class ProfileReadsSeen {
 public:
  std::vector<std::string> reads;

 private:
  using Snapshot = const platform::ProfileSnapshot*;
  static std::string Text(const char16_t* text) {
    return text != nullptr ? support::ToUtf8(support::View(text)) : std::string();
  }
  std::map<Snapshot, std::string> files_;
  ScopedOverride<decltype(platform::Operations::openProfileSnapshot)> open_{
      &platform::Operations::openProfileSnapshot,
      [this, real = SeamTable().openProfileSnapshot](const char16_t* path) {
        platform::ProfileSnapshot* snapshot = real(path);
        files_[snapshot] = Text(path);
        return snapshot;
      }};
  ScopedOverride<decltype(platform::Operations::readSnapshotString)> snapshot_{
      &platform::Operations::readSnapshotString,
      [this, real = SeamTable().readSnapshotString](Snapshot file, const char16_t* section,
                                                    const char16_t* key, const char16_t* fallback,
                                                    char16_t* out, std::uint32_t capacity) {
        reads.push_back(files_[file] + "|" + Text(key));
        return real(file, section, key, fallback, out, capacity);
      }};
  ScopedOverride<decltype(platform::Operations::readProfileString)> single_{
      &platform::Operations::readProfileString,
      [this, real = SeamTable().readProfileString](const char16_t* section, const char16_t* key,
                                                   const char16_t* fallback, char16_t* out,
                                                   std::uint32_t capacity, const char16_t* path) {
        reads.push_back(Text(path) + "|" + Text(key));
        return real(section, key, fallback, out, capacity, path);
      }};
};

class ManagerTest : public HostTest {
 protected:
  using Manager = ComponentPtr<manager::CExternalGameManager>;

  ManagerTest() { host.recorder().SetName(manager.get(), "manager"); }

  void TearDown() override {
    manager.reset();
    HostTest::TearDown();
  }

  // Hands the manager the host's LogicFactory.
  void Connect() { ASSERT_EQ(manager->SetLogicFactory(&host.logicFactory()), 1); }

  hostsim::SimDownloadService& downloadService() {
    return *host.GlobalService<hostsim::SimDownloadService>(host::kDownloadService);
  }
  hostsim::DownloadServiceState& downloads() { return host.state<hostsim::DownloadServiceState>(); }

  // Where the configuration file of game `name` lives, as the locator names it.
  std::u16string ConfigPath(std::u16string_view name) const {
    return HostDir() + u"\\Temp\\" + std::u16string(name) + u".cfg";
  }
  // Writes `content` as the configuration file of game `name`; returns its path.
  std::u16string WriteConfig(std::u16string_view name, std::string_view content) const {
    WriteFile(std::filesystem::path("Temp") / (support::ToUtf8(name) + ".cfg"), content);
    return ConfigPath(name);
  }

  // A game item (type 9) with its marker item (type 8) under the same id.
  hostsim::SimGameTreeItem& AddGame(std::uint32_t id, std::u16string name, std::string config) {
    hostsim::AddTreeItem(host, id, host::kGameMarkerItem, name, "");
    return hostsim::AddTreeItem(host, id, host::kGameItem, std::move(name), std::move(config));
  }

  // The host log's lines, as UTF-8.
  std::vector<std::string> LogTexts() { return host.log().Texts(); }

  // What every registry read answers: this text as a string value, or nothing.
  std::optional<std::u16string> installedExe;

 private:
  ScopedOverride<std::function<bool(platform::RegistryRoot, const char16_t*, const char16_t*, void*,
                                    std::uint32_t*)>>
      registry_{&platform::Operations::readRegistryValue,
                [this](platform::RegistryRoot, const char16_t*, const char16_t*, void* data,
                       std::uint32_t* byteSize) {
                  if (!installedExe) return false;
                  const std::uint32_t bytes =
                      static_cast<std::uint32_t>((installedExe->size() + 1) * sizeof(char16_t));
                  if (bytes > *byteSize) return false;
                  std::memcpy(data, installedExe->c_str(), bytes);
                  *byteSize = bytes;
                  return true;
                }};

 protected:
  Manager manager = MakeComponent<manager::CExternalGameManager>(component::kManagerClassId);
};

}  // namespace durvex::testing
