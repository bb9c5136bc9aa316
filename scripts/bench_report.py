#!/usr/bin/env python3
"""Reports the benchmarks' rounds: each operation as a ratio to its floor, and the goals.

Usage: bench_report.py DIR
DIR holds native-N.json and windows-N.json, Google Benchmark's JSON output of round N. In each
round an operation's CPU time (the process's, system time included: the reads' copies count)
is divided by that of its floor ("floor/" and the operation's name) measured in the same
process; the report gives the median of these ratios over the rounds and their range. CPU
time, not real time, since on a machine that others share the real time of a benchmark
mostly says how long it waited for a core. The exit status is 0 whatever the figures: timing
is not a test.
"""
import glob
import os
import re
import statistics
import sys

import json

KEPT_LIMIT = 64 * 1024
LOBBY_EXTRA_US = 1000.0

# The goals: (what, operations, the largest median ratio).
GOALS = [
    ("single read and snapshot read", re.compile(r"^(read/|reads-of-a-list/)"), 1.5),
    ("LoadDownloadUrls, 512 URLs", re.compile(r"^LoadDownloadUrls/512$"), 1.5),
    ("DoubleClickOn, 3 URLs, without the host's write",
     re.compile(r"^DoubleClickOn/download/without-the-write$"), 2.0),
]


def rounds(directory, kind):
    """Per round: name to (CPU time in µs, counters)."""
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    found = []
    paths = glob.glob(os.path.join(directory, f"{kind}-*.json"))
    for path in sorted(paths, key=lambda p: int(re.search(r"-(\d+)\.json$", p).group(1))):
        with open(path, encoding="utf-8") as file:
            runs = json.load(file)["benchmarks"]
        round_ = {}
        for run in runs:
            if run.get("run_type") == "aggregate":
                continue
            unit = scale[run.get("time_unit", "ns")]
            counters = {k: v for k, v in run.items() if k in ("kept_bytes", "held_per_file_byte")}
            round_[run["name"]] = (run["cpu_time"] * unit, counters)
        found.append(round_)
    return found


def per_round(all_rounds, value):
    """The values that `value(round)` gives for each round where it gives one."""
    values = [value(r) for r in all_rounds]
    return [v for v in values if v is not None]


def ratio_of(name, base):
    def value(round_):
        if name not in round_ or base not in round_ or round_[base][0] == 0:
            return None
        return round_[name][0] / round_[base][0]
    return value


def show(values, unit="×"):
    if not values:
        return ""
    return (f"{statistics.median(values):.2f}{unit} "
            f"({min(values):.2f}–{max(values):.2f})")


def main():
    directory = sys.argv[1]
    ours, windows = rounds(directory, "native"), rounds(directory, "windows")
    if not ours:
        print("bench: no rounds found", file=sys.stderr)
        return 1
    names = sorted({n for r in ours for n in r if not n.startswith("floor/")})
    floored = [n for n in names if any("floor/" + n in r for r in ours)]

    print(f"\n{len(ours)} native rounds, {len(windows)} Windows rounds; CPU time, medians")
    print(f"{'operation':44} {'µs':>10} {'floor µs':>10} {'ratio (range)':>20} "
          f"{'Windows ratio':>20}")
    for name in floored:
        time = statistics.median(per_round(ours, lambda r: r.get(name, (None,))[0]))
        floor = statistics.median(per_round(ours, lambda r: r.get("floor/" + name, (None,))[0]))
        ratio = show(per_round(ours, ratio_of(name, "floor/" + name)))
        theirs = show(per_round(windows, ratio_of(name, "floor/" + name)))
        print(f"{name:44} {time:10,.1f} {floor:10,.1f} {ratio:>20} {theirs:>20}")

    print("\nOther operations (no floor):")
    for name in names:
        if name in floored:
            continue
        time = statistics.median(per_round(ours, lambda r: r.get(name, (None,))[0]))
        theirs = per_round(windows, lambda r: r.get(name, (None,))[0])
        extra = f"   Windows {statistics.median(theirs):,.1f} µs" if theirs else ""
        print(f"  {name:42} {time:10,.1f} µs{extra}")

    print("\nMemory kept after each operation (POSIX), most over the rounds:")
    kept = {}
    for round_ in ours:
        for name, (_, counters) in round_.items():
            if "kept_bytes" in counters:
                kept[name] = max(kept.get(name, 0), counters["kept_bytes"])
    for name, most in sorted(kept.items()):
        print(f"  {name:42} {most:10,.0f} bytes")

    print("\nGoals (medians over the rounds):")
    checks = []
    for what, pattern, limit in GOALS:
        for name in floored:
            if not pattern.search(name):
                continue
            ratios = per_round(ours, ratio_of(name, "floor/" + name))
            median = statistics.median(ratios)
            checks.append((f"{what}: {name} {show(ratios)} of its floor <= {limit}",
                           median <= limit))
    collisions = per_round(ours, ratio_of("collisions/40000/colliding", "collisions/40000/plain"))
    if collisions:
        median = statistics.median(collisions)
        checks.append((f"40,000 colliding key names: {show(collisions)} of 40,000 plain ones "
                       f"<= 2", median <= 2))
    for shape in ("long-key-header", "removals", "junk-lines"):
        name = "registry/" + shape
        shaped = per_round(ours, ratio_of(name, name + "/plain"))
        if shaped:
            checks.append((f"the registry file's shape {shape}: {show(shaped)} of a plain file "
                           f"of its size <= 2", statistics.median(shaped) <= 2))
    extra = per_round(ours, lambda r: r["lobby/click/512"][0] - r["lobby/click/3"][0]
                      if "lobby/click/512" in r and "lobby/click/3" in r else None)
    if extra:
        median = statistics.median(extra)
        checks.append((f"the lobby's click, 512 URLs over 3: {median:,.0f} µs more "
                       f"({min(extra):,.0f}–{max(extra):,.0f}) <= {LOBBY_EXTRA_US:,.0f} µs",
                       median <= LOBBY_EXTRA_US))
    if kept:
        most = max(kept.values())
        checks.append((f"memory kept between operations: at most {most:,.0f} bytes "
                       f"<= {KEPT_LIMIT:,}", most <= KEPT_LIMIT))
    for label, ok in checks:
        print(f"  [{'ok' if ok else 'MISSED'}] {label}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
