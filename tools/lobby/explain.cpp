/*
 * Turns the records of one double-click into an explanation: what the module decided, why, and
 * what to change for another outcome. The Observe overloads store what the calls and events show,
 * and Finish then weighs the stored facts, so it has to come after the run's last record. The
 * helpers in between look for the earliest cause that fits and phrase it together with its fix.
 * They compare the answers the module got with the game file's own text, which shows slips that
 * the answers alone hide. The result can then be turned into an event for output.
 */
#include "explain.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "glossary.h"
#include "host/game_tree.h"
#include "hostsim/core/event_catalog.h"
#include "locator/game_config.h"
#include "locator/registry_lookup.h"
#include "os_reads.h"
#include "platform/decision_input.h"
#include "platform/platform.h"
#include "safe_file.h"
#include "spelling.h"
#include "support/utf.h"

namespace lobby {
namespace {

using hostsim::Event;
using hostsim::OsCall;

std::string Utf8(const char16_t* text) {
  return durvex::support::ToUtf8(text);
}

// The module's names, as the records show them.
const std::string kPublic = Utf8(durvex::locator::kConfigSection);
const std::string kRootKeyIndex = Utf8(durvex::locator::kRootKeyIndexKey);
const std::string kTopKey = Utf8(durvex::locator::kTopKeyKey);
const std::string kExeKey = Utf8(durvex::locator::kExeKeyKey);
const std::string kIfDown = Utf8(durvex::locator::kIfDownKey);
const std::string kDownUrl = Utf8(durvex::locator::kDownUrlKey);
const std::string kInstallRecord = Utf8(durvex::platform::kInstallRecordInput);
const std::string kInstallPath = Utf8(durvex::platform::kInstallPathInput);
const std::string kLaunchTarget = Utf8(durvex::platform::kLaunchTargetInput);

// A field of the right name but another type is passed over. An absent field and an empty text
// both come back as "", so callers cannot tell the two apart.
std::string Text(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) {
      if (const auto* text = std::get_if<std::string>(&value)) return *text;
    }
  }
  return {};
}

// Absence is kept apart from 0 here, because Finish reads a stored download result of 0 as a
// refused start and no result as no download at all.
std::optional<std::int64_t> Number(const Event& event, std::string_view key) {
  for (const auto& [name, value] : event.fields) {
    if (name == key) {
      if (const auto* number = std::get_if<std::int64_t>(&value)) return *number;
    }
  }
  return std::nullopt;
}

// An index past the end and an argument without a value both give an empty text, so the observers
// need no checks of their own.
std::string Argument(const OsCall& call, std::size_t index) {
  return index < call.arguments.size() ? call.arguments[index].value_or("") : std::string();
}

std::string Item(const ItemRef& item) {
  return std::to_string(item.id) + ":" + std::to_string(item.type);
}

// A numbered download key ("DownURL2"): its number, or none.
std::optional<int> DownUrlNumber(std::string_view name) {
  // The name has to be longer than the prefix, so a bare "DownURL" has no number and is not taken
  // for a list entry.
  if (name.size() <= kDownUrl.size() || !SameName(name.substr(0, kDownUrl.size()), kDownUrl))
    return std::nullopt;
  int number = 0;
  const auto* end = name.data() + name.size();
  // The digits must run to the end of the name, so "DownURL2x" is refused. "DownURL0" fails the
  // test for less than 1, and so does a number too large for an int, since from_chars then leaves
  // `number` at 0.
  if (std::from_chars(name.data() + kDownUrl.size(), end, number).ptr != end || number < 1)
    return std::nullopt;
  return number;
}

}  // namespace

// The names go into the "decision" field of the explain event. A value outside the enumeration
// would also come out as "nothing".
std::string_view DecisionName(Decision decision) {
  switch (decision) {
    case Decision::kLaunch:
      return "launch";
    case Decision::kDownload:
      return "download";
    case Decision::kDialog:
      return "dialog";
    case Decision::kPrompt:
      return "prompt";
    case Decision::kMessage:
      return "message";
    case Decision::kNothing:
      break;
  }
  return "nothing";
}

// `given` tells whether the registry file was named by the user. NotInstalled counts a missing
// file as a mistake only in that case.
Explainer::Explainer(ItemRef item, std::string registryFile, bool given) {
  explanation_.item = item;
  explanation_.registry.file = std::move(registryFile);
  explanation_.registry.given = given;
}

// The branches are tried in order and the first match takes the call. A call that matches none of
// them leaves the explanation as it was.
void Explainer::Observe(const OsCall& call) {
  Explanation& e = explanation_;
  if (const ProfileReadShape* read = FindProfileRead(call.operation)) {
    // A text read has its answer in the buffer the call wrote, a number read in its return value.
    // A read whose shape has no file argument is credited to the snapshot opened last, so the
    // calls have to arrive in the order they were made.
    KeyRead key{Argument(call, read->section), Argument(call, read->section + 1),
                read->text ? call.written.value_or("") : call.value, !read->text,
                read->file ? Argument(call, *read->file) : snapshotFile_};
    e.keys.push_back(std::move(key));
  } else if (call.operation == kOpenSnapshot) {
    snapshotFile_ = Argument(call, 0);
  } else if (call.decisionInput == kInstallRecord && call.operation == kReadRegistry) {
    // Each read of the install record overwrites the one before, so the explanation speaks of the
    // last one.
    e.registry.read = true;
    e.registry.root = Argument(call, 0);
    e.registry.key = Argument(call, 1);
    e.registry.valueName = Argument(call, 2);
    e.registry.found = call.value == "true";
    e.registry.answer = call.written.value_or("");
  } else if (call.decisionInput == kInstallPath) {
    e.installPath = Argument(call, 0);
    // installExists stays unset when the module did not look for the path at all. NotInstalled and
    // ToEvent treat that differently from a path that was looked for and not found.
    e.installExists = call.value == "true";
  } else if (call.decisionInput == kLaunchTarget) {
    e.launchTargetIsFile = call.value == "true";
  } else if (call.operation == "shellOpen") {
    // The call itself is what counts, not its result. Finish tests this flag before all the
    // others.
    launched_ = true;
  }
}

void Explainer::Observe(const Event& event) {
  using hostsim::kCallEvent, hostsim::kFileEvent, hostsim::kDownloadEvent, hostsim::kDialogEvent,
      hostsim::kChoiceEvent, hostsim::kMessageEvent;
  if (kCallEvent.Is(event)) {
    const std::string text = Text(event, kCallEvent["text"]);
    // The whole text of the lookup is kept, arguments and result, because NoGameItem later matches
    // both its beginning and its end.
    if (Text(event, kCallEvent["to"]) == "host" && text.starts_with("GameTree.FindItem(")) {
      explanation_.lookups.push_back(text);
    }
  } else if (kFileEvent.Is(event)) {
    // The first file written counts as the game's configuration file, and later files are only
    // listed. If configFile is still empty at the end, Nothing concludes that no game item was
    // found.
    if (explanation_.configFile.empty()) {
      explanation_.configFile = Text(event, kFileEvent["path"]);
      explanation_.configBytes = Number(event, kFileEvent["bytes"]).value_or(0);
    }
    explanation_.written.push_back(Text(event, kFileEvent["path"]));
  } else if (kDownloadEvent.Is(event)) {
    // The result is kept as an optional: having any value means that a download was asked for, and
    // 0 means that it was refused.
    downloadResult_ = Number(event, kDownloadEvent["result"]);
    downloadName_ = Text(event, kDownloadEvent["name"]);
  } else if (kDialogEvent.Is(event)) {
    dialogCode_ = Number(event, kDialogEvent["code"]);
  } else if (kChoiceEvent.Is(event)) {
    promptAnswer_ = Number(event, kChoiceEvent["answer"]);
    promptButtons_ = Text(event, kChoiceEvent["buttons"]);
  } else if (kMessageEvent.Is(event)) {
    message_ = Text(event, kMessageEvent["text"]);
  }
}

namespace {

// One cause of what the module did, with what to change for it. A game that is simply not
// installed yet has a cause but no mistake: its fix is only given where it started nothing.
struct Cause {
  // NotInstalled gives a clause without a full stop, which its callers put in brackets. Nothing
  // and its helpers NotStarted and NoGameItem give whole sentences.
  std::string why;
  // Empty when there is nothing to advise.
  std::string fix;
  // When false, Finish drops the fix, and Nothing puts its advice about IfDown or the download
  // URLs in its place.
  bool mistake = true;
};

// What the explanation reads beside the records: the game file's outline.
struct Facts {
  // Both are references, so a Facts must not outlive the explanation and the context it was
  // gathered from.
  const Explanation& e;
  const ExplainContext& context;
  // Unset when the context holds no content of the configuration file. The checks of the file's
  // text then find nothing to report.
  std::optional<GameFileOutline> outline;
  bool unmarkedUtf16 = false;

  // Null both without an outline and without the section. GameFileCause tests the outline first to
  // tell the two apart.
  const GameFileSection* Public() const { return outline ? outline->Find(kPublic) : nullptr; }
  // The text of `key` in [Public] as the file holds it, or none.
  std::optional<std::string> Raw(std::string_view key) const {
    const GameFileSection* section = Public();
    const GameFileKey* found = section != nullptr ? FindKey(*section, key) : nullptr;
    return found != nullptr ? found->value : std::nullopt;
  }
  // The answer of the first read of `key` from the game's configuration file, or none.
  const KeyRead* Read(std::string_view key) const {
    // Reads from other files are skipped, so a key of the same name elsewhere cannot answer for
    // the game file. Null means that the run did not read the key, which differs from a read that
    // gave an empty value.
    for (const KeyRead& read : e.keys) {
      if (read.file == e.configFile && SameName(read.name, key)) return &read;
    }
    return nullptr;
  }
  const std::string& file() const { return context.gameFile; }
};

Facts Gather(const Explanation& e, const ExplainContext& context) {
  Facts facts{e, context, std::nullopt, false};
  if (context.configContent) {
    facts.outline = OutlineGameFile(*context.configContent);
    facts.unmarkedUtf16 = LooksLikeUnmarkedUtf16(*context.configContent);
  }
  return facts;
}

// The game file as a whole: the first thing the module meets.
std::optional<Cause> GameFileCause(const Facts& f) {
  if (!f.outline) return std::nullopt;
  // This has to come before the section test: none of the keys are found in such a file, and
  // advice to add or rename a section would miss the real cause.
  if (f.unmarkedUtf16) {
    return Cause{"the game file " + f.file() +
                     " looks like UTF-16 without a byte-order mark, which the module reads as "
                     "UTF-8: it found none of its keys",
                 "save " + f.file() + " with a byte-order mark, or as UTF-8"};
  }
  if (f.Public() != nullptr) return std::nullopt;
  std::vector<std::string> names;
  // Sections without a header line are left out, as they have no name to show or to rename.
  for (const GameFileSection& section : f.outline->sections) {
    if (section.header) names.push_back("[" + section.name + "]");
  }
  std::string why = "the game file " + f.file() + " has no [" + kPublic + "] section";
  for (std::size_t i = 0; i < names.size(); ++i)
    why += (i == 0 ? ", only " : ", ") + names[i];
  why += ", so every key reads as its default";
  // The rename is suggested for the first named section, even when there are several. With [Game]
  // and [Extra] the reason lists both and the fix says to rename [Game].
  return Cause{why, names.empty() ? "put the keys under a [" + kPublic + "] line"
                                  : "rename " + names.front() + " to [" + kPublic + "]"};
}

// A registry root named at the start of a key path: "HKEY_CURRENT_USER\Software\Pine".
std::optional<std::pair<int, std::string>> LeadingRoot(std::string_view key) {
  // The lowest index whose root name matches is returned, with the rest of the path after the
  // backslash.
  for (int index = 0; index <= 4; ++index) {
    const std::string root =
        Utf8(durvex::platform::RegistryRootName(durvex::locator::RootKeyFromIndex(index)));
    // The size test guards the access to key[root.size()], and the backslash makes sure that the
    // whole first part is the root's name. "HKEY_CURRENT_USER\Software\Pine" leaves
    // "Software\Pine", while "HKEY_CURRENT_USERS\Pine" does not match that root.
    if (key.size() > root.size() && key[root.size()] == '\\' &&
        SameName(key.substr(0, root.size()), root)) {
      return std::pair{index, std::string(key.substr(root.size() + 1))};
    }
  }
  return std::nullopt;
}

// The keys that name the install record, in the order the module reads them.
std::optional<Cause> RecordKeyCause(const Facts& f) {
  // A key that was not read and one that was read as empty count alike here.
  const KeyRead* topKey = f.Read(kTopKey);
  if (topKey == nullptr || topKey->value.empty()) {
    return Cause{
        kTopKey + " is empty or missing in " + f.file(),
        "set " + kTopKey + " to the registry key that the installer writes (Software\\NAME)"};
  }
  if (const auto root = LeadingRoot(topKey->value)) {
    std::string fix = kTopKey + "=" + root->second;
    const KeyRead* index = f.Read(kRootKeyIndex);
    // An index that was not read counts as 0.
    const std::string current = index != nullptr ? index->value : "0";
    // The roots are compared, not the index numbers, so the fix mentions the index only where the
    // present one chooses a different root from the one written in the path.
    if (durvex::locator::RootKeyFromIndex(std::atoi(current.c_str())) !=
        durvex::locator::RootKeyFromIndex(root->first)) {
      fix += " and " + kRootKeyIndex + "=" + std::to_string(root->first);
    }
    return Cause{kTopKey + " " + topKey->value + " names its root: the module puts the root that " +
                     kRootKeyIndex + " chooses before it, and looked under " + f.e.registry.root +
                     "\\" + topKey->value,
                 fix + " (" + kRootKeyIndex + " chooses the root)"};
  }
  const KeyRead* exeKey = f.Read(kExeKey);
  if (exeKey == nullptr || exeKey->value.empty()) {
    return Cause{
        kExeKey + " is empty or missing in " + f.file() +
            ", so the module read the key's default value",
        "set " + kExeKey + " to the name of the registry value that holds the program's path"};
  }
  return std::nullopt;
}

// The UTF-16 units of a UTF-8 text: one per lead byte, two for a four-byte sequence.
std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of the form 10xxxxxx continue a sequence and count nothing. "é" is two bytes and gives
    // 1 unit, while a sequence that begins with 0xF0 or above is a surrogate pair in UTF-16 and
    // gives 2.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::string Registry(const RegistryLookup& r) {
  return r.root + "\\" + r.key;
}

// The install record under another root than the one read.
std::optional<Cause> OtherRootCause(const Facts& f) {
  const RegistryLookup& r = f.e.registry;
  // The registry can only be asked about other roots when the context brings a function for it.
  if (!f.context.registryHolds) return std::nullopt;
  const KeyRead* index = f.Read(kRootKeyIndex);
  const std::string current = index != nullptr ? index->value : "0";
  for (int other = 1; other <= 4; ++other) {
    const std::string root =
        Utf8(durvex::platform::RegistryRootName(durvex::locator::RootKeyFromIndex(other)));
    // The root already read is skipped by name, before the registry is asked. The first other root
    // that holds the same key and value name is reported, and the search ends there.
    if (SameName(root, r.root) || !f.context.registryHolds(root, r.key, r.valueName)) continue;
    return Cause{"the registry has no value \"" + r.valueName + "\" under " + Registry(r) +
                     ", but has one under " + root + "\\" + r.key + ": " + kRootKeyIndex + " is " +
                     current + ", which names " + r.root,
                 "set " + kRootKeyIndex + "=" + std::to_string(other) + " (" + root + ")"};
  }
  return std::nullopt;
}

// The part of a missing path that exists: "…/Games exists, but holds no Pinee".
std::string ExistingPart(const std::string& path) {
  std::filesystem::path missing = NativePath(path);
  std::error_code error;
  // `missing` stays one step below `folder` while both climb. For "/Games/Pinee/bin/pine.exe" with
  // only "/Games" present, the loop passes "/Games/Pinee/bin" and "/Games/Pinee", then reports
  // that "/Games" holds no "Pinee". It ends at an empty parent or at a root, which is its own
  // parent.
  for (std::filesystem::path folder = missing.parent_path(); !folder.empty() && folder != missing;
       missing = folder, folder = folder.parent_path()) {
    // The error code keeps a path that cannot be examined from throwing; it counts as no
    // directory, and the climb goes on.
    if (std::filesystem::is_directory(folder, error)) {
      return Shown(folder) + " exists, but holds no " + Shown(missing.filename());
    }
  }
  return {};
}

// Why the game counts as not installed, from what the run read, in the order the module met it.
Cause NotInstalled(const Facts& f) {
  const Explanation& e = f.e;
  const RegistryLookup& r = e.registry;
  // The order of the tests matters: a file that cannot be read as meant would make each later
  // finding a mere consequence of it.
  if (auto cause = GameFileCause(f)) return *cause;
  if (!r.read) {
    // TopKey and ExeKey are read into 259 units: one that fills them (258 units or more) may
    // have been cut, and then names no registry key.
    constexpr std::size_t kFilled = durvex::locator::kRegistryNameCapacity - 1;
    for (const KeyRead& key : e.keys) {
      const bool name = SameName(key.name, kTopKey) || SameName(key.name, kExeKey);
      // The limit is in UTF-16 units but the value is held as UTF-8, so its bytes cannot be
      // counted directly: 200 letters of two bytes each are 200 units, not 400.
      if (name && key.file == e.configFile && Utf16Units(key.value) >= kFilled) {
        return {key.name + " is too long for the registry lookup (" + std::to_string(kFilled) +
                    " units or more, where " + std::to_string(kFilled - 1) +
                    " fit): it may have been cut, so it names no registry key",
                "shorten " + key.name + " to " + std::to_string(kFilled - 1) + " units or fewer"};
      }
    }
    return {"no install path was read from the registry", "", false};
  }
  if (!r.found) {
    // Wrong keys in the game file are looked for first, then the same record under another root.
    // Only when neither explains the miss is the registry itself named as the cause.
    if (auto cause = RecordKeyCause(f)) return *cause;
    if (auto cause = OtherRootCause(f)) return *cause;
    std::string why = "the registry has no value \"" + r.valueName + "\" under " + Registry(r);
    std::error_code error;
    // An error while looking also gives false, so a registry file that cannot be examined is
    // reported as missing.
    if (!r.file.empty() && !std::filesystem::exists(NativePath(r.file), error)) {
      why += ": the registry file " + r.file + " is missing";
      // A host without its default file has no game installed yet: a mistake only when named.
      return {why, "make " + r.file + " with the install record, or give --registry FILE", r.given};
    }
    return {why,
            "record the program's path as \"" + r.valueName + "\" under " + Registry(r) +
                ", or correct " + kTopKey + " and " + kExeKey,
            false};
  }
  if (r.answer.empty()) {
    return {"the registry value \"" + r.valueName + "\" under " + Registry(r) + " is empty",
            "record the program's path in that value"};
  }
  // The value was found and is not empty, yet no check of the path was recorded: the text did not
  // lead to a path that the module could look for.
  if (!e.installExists) {
    return {"its install path " + r.answer +
                " names no file here (a drive-letter, drive-relative, stream or network path, "
                "one that does not resolve whole, or a value holding a quote or a '%'), so the "
                "module did not look for it",
            "record a fully qualified path, or one relative to the host directory"};
  }
  // The optional holds a value here, since the unset case has returned above.
  if (!*e.installExists) {
    std::string why = "its install path " + e.installPath +
                      " does not exist: the folder that the registry names was moved or removed";
    if (const std::string part = ExistingPart(e.installPath); !part.empty()) {
      why += "; " + part;
    }
    return {why, "correct the registry value to where the program is, or install the game again"};
  }
  // Finish asks for the cause before it has settled the decision, so an installed game needs an
  // answer too.
  return {"it is installed", "", false};
}

// IfDown as the module read it, with the file's text where the two differ.
std::string IfDown(const Facts& f) {
  // The result is both shown and compared: Nothing takes exactly "1" as permission to download,
  // and each other text, "not read" included, as none.
  const KeyRead* read = f.Read(kIfDown);
  if (read == nullptr) return "not read";
  const auto raw = f.Raw(kIfDown);
  // The file's text is added when it has no digit and was read as 0. IfDown=yes gives "yes, which
  // the module reads as 0", while IfDown=0 gives plain "0".
  if (raw && !raw->empty() && read->value == "0" &&
      raw->find_first_of("0123456789") == std::string::npos) {
    return *raw + ", which the module reads as 0";
  }
  return read->value;
}

// The button that answered the prompt, by its label.
std::string Button(const std::string& buttons, std::int64_t answer) {
  std::vector<std::string> labels;
  for (std::size_t begin = 0;;) {
    const std::size_t comma = buttons.find(',', begin);
    // Without a further comma the length is npos less `begin`, which substr cuts at the end of the
    // text, so the last label is taken whole.
    labels.push_back(buttons.substr(begin, comma - begin));
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  // Answers count from 1. With the buttons "Yes,No" the answer 2 names "No", and 0 or 3 is
  // reported as none of the buttons.
  if (answer < 1 || answer > static_cast<std::int64_t>(labels.size())) {
    return std::to_string(answer) + ", which is none of its buttons";
  }
  return "with \"" + Glossed(labels[static_cast<std::size_t>(answer - 1)]) + "\"";
}

// Why an installed game's entry started nothing.
Cause NotStarted(const Explanation& e) {
  std::error_code error;
  // The disk is asked now, not the records, as they only tell that the target was no file. An
  // error counts as no directory and leads to the other wording.
  const bool directory = std::filesystem::is_directory(NativePath(e.installPath), error);
  return {"The install path " + e.installPath + " exists but " +
              (directory ? "names a directory, not a program"
                         : "is not a program file (a link, a device or a FIFO)") +
              ", so the launcher started nothing.",
          "record the program file itself in the registry value"};
}

// The lookup that found nothing: the game item, or its marker.
Cause NoGameItem(const Explanation& e) {
  using durvex::host::kGameMarkerItem;
  const std::string marker = "GameTree.FindItem(" + std::to_string(e.item.id) + ", " +
                             std::to_string(kGameMarkerItem) + ")";
  // Only the last lookup is examined, where the search stopped. The closing bracket in `marker`
  // keeps a longer type number from matching, and the arrow in "-> 0" keeps a result such as 10
  // from passing for 0.
  if (!e.lookups.empty() && e.lookups.back().starts_with(marker) &&
      e.lookups.back().ends_with("-> 0")) {
    return {"The game tree has no marker item (type " + std::to_string(kGameMarkerItem) +
                ") under id " + std::to_string(e.item.id) +
                ": the module takes a game only with its marker, so it wrote no configuration "
                "file and read nothing (" +
                e.lookups.back() + ").",
            "add {\"id\": " + std::to_string(e.item.id) +
                ", \"type\": " + std::to_string(kGameMarkerItem) + "} to the game tree"};
  }
  const std::string found = e.lookups.empty() ? "looked up no game item" : "found no game item";
  std::string sentence = "The module " + found + " for " + Item(e.item) +
                         ", so it wrote no configuration file and read nothing";
  if (!e.lookups.empty()) sentence += " (" + e.lookups.back() + ")";
  return {sentence + ".", "add the game item (type " + std::to_string(durvex::host::kGameItem) +
                              ") with id " + std::to_string(e.item.id) + " to the game tree"};
}

// The first numbered download key that the run read and found empty, where the list of URLs
// ended, when the file has a later one: the gap that ends the list.
std::optional<std::string> UrlGap(const Facts& f) {
  const GameFileSection* pub = f.Public();
  if (pub == nullptr) return std::nullopt;
  // With DownURL1 and DownURL3 in the file, the run reads the first, finds DownURL2 empty and
  // stops. Since 3 is greater than 2, "DownURL2" is returned as the gap.
  for (const KeyRead& read : f.e.keys) {
    if (read.file != f.e.configFile || read.number || !read.value.empty()) continue;
    const auto gap = DownUrlNumber(read.name);
    if (!gap) continue;
    for (const GameFileKey& key : pub->keys) {
      const auto later = DownUrlNumber(key.name);
      if (later && *later > *gap) return read.name;
    }
    // The first empty number decides. With no later number in the file, it is simply the end of
    // the list and not a gap.
    return std::nullopt;
  }
  return std::nullopt;
}

std::string GapFix() {
  return "number the download keys from " + kDownUrl + "1 without a gap";
}

// The sentence for a run that started nothing.
Cause Nothing(const Facts& f) {
  const Explanation& e = f.e;
  // The tests follow the module's own path: the item, then the install path, then the permission
  // to download, then the URLs. Each sentence may take for granted that the earlier steps went
  // well.
  if (e.configFile.empty()) return NoGameItem(e);
  if (e.installExists.value_or(false)) {
    // Comparing the optional with false is true only for a recorded false. When no launch target
    // was checked, it is unset and both tests fail.
    if (e.launchTargetIsFile == false) return NotStarted(e);
    // This asks whether a value is present. A recorded false has already returned, so the target
    // is known to be a file here.
    if (e.launchTargetIsFile) {
      return {"The game is installed (" + e.installPath +
                  " is a program), but the launcher started nothing: see its log lines.",
              ""};
    }
    return {"The game is installed (" + e.installPath +
                " exists), and a double-click on the game item itself (type " +
                std::to_string(durvex::host::kGameItem) + ") starts nothing: its entries of type " +
                std::to_string(durvex::host::kGameEntryItemA) + " or " +
                std::to_string(durvex::host::kGameEntryItemB) + " start it.",
            ""};
  }
  const Cause notInstalled = NotInstalled(f);
  const std::string ifDown = IfDown(f);
  if (ifDown != "1") {
    // IfDown written as a word is a mistake of its own, whether or not the game is installed.
    const KeyRead* read = f.Read(kIfDown);
    // IfDown returns something other than the value read only for a text without digits, so a
    // difference means that the key was written as a word.
    const bool word = read != nullptr && ifDown != read->value;
    // A mistake in the install record comes first, since mending it lets the game start without
    // any download. A word in IfDown comes next, and the general advice last.
    std::string fix = notInstalled.mistake ? notInstalled.fix
                      : word               ? kIfDown + "=1"
                                           : "set " + kIfDown + "=1 and give " + kDownUrl +
                                   " to offer a download, or install the game";
    return {"The game is not installed (" + notInstalled.why + ") and " + kIfDown + " is " +
                ifDown + ", not 1, so it may not be downloaded.",
            fix};
  }
  std::string sentence = "The game is not installed (" + notInstalled.why + ") and " + kIfDown +
                         " is 1, but the module found no download URLs under the game's " + kTopKey;
  std::string fix = "give " + kDownUrl + "=URL";
  // A gap explains an empty list better than a missing URL does, so it replaces the fix as well as
  // extending the sentence.
  if (const auto gap = UrlGap(f)) {
    sentence += ": the list ends at " + *gap + ", the first number missing";
    fix = GapFix();
  }
  return {sentence + ".", notInstalled.mistake ? notInstalled.fix : fix};
}

}  // namespace

Explanation Explainer::Finish(const ExplainContext& context) {
  Explanation& e = explanation_;
  const Facts facts = Gather(e, context);
  e.installed = e.installExists.value_or(false);
  Cause notInstalled = NotInstalled(facts);
  // A download, a dialog or a prompt is normal for a game that is not installed yet, so advice
  // stays only where there is a mistake. Nothing calls NotInstalled again for itself and is not
  // affected by this.
  if (!notInstalled.mistake) notInstalled.fix.clear();
  const std::string notInstalledText = "The game is not installed (" + notInstalled.why + ")";
  Cause cause;
  // The furthest step is tested first. A run may show a prompt, then a dialog, and then start a
  // download; testing the prompt first would report that run as ended by the prompt.
  if (launched_) {
    e.decision = Decision::kLaunch;
    cause.why = "The install path " + e.installPath + " exists and " + Item(e.item) +
                " is an entry of the game, so the module starts the game with the entry's "
                "configuration data (the dry run pretended the shell open: nothing was started).";
  } else if (downloadResult_) {
    e.decision = Decision::kDownload;
    cause = {notInstalledText + " and " + kIfDown +
                 " is 1, so the module asked the download service for " + downloadName_,
             notInstalled.fix};
    // The prompt and the dialog are told as steps on the way here, as the download was asked for
    // after them.
    if (promptAnswer_) {
      cause.why += " after the earlier-download prompt was answered " +
                   Button(promptButtons_, *promptAnswer_);
    }
    if (dialogCode_) cause.why += ", into the directory that the dialog gave";
    cause.why += *downloadResult_ != 0 ? " (the dry run fetched nothing)."
                                       : ", and the service refused the start.";
  } else if (dialogCode_) {
    e.decision = Decision::kDialog;
    cause = {notInstalledText + " and " + kIfDown +
                 " is 1; IsMosk asks for a directory, and the dialog ended with code " +
                 std::to_string(*dialogCode_) + ", so no download started.",
             notInstalled.fix};
  } else if (promptAnswer_) {
    e.decision = Decision::kPrompt;
    cause = {notInstalledText + " and " + kIfDown +
                 " is 1; an earlier download exists, and the prompt was answered " +
                 Button(promptButtons_, *promptAnswer_) + ", so no download started.",
             notInstalled.fix};
  } else if (!message_.empty()) {
    e.decision = Decision::kMessage;
    cause = {notInstalledText + " and " + kIfDown + " is 1, but the module showed \"" +
                 Glossed(message_) + "\" and started no download",
             notInstalled.fix};
    if (const auto gap = UrlGap(facts)) {
      cause.why += ": the download URLs end at " + *gap + ", the first number missing";
      // A mistake in the install record keeps its own fix. The gap is still told in the reason.
      if (cause.fix.empty()) cause.fix = GapFix();
    }
    cause.why += ".";
  } else {
    e.decision = Decision::kNothing;
    cause = Nothing(facts);
  }
  e.reason = std::move(cause.why);
  e.fix = std::move(cause.fix);
  // The warnings need both the file's content and its path, as the path picks out the reads that
  // belong to this file.
  if (context.configContent && !e.configFile.empty()) {
    for (std::string& warning :
         GameFileWarnings(*context.configContent, e.keys, e.configFile, context.gameFile))
      e.warnings.push_back(std::move(warning));
  }
  // The result is a copy and the member keeps its state, so a second call would add the same
  // warnings again.
  return e;
}

namespace {

// A key of [Public] that the module never read: a numbered download key after the gap that
// ended the list, or a slip for a key it did read.
std::optional<std::string> UnreadKeyWarning(const std::string& name,
                                            const std::vector<const KeyRead*>& read,
                                            const std::string& file) {
  // A numbered key is judged by the gap alone and is not tried as a slip. With DownURL2 read as
  // empty, DownURL4 is reported as lying behind it.
  if (const auto number = DownUrlNumber(name)) {
    for (const KeyRead* key : read) {
      const auto gap = DownUrlNumber(key->name);
      if (gap && *gap < *number && key->value.empty()) {
        return file + ": the module never reads the key " + name + ": the download URLs end at " +
               key->name + ", the first number missing";
      }
    }
    return std::nullopt;
  }
  // The first key read that resembles the name is suggested. A key that resembles none is passed
  // over in silence, as it may be meant for something else.
  for (const KeyRead* key : read) {
    if (LooksLikeSlip(name, key->name)) {
      return file + ": the module never reads the key " + name + "; did you mean " + key->name +
             "?";
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> GameFileWarnings(const std::string& content,
                                          const std::vector<KeyRead>& keys,
                                          const std::string& configFile,
                                          const std::string& gameFile) {
  std::vector<std::string> warnings;
  if (LooksLikeUnmarkedUtf16(content)) {
    warnings.push_back(gameFile +
                       ": the bytes look like UTF-16 without a byte-order mark; the module reads "
                       "such a file as UTF-8 and finds none of its keys (save it with a BOM)");
    // Further warnings would repeat this one cause for each key, so the list ends here.
    return warnings;
  }
  std::vector<const KeyRead*> read;
  for (const KeyRead& key : keys) {
    // Reads of other files and other sections are dropped, as they say nothing about the keys of
    // this section.
    if (key.file == configFile && SameName(key.section, kPublic)) read.push_back(&key);
  }
  // If the run read nothing from the section, there is nothing to hold the file against, and each
  // of its keys would wrongly look like one the module ignores.
  if (read.empty()) return warnings;
  const GameFileOutline outline = OutlineGameFile(content);
  const GameFileSection* pub = outline.Find(kPublic);
  if (pub == nullptr) {
    warnings.push_back(gameFile + ": no [" + kPublic + "] section: every key reads as its default");
    return warnings;
  }
  for (const GameFileKey& entry : pub->keys) {
    auto same = [&entry](const KeyRead* key) { return SameName(key->name, entry.name); };
    const auto first = std::find_if(read.begin(), read.end(), same);
    // Names are matched without regard to how often the key was read, so one read is enough to
    // clear an entry from this warning.
    if (first == read.end()) {
      if (auto warning = UnreadKeyWarning(entry.name, read, gameFile)) {
        warnings.push_back(std::move(*warning));
      }
      continue;
    }
    // An integer key written as a word: the module reads a text without digits as 0.
    if ((*first)->number && (*first)->value == "0" && entry.value && !entry.value->empty() &&
        entry.value->find_first_of("0123456789") == std::string::npos &&
        FindKey(*pub, entry.name) == &entry) {
      // IfDown=yes gets here, while IfDown=0 does not, because its text has a digit. When a name
      // is repeated, only the entry that FindKey picks is judged.
      warnings.push_back(gameFile + ": " + entry.name + "=" + *entry.value +
                         " is not a number: the module reads it as 0");
    }
  }
  // This pass goes through the reads and not through the file's entries, so a key that is wholly
  // absent from the file is noticed too.
  for (const KeyRead* key : read) {
    if ((SameName(key->name, kTopKey) || SameName(key->name, kExeKey)) && key->value.empty()) {
      warnings.push_back(gameFile + ": " + key->name + " is empty or missing");
    }
    if (SameName(key->name, kTopKey)) {
      // With TopKey=HKEY_CURRENT_USER\Software\Pine the warning proposes TopKey=Software\Pine.
      if (const auto root = LeadingRoot(key->value)) {
        warnings.push_back(gameFile + ": " + kTopKey + "=" + key->value +
                           " names its root; the module puts the root before it (write " + kTopKey +
                           "=" + root->second + ")");
      }
    }
  }
  return warnings;
}

namespace {

hostsim::EventObject KeyObject(const KeyRead& key, const std::string& configFile) {
  using hostsim::kExplainKeyObject;
  hostsim::EventObject object{{std::string(kExplainKeyObject["section"]), key.section},
                              {std::string(kExplainKeyObject["name"]), key.name}};
  std::int64_t number = 0;
  const char* end = key.value.data() + key.value.size();
  // A number key goes out as an integer when its text parses to the end, so "12" becomes 12 and
  // "12x" stays a text.
  if (key.number && std::from_chars(key.value.data(), end, number).ptr == end) {
    object.emplace_back(kExplainKeyObject["value"], number);
  } else {
    object.emplace_back(kExplainKeyObject["value"], key.value);
  }
  // The file is named only when it differs from the configuration file, so a reader may take an
  // absent field to mean the game's own file.
  if (key.file != configFile) object.emplace_back(kExplainKeyObject["file"], key.file);
  return object;
}

hostsim::EventObject RegistryObject(const RegistryLookup& r) {
  using hostsim::kExplainRegistryObject;
  return {{std::string(kExplainRegistryObject["root"]), r.root},
          {std::string(kExplainRegistryObject["key"]), r.key},
          {std::string(kExplainRegistryObject["value_name"]), r.valueName},
          {std::string(kExplainRegistryObject["found"]), r.found},
          {std::string(kExplainRegistryObject["answer"]), r.answer},
          {std::string(kExplainRegistryObject["file"]), r.file},
          {std::string(kExplainRegistryObject["file_given"]), r.given}};
}

}  // namespace

Event ToEvent(const Explanation& e) {
  using hostsim::kExplainEvent;
  std::vector<hostsim::EventObject> keys;
  for (const KeyRead& key : e.keys)
    keys.push_back(KeyObject(key, e.configFile));
  Event event = kExplainEvent.New();
  event.With(kExplainEvent["item"], Item(e.item))
      .With(kExplainEvent["config_file"], e.configFile)
      .With(kExplainEvent["config_bytes"], e.configBytes)
      .With(kExplainEvent["written"], e.written)
      .With(kExplainEvent["keys"], keys);
  // The registry object is left out when no install record was read, so that its empty fields are
  // not taken for an answer.
  if (e.registry.read) event.With(kExplainEvent["registry"], RegistryObject(e.registry));
  event.With(kExplainEvent["install_path"], e.installPath);
  // Left out when the path was not looked for, which a reader must be able to tell from false. The
  // install path itself is written in either case and may be empty.
  if (e.installExists) event.With(kExplainEvent["install_exists"], *e.installExists);
  event.With(kExplainEvent["lookups"], e.lookups)
      .With(kExplainEvent["warnings"], e.warnings)
      .With(kExplainEvent["decision"], std::string(DecisionName(e.decision)))
      .With(kExplainEvent["reason"], e.reason)
      .With(kExplainEvent["fix"], e.fix);
  return event;
}

}  // namespace lobby
