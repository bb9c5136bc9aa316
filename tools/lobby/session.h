// One lobby run: the host played around one manager, the commands run in order, and what the
// module left behind reported at the end.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "options.h"

namespace lobby {

inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitLeftBehind = 3;
inline constexpr int kExitDownloadFailed = 4;  // a started download failed on every URL
inline constexpr int kExitNotRecorded = 5;     // a download could not be recorded in mosk.ini
inline constexpr int kExitOutOfMemory = 6;     // the lobby ran out of memory
inline constexpr int kExitLaunchFailed = 7;    // a game that the module started did not start
inline constexpr int kExitDoctorFound = 8;     // doctor: a game is not what its file says
inline constexpr int kExitInterrupted = 130;   // Ctrl-C during a fetch, as a shell reports it

// An input error: said on `err` with the "lobby:" prefix and, with `json`, as an "error" event
// followed by the last "exit" line on `out`. Returns kExitUsage.
int ReportInputError(const std::string& message, bool json, std::ostream& out, std::ostream& err);
// A failure that ends the run, reported as an input error is, with `status`. Returns `status`.
int ReportFailure(const std::string& message, int status, bool json, std::ostream& out,
                  std::ostream& err);

// Runs `options` with `hostDirectory` as the host's directory; events go to `out`, errors to
// `err`. Returns the exit status.
int RunSession(const Options& options, const std::filesystem::path& hostDirectory,
               std::ostream& out, std::ostream& err);

// --version: the lobby's version, and the version of the module in `hostDirectory` with the
// interface version its components answer. Returns the exit status.
int PrintVersions(const std::filesystem::path& hostDirectory, std::ostream& out, std::ostream& err);

}  // namespace lobby
