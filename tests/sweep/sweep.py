#!/usr/bin/env python3
"""The fault sweep: every end-to-end lobby scenario, run again with each failable call failed in
turn, once (--fail N) and from then on (--fail-from N), for N from 1 to the number of failable
calls that the scenario makes.

The scenarios are the lobby runs of tests/lobby/lobby_e2e.py, captured as each run finds its
scratch tree (the e2e suite runs first with DURVEX_SWEEP_CAPTURE set). Each sweep run gets a
fresh copy of that tree, in which the paths of the capture are rewritten to the copy's own.
Every run must end within its time limit, without a crash, a sanitizer report or an exception
reaching the lobby, with no host object, memory block or GDI object left behind, and with an
outcome that outcomes.py allows for the call that failed.

Environment: as for lobby_e2e.py (DURVEX_INSTALLED_HOST, DURVEX_LOBBY_RUNNER, DURVEX_LOBBY_NAME).
"""

import argparse
import json
import multiprocessing
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "lobby"))

import lobby_e2e  # noqa: E402  (the scenarios' own helpers: the runner, paths as Wine sees them)
import outcomes  # noqa: E402

INSTALLED = lobby_e2e.INSTALLED
LOBBY = lobby_e2e.LOBBY
WINE = lobby_e2e.WINE


def runner_of_own(name):
    """The lobby's runner; under Wine in a prefix of its own beside the suite's, named after
    `name` (wine-run.sh makes it a copy of DURVEX_WINEPREFIX_TEMPLATE): whoever writes the
    install record there meets no one else's."""
    runner = list(lobby_e2e.RUNNER)
    if WINE:
        runner[1] = f"{runner[1]}-{name}"
    return runner


def all_groups():
    """The end-to-end test groups: the test classes of lobby_e2e.py."""
    loader = unittest.TestLoader()
    return [name for name, value in vars(lobby_e2e).items()
            if isinstance(value, type) and issubclass(value, unittest.TestCase)
            and value.__module__ == lobby_e2e.__name__ and loader.getTestCaseNames(value)]


def capture(into, groups):
    """Runs the end-to-end tests (those of `groups`, or all) with capture on, a process for each
    group, all at once; returns the scenarios that they ran."""
    into.mkdir(parents=True)
    started = []
    for group in groups or all_groups():
        environment = dict(os.environ, DURVEX_SWEEP_CAPTURE=str(into))
        if WINE:
            environment["DURVEX_LOBBY_RUNNER"] = shlex.join(runner_of_own(f"capture-{group}"))
        errors = tempfile.TemporaryFile()
        command = [sys.executable, str(HERE.parent / "lobby" / "lobby_e2e.py"), group]
        started.append((subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                         stderr=errors), errors))
    failed = []
    for process, errors in started:
        try:
            status = process.wait(timeout=900)
        except subprocess.TimeoutExpired:
            process.kill()
            status = process.wait()
        errors.seek(0)
        if status != 0:
            failed.append(errors.read().decode("utf-8", "replace"))
        errors.close()
    if failed:
        sys.exit("sweep: the end-to-end scenarios failed on their own:\n" + "\n".join(failed))
    return [json.loads((folder / "scenario.json").read_text()) | {"folder": str(folder)}
            for folder in sorted(into.iterdir())]


def path_forms(path):
    """The spellings of a scratch path in files and arguments: as this system writes it and,
    under Wine, on drive Z: with backslashes, escaped for a .reg file, and with slashes in a URL."""
    text = str(path)
    forms = [text]
    if WINE:
        wine = "Z:" + text.replace("/", "\\")
        forms += [wine.replace("\\", "\\\\"), wine, "Z:" + text]
    return forms


def rewrite(text, old, new):
    for before, after in zip(path_forms(old), path_forms(new)):
        text = text.replace(before, after)
    return text


def rewrite_file(file, old, new):
    data = file.read_bytes()
    if data[:4] == b"\x7fELF" or data[:2] == b"MZ":
        return
    for encoding in ("utf-8", "utf-16-le"):
        for before, after in zip(path_forms(old), path_forms(new)):
            data = data.replace(before.encode(encoding), after.encode(encoding))
    file.write_bytes(data)


def remove_tree(path, seconds=10):
    """Removes `path` whole, again while something still writes in it."""
    deadline = time.monotonic() + seconds
    while True:
        shutil.rmtree(path, ignore_errors=True)
        if not os.path.lexists(path):
            return
        if time.monotonic() > deadline:
            raise RuntimeError(f"sweep: {path} cannot be removed")
        time.sleep(0.05)


class Worker:
    """What a worker process of the sweep runs its lobbies in (under Wine, a prefix of its own,
    so that runs in parallel each find their own install record), and the record that its
    registry holds, written again only when a run needs another."""

    def __init__(self, number):
        self.number = number
        self.runner = runner_of_own(str(number))
        self.record = ()  # not known yet

    def hold(self, record):
        """Makes the install record `record` (the game's path, or None for none)."""
        if record == self.record:
            return
        if record is None:
            lobby_e2e.windows_tool("reg", "delete", lobby_e2e.PINE_KEY, "/f", runner=self.runner)
        else:
            lobby_e2e.windows_tool("reg", "add", lobby_e2e.PINE_KEY, "/v", "Exe", "/d", record,
                                   "/f", runner=self.runner)
        self.record = record


WORKER = None


def start_worker(numbers):
    """The pool's initializer: each worker process takes the next number."""
    global WORKER
    with numbers.get_lock():
        WORKER = Worker(numbers.value)
        numbers.value += 1


def lay_out(scenario, scratch):
    """A fresh copy of the scenario's tree at `scratch`, the installed files linked in, and on
    Windows the install record that the scenario found."""
    remove_tree(scratch)
    shutil.copytree(Path(scenario["folder"]) / "scratch", scratch, symlinks=True)
    for folder, _, files in os.walk(scratch):
        for name in files:
            path = Path(folder) / name
            if not path.is_symlink():
                rewrite_file(path, scenario["scratch"], scratch)
    host = scratch / "host"
    for name in os.listdir(INSTALLED):
        source = INSTALLED / name
        if source.is_file():
            try:
                os.link(source, host / name)
            except OSError:
                shutil.copy2(source, host / name)
    if lobby_e2e.WINDOWS:
        exe = scenario.get("registry_exe")
        WORKER.hold(rewrite(exe, scenario["scratch"], scratch) if exe else None)


def files_in(scratch):
    """Every file under `scratch` but the installed ones: what a run may add or remove."""
    host = scratch / "host"
    installed = set(os.listdir(INSTALLED))
    found = set()
    for folder, _, files in os.walk(scratch):
        for name in files:
            if Path(folder) != host or name not in installed:
                found.add(str((Path(folder) / name).relative_to(scratch)))
    return found


def game_log_lines(scratch):
    """The lines that the started games wrote: each launch of the sample game appends two."""
    lines = 0
    for log in scratch.rglob("launches.log"):
        with open(log, "rb") as f:
            lines += f.read().count(b"\n")
    return lines


def wait_for_games(scratch, before, launches, seconds=10):
    """A started game runs on after the lobby ends; waits until each launch of the sample game
    has written its lines, so that the tree is still when the run's files are counted and
    removed."""
    deadline = time.monotonic() + seconds
    while game_log_lines(scratch) < before + 2 * launches and time.monotonic() < deadline:
        time.sleep(0.05)


class Run:
    """One lobby run of a scenario: its faults, what it printed, and what was left on disk."""

    def __init__(self, scenario, scratch, faults, limit):
        self.faults = faults
        arguments = [rewrite(a, scenario["scratch"], scratch) for a in scenario["arguments"]]
        before = files_in(scratch)
        if "--fresh" in arguments:
            # What the lobby itself forgets before the module runs.
            before = {name for name in before
                      if not name.startswith(("host/Temp/", "host/Download/"))
                      and name != "host/config/Dynamic/mosk.ini"}
        logged = game_log_lines(scratch)
        command = [*WORKER.runner, str(scratch / "host" / LOBBY), "--failable", *faults,
                   *arguments]
        started = time.monotonic()
        try:
            with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                self.status = subprocess.run(command, stdout=out, stderr=err,
                                             timeout=limit).returncode
                out.seek(0)
                err.seek(0)
                self.stdout = out.read().decode("utf-8", "replace")
                self.stderr = err.read().decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            self.status, self.stdout, self.stderr = None, "", ""
        self.seconds = time.monotonic() - started
        # Paths in the events name the scratch tree as "SCRATCH", so that runs in different
        # copies compare.
        self.events = []
        for line in self.stdout.splitlines():
            if line.startswith("{"):
                try:
                    self.events.append(json.loads(rewrite(line, scratch, "SCRATCH")))
                except json.JSONDecodeError:
                    pass
        games = [e for e in self.events if e["event"] == "launch"
                 and re.split(r"[\\/]", e["file"])[-1] == lobby_e2e.GAME]
        wait_for_games(scratch, logged, len(games))
        self.game_urls = set()
        for config in (scratch / "host" / "games").glob("*.ini"):
            text = rewrite(config.read_text("utf-8", "replace"), scratch, "SCRATCH")
            self.game_urls |= set(re.findall(r"(?im)^\s*DownURL\d*\s*=\s*(\S+)", text))
        after = files_in(scratch)
        self.removed = before - after
        self.added = after - before
        self.config_existed = any(name.startswith("host/Temp/") for name in before)
        failable = [e for e in self.events if e["event"] == "failable"]
        self.failable = failable[-1] if failable else {"calls": 0, "injected": 0, "order": []}


def numbers(count, sample):
    """1 to `count`, or `sample` of them spread evenly, the first and the last included."""
    if not sample or sample >= count:
        return list(range(1, count + 1))
    if sample == 1:
        return [1]
    return sorted({1 + round(i * (count - 1) / (sample - 1)) for i in range(sample)})


# The leak checker's own failure under load ("Tracer caught signal"), not the run's.
CHECKER_FAILED = "LeakSanitizer has encountered a fatal error"


def run_once(scenario, scratch, faults, limit, tries=3):
    """A run in a fresh copy of the scenario's tree; again when the leak checker itself failed."""
    for _ in range(tries):
        lay_out(scenario, scratch)
        run = Run(scenario, scratch, faults, limit)
        if CHECKER_FAILED not in run.stderr:
            break
        time.sleep(0.1)
    return run


def clean_run(job):
    scenario, work, limit = job
    return run_once(scenario, work / f"s{scenario['index']}", [], limit)


def faulted_run(job):
    scenario, order, mode, n, work, limit = job
    # Each worker's runs of a scenario take the same place, so that under Wine the install
    # record in its prefix stays right from one run to the next.
    scratch = work / f"s{scenario['index']}-w{WORKER.number}"
    run = run_once(scenario, scratch, [mode, str(n)], limit)
    shutil.rmtree(scratch, ignore_errors=True)
    return mode, n, order[n - 1], run


def sweep(scenarios, work, pool, limit, sample):
    """Every clean run, then every faulted run, all in one pool of processes, so that no
    scenario waits for another's slowest run; yields (scenario, baseline,
    [(mode, n, kind, run)] or None)."""
    baselines = list(pool.map(clean_run, [(s, work, limit) for s in scenarios]))
    jobs = [(scenario, baseline.failable["order"], mode, n, work, limit)
            for scenario, baseline in zip(scenarios, baselines) if baseline.status == 0
            for n in numbers(len(baseline.failable["order"]), sample)
            for mode in ("--fail", "--fail-from")]
    runs = {}
    for job, result in zip(jobs, pool.map(faulted_run, jobs)):
        runs.setdefault(job[0]["index"], []).append(result)
    for scenario, baseline in zip(scenarios, baselines):
        yield scenario, baseline, runs.get(scenario["index"], []) if baseline.status == 0 else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) or 1,
                        help="lobby runs at a time (default: one per core)")
    parser.add_argument("--sample", type=int, default=0,
                        help="fail SAMPLE calls of each scenario, spread evenly, instead of "
                             "every one: the reduced sweep")
    parser.add_argument("groups", nargs="*", help="end-to-end test groups (default: all)")
    parser.add_argument("--limit", type=float, default=30, help="seconds allowed for one run")
    parser.add_argument("--keep", action="store_true", help="keep the work directory")
    options = parser.parse_args()

    started = time.monotonic()
    work = Path(tempfile.mkdtemp(prefix="durvex-sweep-"))
    # On Windows itself the install record lives in the one registry that all runs share.
    if lobby_e2e.WINDOWS and not WINE:
        options.jobs = 1
    try:
        scenarios = capture(work / "captured", options.groups)
        for index, scenario in enumerate(scenarios):
            scenario["index"] = index
        report = outcomes.Report()
        # Processes, not threads: a run's own work here (copying its tree, reading its output)
        # would otherwise wait on the one interpreter lock of the others.
        with ProcessPoolExecutor(max_workers=max(1, options.jobs), initializer=start_worker,
                                 initargs=(multiprocessing.Value("i", 0),)) as pool:
            for scenario, baseline, runs in sweep(scenarios, work, pool, options.limit,
                                                  options.sample):
                report.add(scenario, baseline, runs)
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
    print(report.summary(time.monotonic() - started, options.jobs))
    return 0 if report.ok() else 1


if __name__ == "__main__":
    sys.exit(main())
