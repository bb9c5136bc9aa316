#!/usr/bin/env python3
"""Reports the Windows rounds in real time and in CPU time: each row beside its Windows floor,
and the Windows goals.

Usage: bench_windows_report.py DIR
DIR holds windows-N.json (Google Benchmark's output of the Windows build under Wine, round N)
and lobbyexe-N.json (scripts/bench_lobby_runs.py, the same round). A row "NAME" has its Windows
floor in "windows-floor/NAME" (bench/windows_floors.cpp): the system's one list of the section
and a pass over it. Under Wine much of a profile read's cost is spent in Wine's server, outside
the process's CPU time, so the goals are read in real time; CPU time is shown beside. The exit
status is 0 whatever the figures: timing is not a test.
"""
import glob
import json
import os
import re
import statistics
import sys

FLOOR = "windows-floor/"
# (what, row, its base, the largest median ratio of their real times)
RATIO_GOALS = [
    ("LoadDownloadUrls, 512 URLs, to its Windows floor", "LoadDownloadUrls/512",
     FLOOR + "LoadDownloadUrls/512", 3.0),
    ("the lobby's click in process, 512 URLs to 3", "lobby/click/512", "lobby/click/3", 3.0),
]
# (what, row, its base, the largest median of the difference of their real times, in µs)
EXTRA_GOALS = [
    ("the whole lobby.exe run, 512 URLs over 3", "lobby.exe/512", "lobby.exe/3", 20000.0),
]


def rounds(directory, kind):
    """Per round: name to (real µs, CPU µs)."""
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    found = {}
    for path in glob.glob(os.path.join(directory, f"{kind}-*.json")):
        number = int(re.search(r"-(\d+)\.json$", path).group(1))
        with open(path, encoding="utf-8") as file:
            runs = json.load(file)["benchmarks"]
        found[number] = {run["name"]: (run["real_time"] * scale[run.get("time_unit", "ns")],
                                       run["cpu_time"] * scale[run.get("time_unit", "ns")])
                         for run in runs if run.get("run_type") != "aggregate"}
    return found


def merged(directory):
    """The rounds of the benchmark program and of the lobby runs, joined by round."""
    bench, lobby = rounds(directory, "windows"), rounds(directory, "lobbyexe")
    return [{**bench.get(n, {}), **lobby.get(n, {})} for n in sorted(set(bench) | set(lobby))]


def values(all_rounds, measure):
    found = [measure(r) for r in all_rounds]
    return [v for v in found if v is not None]


def ratio(name, base, clock):
    def measure(round_):
        if name in round_ and base in round_ and round_[base][clock] > 0:
            return round_[name][clock] / round_[base][clock]
        return None
    return measure


def difference(name, base, clock):
    def measure(round_):
        if name in round_ and base in round_:
            return round_[name][clock] - round_[base][clock]
        return None
    return measure


def show(found, unit="×", digits=2):
    if not found:
        return "–"
    return (f"{statistics.median(found):,.{digits}f}{unit} "
            f"({min(found):,.{digits}f}–{max(found):,.{digits}f})")


def main():
    all_rounds = merged(sys.argv[1])
    if not all_rounds:
        print("bench: no Windows rounds", file=sys.stderr)
        return 0
    names = sorted({n for r in all_rounds for n in r if FLOOR + n in r})
    print(f"\nWindows under Wine, {len(all_rounds)} rounds: each row to its Windows floor "
          "(one section list and a pass over it), real time and CPU time")
    print(f"{'operation':34} {'real µs':>10} {'floor µs':>10} {'real ratio (range)':>24} "
          f"{'CPU ratio (range)':>24}")
    for name in names:
        real = statistics.median(values(all_rounds, lambda r: r.get(name, (None,))[0]))
        floor = statistics.median(values(all_rounds, lambda r: r.get(FLOOR + name, (None,))[0]))
        print(f"{name:34} {real:10,.1f} {floor:10,.1f} "
              f"{show(values(all_rounds, ratio(name, FLOOR + name, 0))):>24} "
              f"{show(values(all_rounds, ratio(name, FLOOR + name, 1))):>24}")
    for name in ("lobby/click/3", "lobby/click/512", "lobby.exe/3", "lobby.exe/512"):
        real = values(all_rounds, lambda r, n=name: r[n][0] if n in r else None)
        cpu = values(all_rounds, lambda r, n=name: r[n][1] if n in r else None)
        if real:
            print(f"{name:34} real {show(real, ' µs', 0):>26}   CPU {show(cpu, ' µs', 0):>26}")

    print("\nWindows goals (medians over the rounds, real time; CPU time beside):")
    for what, name, base, limit in RATIO_GOALS:
        real = values(all_rounds, ratio(name, base, 0))
        if real:
            cpu = show(values(all_rounds, ratio(name, base, 1)))
            ok = statistics.median(real) <= limit
            print(f"  [{'ok' if ok else 'MISSED'}] {what}: {show(real)} <= {limit}  (CPU {cpu})")
    for what, name, base, limit in EXTRA_GOALS:
        real = values(all_rounds, difference(name, base, 0))
        if real:
            cpu = show(values(all_rounds, difference(name, base, 1)), " µs", 0)
            ok = statistics.median(real) <= limit
            print(f"  [{'ok' if ok else 'MISSED'}] {what}: {show(real, ' µs', 0)} more "
                  f"<= {limit:,.0f} µs  (CPU {cpu})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
