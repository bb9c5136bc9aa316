// The user's part in the download-directory dialogs, scripted from the command line: the Nth
// --dialog plays in the Nth dialog the module opens. What a script leaves unplayed, a dialog
// that runs out of actions and a script that no dialog reaches are told on standard error.
#pragma once

#include <ostream>
#include <vector>

#include "hostsim/core/host.h"
#include "options.h"

namespace lobby {

class DialogScripts {
 public:
  // Hands each dialog of `host` its script as it opens; warnings go to `err`.
  DialogScripts(hostsim::Host& host, std::vector<std::vector<DialogAction>> scripts,
                std::ostream& err);

  // Told of every event: a "dialog" event ends a dialog.
  void Observe(const hostsim::Event& event);
  // Warns of the scripts that no dialog reached.
  void Finish();

 private:
  void Begin(std::size_t run);

  hostsim::Host& host_;
  std::vector<std::vector<DialogAction>> scripts_;
  std::ostream& err_;
  std::size_t opened_ = 0;
};

}  // namespace lobby
