"""What a run of the fault sweep may end with.

Every run, whatever failed: it ends in time, without a crash, a sanitizer report or an exception
reaching the lobby, and leaves no host object, memory block or GDI object behind. Its effects
are a part of the clean run's: a failure can keep the module from doing something, never make
it do something that the clean run did not (EVERY_RUN). Then the row of the call that failed
says what that failure must have kept from happening (TABLE); with --fail-from, the row of the
first call that failed.
"""

from collections import Counter

IN_PROGRESS = "该游戏已经在下载安装中！"


def of(events, name):
    return [event for event in events if event["event"] == name]


def launched(events):
    return [event["file"] for event in of(events, "launch")]


def starts(events):
    return of(events, "download")


def written(events):
    return [event["path"] for event in of(events, "file")]


def game_file_written(events):
    return any("Temp" in path for path in written(events))


# ---- what every run keeps -------------------------------------------------------------------

def only_clean_launches(run, clean):
    extra = Counter(launched(run.events)) - Counter(launched(clean.events))
    return f"launched what the clean run did not: {sorted(extra)}" if extra else None


def only_clean_pages(run, clean):
    # A page whose URL could not be read opens empty, as any game without a URL.
    pages = {event["url"] for event in of(clean.events, "navigate")} | {""}
    extra = [event["url"] for event in of(run.events, "navigate") if event["url"] not in pages]
    return f"opened pages that the clean run did not: {extra}" if extra else None


def only_clean_downloads(run, clean):
    # A failed read can make a game look not installed, or change how it downloads; its URLs
    # still come from its file.
    urls = {url for event in starts(clean.events) for url in event["urls"]} | run.game_urls
    directories = {event.get("directory") for event in starts(clean.events)}
    directories |= {event.get("pathbox") for event in of(run.events, "dialog")} | {None}
    for event in starts(run.events):
        if not set(event["urls"]) <= urls:
            return f"downloads from URLs that neither the clean run nor the game's file has: " \
                f"{event['urls']}"
        if event.get("directory") not in directories:
            return f"downloads into {event.get('directory')!r}, neither chosen nor offered"
    return None


def only_clean_files(run, clean):
    extra = set(written(run.events)) - set(written(clean.events))
    return f"wrote files that the clean run did not: {sorted(extra)}" if extra else None


def only_clean_deletions(run, clean):
    lost = run.removed - clean.removed
    return f"removed files that the clean run kept: {sorted(lost)}" if lost else None


def in_progress_only_after_a_start(run, clean):
    accepted = 0
    for event in run.events:
        if event["event"] == "download" and event["result"] == 1:
            accepted += 1
        if event["event"] == "message" and event["text"] == IN_PROGRESS and accepted == 0:
            return "says a download is in progress though no start was accepted"
    return None


def nothing_without_the_game_file(run, clean):
    if run.config_existed or game_file_written(run.events):
        return None
    pages = [event for event in of(run.events, "navigate") if event["url"]]
    done = launched(run.events) + starts(run.events) + pages
    return f"acted without the game's file: {done}" if done else None


EVERY_RUN = [only_clean_launches, only_clean_pages, only_clean_downloads, only_clean_files,
             only_clean_deletions, in_progress_only_after_a_start, nothing_without_the_game_file]


# ---- what each failure keeps from happening -------------------------------------------------

def calls(run, kind):
    return run.failable["order"].count(kind)


def open_wrote_nothing(run, clean):
    # Every other Open of the run gives a file.
    return (None if len(written(run.events)) < calls(run, "FileStore.Open")
            else "the failed Open still gave a file")


def write_wrote_nothing(run, clean):
    filled = [event for event in of(run.events, "file") if event["bytes"] > 0]
    if len(filled) >= calls(run, "FileStore.Write"):
        return "the failed Write still filled a file"
    return game_file_not_taken_for_written(run, clean)


def game_file_not_taken_for_written(run, clean):
    # A game file that the failed Write left empty is not the game's: once a page has been
    # opened without it, the next page that the clean run opened with a URL comes from the file
    # written again. Taken for written, it would give an empty page from then on.
    clean_pages = [event["url"] for event in of(clean.events, "navigate")]
    clean_sizes = {event["path"]: event["bytes"] for event in of(clean.events, "file")}
    emptied, used = None, None  # the file the Write left empty; then once a page went without it
    page = 0
    for event in run.events:
        if event["event"] == "file" and "Temp" in event["path"]:
            if event["bytes"] == 0 and clean_sizes.get(event["path"], 0) > 0:
                emptied, used = event["path"], None
            elif event["path"] in (emptied, used):
                emptied, used = None, None
        elif event["event"] == "navigate":
            wanted = page < len(clean_pages) and clean_pages[page]
            if used is not None and wanted and not event["url"]:
                return f"took {used}, which the failed Write left empty, for the game's file"
            if emptied is not None:
                emptied, used = None, emptied
            page += 1
    return None


def nothing_started(run, clean):
    if len(launched(run.events)) >= calls(run, "OS.shellOpen"):
        return "the failed shell open still started the game"
    if not of(run.events, "launchfailed") or run.status not in (7, 5, 4):
        return f"the failed shell open was not reported (exit status {run.status})"
    return None


def refused_start(run, clean):
    accepted = [event for event in starts(run.events) if event["result"] == 1]
    return (None if len(accepted) < len(starts(run.events))
            else "the refused start was reported as accepted")


def path_box_unchanged(run, clean):
    opened = {event["pathbox"] for event in of(run.events, "dialog")}
    for event in starts(run.events):
        if "directory" in event and event["directory"] not in opened:
            return f"the failed picker changed the path box to {event['directory']!r}"
    return None


def no_button_no_download(run, clean):
    after_a_failed_box = False
    for event in run.events:
        if event["event"] == "choice":
            after_a_failed_box = event["answer"] == 0
        if event["event"] == "download" and after_a_failed_box:
            return "a prompt that could not be shown still led to a download"
    return None


def every_line_logged(run, clean):
    # Handle 0 is a channel like any other: the client registers on it and writes its lines.
    lines, expected = len(of(run.events, "log")), len(of(clean.events, "log"))
    return None if lines == expected else \
        f"a log channel of handle 0 lost lines: {lines} written, the clean run {expected}"


def nothing_more(run, clean):
    return None


# kind of the failed call -> (what the failure must keep from happening, its check)
TABLE = {
    "FileStore.Open": ("nothing is written to that file", open_wrote_nothing),
    "FileStore.Write": ("that file receives nothing, and is not taken for written",
                        write_wrote_nothing),
    "OS.shellOpen": ("the game is not started, and that is reported", nothing_started),
    "DownloadService.StartDownload": ("refused, and nothing is marked in progress",
                                      refused_start),
    "DownloadService.StartDownloadInDirectory": ("refused, and nothing is marked in progress",
                                                 refused_start),
    "OS.browseForFolder": ("the path box is unchanged", path_box_unchanged),
    "OS.pathFromFolderItem": ("the path box is unchanged", path_box_unchanged),
    "MessageBox.ShowChoiceBox": ("no button was pressed: nothing is downloaded",
                                 no_button_no_download),
    "HostLog.OpenChannel": ("channel 0 is registered and written to: every line is logged",
                            every_line_logged),
}
OTHERWISE = ("no more than the clean run", nothing_more)


def problem(run):
    """What went wrong with the run itself, or None: (class, detail)."""
    sanitizer = ("AddressSanitizer", "LeakSanitizer", "runtime error:")
    if run.status is None:
        return "hang", "no end within the time limit"
    # The leak checker failing to start its own tracer ("Tracer caught signal 11") reports
    # nothing about the run: counted apart, the host's accounting still judges it.
    stderr, status = run.stderr, run.status
    if "LeakSanitizer has encountered a fatal error" in stderr and of(run.events, "exit"):
        stderr = "\n".join(line for line in stderr.splitlines() if not line.startswith("=="))
        status = 2 if "no download was started with key" in stderr else 0
    if any(word in stderr for word in sanitizer):
        lines = stderr.strip().splitlines()
        reports = [line for line in lines if any(word in line for word in sanitizer)]
        return "crash", " | ".join(reports[:3])
    if status == 1:
        return "exception", stderr.strip()[-300:]
    # 4: a download failed on every URL, as when a failed read left it only dead mirrors; 5: a
    # download could not be recorded; 7: a game could not be started.
    if status not in (0, 2, 3, 4, 5, 7) or not of(run.events, "exit"):
        return "crash", f"exit status {status}"
    # A command that names a download which the failure kept from starting ends the commands;
    # the run still releases the module and accounts for what it left.
    if status == 2 and "no download was started with key" not in stderr:
        return "refused", stderr.strip()[-300:]
    exit_event = of(run.events, "exit")[-1]
    # Nothing left behind, yet the host's accounting saw its contract broken: a write without
    # an open, a use after the give-back, a give-back to a factory that did not make the object.
    if status == 3 and not exit_event["objects"] and not exit_event["blocks"]:
        misuses = [line for line in stderr.splitlines() if line.startswith("lobby: ")]
        return "misuse", " | ".join(misuses[:3]) or stderr.strip()[-300:]
    if status == 3 or exit_event["objects"] or exit_event["blocks"]:
        return "leak", f"{exit_event['objects']} objects, {exit_event['blocks']} blocks; " + \
            " ".join(stderr.split())[-300:]
    if run.failable.get("left"):
        return "leak", "after the release: " + ", ".join(run.failable["left"])
    return None


class Report:
    CLASSES = ("crash", "hang", "leak", "misuse", "exception", "refused", "outcome")

    def __init__(self):
        self.runs = 0
        self.injected = 0
        self.scenarios = 0
        self.skipped = []
        self.by_kind = Counter()
        self.failures = []
        self.slowest = 0.0
        self.unchecked = 0  # runs whose leak checker could not run

    def add(self, scenario, clean, runs):
        if runs is None:
            self.skipped.append(scenario["test"])
            return
        self.scenarios += 1
        found = problem(clean)
        if found is not None:
            self.failures.append((found[0], scenario["test"], "the clean run", 0, "-", found[1]))
        for mode, n, kind, run in runs:
            self.runs += 1
            self.injected += run.failable["injected"]
            self.by_kind[kind] += 1
            self.slowest = max(self.slowest, run.seconds)
            self.unchecked += "LeakSanitizer has encountered a fatal error" in run.stderr
            found = problem(run)
            if found is None:
                must, check = TABLE.get(kind, OTHERWISE)
                reasons = [rule(run, clean) for rule in EVERY_RUN]
                if mode == "--fail":
                    reasons.append(check(run, clean))
                reasons = [reason for reason in reasons if reason]
                if reasons:
                    found = "outcome", "; ".join(reasons)
            if found is not None:
                self.failures.append((found[0], scenario["test"], mode, n, kind, found[1]))

    def ok(self):
        return self.scenarios > 0 and not self.failures

    def summary(self, seconds, jobs):
        counts = Counter(failure[0] for failure in self.failures)
        lines = [f"sweep: {self.scenarios} scenarios, {self.runs} runs, {self.injected} faults "
                 f"injected, in {seconds:.1f} s with {jobs} at a time (slowest run "
                 f"{self.slowest:.2f} s)"]
        lines.append("sweep: " + ", ".join(f"{counts[name]} {name}" for name in self.CLASSES))
        if self.unchecked:
            lines.append(f"sweep: {self.unchecked} runs where the sanitizer's leak checker could "
                         "not run (its tracer failed); the host's accounting checked them")
        for kind, count in sorted(self.by_kind.items()):
            must = TABLE.get(kind, OTHERWISE)[0]
            lines.append(f"  {count:5} runs failing {kind}: {must}")
        for name in self.skipped:
            lines.append(f"  not swept (its clean run did not end well): {name}")
        # Each kind of failure once, with its first example and how often it happened.
        groups = {}
        for failure in self.failures:
            groups.setdefault((failure[0], failure[2], failure[4]), []).append(failure)
        for (name, mode, kind), found in groups.items():
            first = found[0]
            lines.append(f"  {name}: {len(found)} runs with {mode} at {kind}, e.g. "
                         f"{first[1]} N={first[3]}: {first[5]}")
        return "\n".join(lines)
