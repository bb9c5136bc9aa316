// `lobby explain ID:TYPE`: what the module read and decided on a double-click of one item,
// told from a dry run of the real module (the observed build, every change of the system
// pretended, every file write kept aside, no download fetched). It holds no copy of the
// module's decisions: it reads them off the run's records, the OS operations field by field
// with the decision inputs that the module marks, the host calls and the events. The game file
// is read as the module's own profile reader reads it (game_file.h), with the module's key
// names.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_file.h"
#include "hostsim/core/events.h"
#include "hostsim/core/os_calls.h"
#include "options.h"

namespace lobby {

// One key that the run read, with its answer.
struct KeyRead {
  std::string section;
  std::string name;
  std::string value;
  bool number = false;  // an integer read: `value` is its decimal digits
  std::string file;     // the file it was read from
};

// The registry read of the install record.
struct RegistryLookup {
  bool read = false;
  std::string root;  // "HKEY_CURRENT_USER"
  std::string key;   // "Software\Pine"
  std::string valueName;
  bool found = false;
  std::string answer;  // the value's text, when found
  std::string file;    // the .reg file that stood for the registry; empty: the real registry
  bool given = false;  // `file` was given (--registry or DURVEX_REGISTRY), not the default
};

// What the module did with the item, as the run showed it.
enum class Decision { kLaunch, kDownload, kDialog, kPrompt, kMessage, kNothing };
std::string_view DecisionName(Decision decision);

// What the dry run showed, gathered from its records in order.
struct Explanation {
  ItemRef item{};
  std::string configFile;  // the game configuration file the module wrote, or empty
  std::int64_t configBytes = 0;
  std::vector<std::string> written;  // every file the module wrote, in order
  std::vector<KeyRead> keys;         // in the order read
  RegistryLookup registry;
  std::string installPath;  // as the module tested it, resolved
  std::optional<bool> installExists;
  std::optional<bool> launchTargetIsFile;  // the launcher's test of the path it would start
  std::vector<std::string> lookups;        // the game-tree lookups: "GameTree.FindItem(7, 8) -> 0"
  std::vector<std::string> warnings;       // what looks wrong in the game's or the registry file
  Decision decision = Decision::kNothing;
  std::string reason;      // one sentence
  std::string fix;         // what to change for the first cause found, or empty
  bool installed = false;  // the install path that the registry names exists
};

// What the run did not record but its explanation needs: the game file as the module wrote
// it, the tree's file that it came from, and a look at the registry beyond the module's read.
struct ExplainContext {
  std::optional<std::string> configContent;  // the bytes of the module's configuration file
  std::string gameFile;  // the file a developer edits (the tree's `config`, or the tree itself)
  // Whether the registry holds `valueName` under `root\key` (for roots the module did not read).
  std::function<bool(std::string_view root, std::string_view key, std::string_view valueName)>
      registryHolds;
};

class Explainer {
 public:
  // `registryFile`: the .reg file that the run's registry reads were served from, or empty;
  // `given` when it was named rather than the default.
  Explainer(ItemRef item, std::string registryFile, bool given);

  // Told of every OS operation and every event of the run, in order.
  void Observe(const hostsim::OsCall& call);
  void Observe(const hostsim::Event& event);
  // The game configuration file that the module wrote, once it has.
  const std::string& configFile() const { return explanation_.configFile; }
  // The explanation once the run is over.
  Explanation Finish(const ExplainContext& context);

 private:
  Explanation explanation_;
  std::string snapshotFile_;  // the file of the profile snapshot last opened
  bool launched_ = false;
  std::optional<std::int64_t> downloadResult_;
  std::string downloadName_;
  std::optional<std::int64_t> dialogCode_;
  std::optional<std::int64_t> promptAnswer_;
  std::string promptButtons_;
  std::string message_;
};

// What in the game's configuration file `content` looks wrong, given the keys the run read from
// it (`configFile` is the module's copy): a key never read that looks like a slip for one that
// was, a numbered download key after a gap, no [Public] section, an empty TopKey or ExeKey, a
// TopKey that names its root, an IfDown that is no number, UTF-16 without a byte-order mark.
// Each warning names `gameFile`, the file that the developer edits.
std::vector<std::string> GameFileWarnings(const std::string& content,
                                          const std::vector<KeyRead>& keys,
                                          const std::string& configFile,
                                          const std::string& gameFile);

// The explanation as an event ("explain") for the printer.
hostsim::Event ToEvent(const Explanation& explanation);

}  // namespace lobby
