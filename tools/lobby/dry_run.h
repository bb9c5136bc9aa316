// A dry run of the module (explain, doctor): every change of the system pretended, every file
// that the module writes kept aside (its profile reads read the copy), no download fetched,
// and each double-click explained from the run's records.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explain.h"
#include "hostsim/core/host.h"
#include "hostsim/storage/pretended_writes.h"
#include "registry_probe.h"
#include "tree.h"

namespace lobby {

class DryRun {
 public:
  // Sets `host` up for a dry run that lasts as long as the object.
  DryRun(hostsim::Host& host, const std::filesystem::path& hostDirectory,
         const std::vector<TreeItem>& tree);
  DryRun(const DryRun&) = delete;
  DryRun& operator=(const DryRun&) = delete;

  // Told of every event of the run.
  void Observe(const hostsim::Event& event);
  // Explains what `click` (the double-click on `item`) made the module do.
  Explanation Explain(ItemRef item, const std::function<void()>& click);

 private:
  ExplainContext Context(const std::string& configFile, ItemRef item);

  const std::vector<TreeItem>& tree_;
  std::string registryFile_;
  bool registryGiven_;
  std::vector<std::string> registryWarnings_;  // the registry file's, read once
  RegistryProbe registry_;
  hostsim::PretendedWrites pretended_;
  std::optional<Explainer> current_;  // the explanation being gathered
};

// The doctor's view of one explained game: whether it is what its file says.
struct Checkup {
  std::string name;  // the game's name in the tree
  Explanation explanation;
  bool ok = false;
};
Checkup Examine(std::string name, Explanation explanation);

// The item that `doctor` double-clicks for each game of the tree, in the tree's order: the
// game's first entry (which starts an installed game), else the game item itself.
std::vector<std::pair<ItemRef, std::string>> DoctorItems(const std::vector<TreeItem>& tree);

// A checkup as an event ("doctor").
hostsim::Event ToEvent(const Checkup& checkup);
// A "doctor" event of a game that is not what its file says.
bool DoctorFoundFault(const hostsim::Event& event);

}  // namespace lobby
