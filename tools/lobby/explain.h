// `lobby explain ID:TYPE`: what the module read and decided on a double-click of one item,
// told from a dry run of the real module (the observed build, its shell open, deletions and
// attribute changes pretended, no download fetched). It holds no copy of the module's
// decisions: it reads them off the run's host calls, OS operations and events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostsim/core/events.h"
#include "options.h"

namespace lobby {

// What the dry run showed, gathered from its events in order.
struct Explanation {
  ItemRef item{};
  std::string configFile;  // the game configuration file the module wrote, or empty
  std::int64_t configBytes = 0;
  std::vector<std::string> keys;  // "TopKey = \"Software\\Pine\"", in the order read
  std::optional<std::int64_t> ifDown;
  std::string registry;       // "HKEY_CURRENT_USER\Software\Pine, value \"Exe\" -> ..."
  std::string registryKey;    // "HKEY_CURRENT_USER\Software\Pine"
  std::string registryValue;  // "Exe"
  bool registryFound = false;
  bool registryRead = false;
  std::string installPath;  // as the module tested it, resolved
  std::optional<bool> installExists;
  std::vector<std::string> lookups;  // the game-tree lookups: "GameTree.FindItem(7, 8) -> 0"
  std::string decision;              // launch, download, dialog, prompt, message, nothing
  std::string reason;                // one sentence
};

class Explainer {
 public:
  explicit Explainer(ItemRef item) { explanation_.item = item; }

  // Told of every event of the run, the transcript's "call" events included.
  void Observe(const hostsim::Event& event);
  // The explanation once the run is over.
  Explanation Finish();

 private:
  void OsCall(const std::string& text);
  void HostCall(const std::string& text);

  Explanation explanation_;
  bool afterRegistry_ = false;  // the next existence test is the install path's
  bool launched_ = false;
  std::optional<std::int64_t> downloadResult_;
  std::string downloadName_;
  std::optional<std::int64_t> dialogCode_;
  std::optional<std::int64_t> promptAnswer_;
  std::string message_;
  std::string pretended_;  // the launch the dry run did not carry out
};

// The explanation as an event ("explain") for the printer.
hostsim::Event ToEvent(const Explanation& explanation);

}  // namespace lobby
