#!/usr/bin/env python3
"""Reports the benchmarks' rounds: each operation as a ratio to its floor, and the goals.

Usage: bench_report.py DIR
DIR holds native-N.json and windows-N.json, Google Benchmark's JSON output of round N, and
callgrind/counts.N, callgrind's counts of the instructions of each benchmark (bench_count.h).
In each round an operation's CPU time (the process's, system time included: the reads' copies
count) is divided by that of its floor ("floor/" and the operation's name) measured in the
same process; the report gives the median of these ratios over the rounds and their range.
CPU time, not real time, since on a machine that others share the real time of a benchmark
mostly says how long it waited for a core. Beside it stands the ratio of the instructions of
one iteration (the program's own, the system's work for it left out), which no load moves.

A floor is the least code for the same answers: an operation that runs below 0.95 of its
floor, in time or in instructions, shows a floor that does too much, and the exit status is
then 1. Else it is 0 whatever the figures: timing is not a test.
"""
import glob
import os
import re
import statistics
import sys

import json

KEPT_LIMIT = 64 * 1024
LOBBY_EXTRA_US = 1000.0
FLOOR_LEAST = 0.95
CLICK = "DoubleClickOn/download/without-the-write"
# Pairs of a file's shape and a plain file of the same size: (shape, plain, the largest ratio).
SHAPES = [("shapes/8MB/short-lines", "shapes/8MB/long-lines", 2.0),
          ("shapes/8MB/click/short-lines", "shapes/8MB/click/long-lines", 2.0)] + [
    (f"registry/{shape}", f"registry/{shape}/plain", 2.0)
    for shape in ("long-key-header", "removals", "junk-lines")]

# The goals: (what, operations, the largest median ratio).
GOALS = [
    ("single read and snapshot read", re.compile(r"^(read/|reads-of-a-list/)"), 1.5),
    ("LoadDownloadUrls", re.compile(r"^LoadDownloadUrls/"), 1.5),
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


def counts(directory):
    """Name to the instructions of one iteration, from callgrind's dumps ("NAME|ITERATIONS")."""
    found = {}
    for path in glob.glob(os.path.join(directory, "callgrind", "counts.*")):
        with open(path, encoding="utf-8", errors="replace") as file:
            text = file.read()
        what = re.search(r"^desc: Trigger: Client Request: (.*)\|(\d+)$", text, re.M)
        total = re.search(r"^totals: (\d+)", text, re.M)
        if what and total and int(what.group(2)) > 0:
            found[what.group(1)] = int(total.group(1)) / int(what.group(2))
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


def count_ratio(instructions, name, base):
    if name in instructions and instructions.get(base):
        return instructions[name] / instructions[base]
    return None


def share(values, name, floor, host):
    """(name - host) / (floor - host) of a name-to-figure map: the operation's own part over
    its floor's."""
    if any(n not in values for n in (name, floor, host)) or values[floor] <= values[host]:
        return None
    return (values[name] - values[host]) / (values[floor] - values[host])


def main():
    directory = sys.argv[1]
    ours, windows = rounds(directory, "native"), rounds(directory, "windows")
    instructions = counts(directory)
    if not ours:
        print("bench: no rounds found", file=sys.stderr)
        return 1
    names = sorted({n for r in ours for n in r if not n.startswith("floor/")})
    floored = [n for n in names if any("floor/" + n in r for r in ours)]

    print(f"\n{len(ours)} native rounds, {len(windows)} Windows rounds; CPU time, medians; "
          f"instructions of one iteration{'' if instructions else ' (not counted)'}")
    print(f"{'operation':42} {'µs':>9} {'floor µs':>9} {'time ratio (range)':>19} "
          f"{'instr':>10} {'floor instr':>11} {'instr ratio':>11}  {'floor check':12} "
          f"{'Windows ratio':>19}")
    too_much = []
    for name in floored:
        time = statistics.median(per_round(ours, lambda r: r.get(name, (None,))[0]))
        floor = statistics.median(per_round(ours, lambda r: r.get("floor/" + name, (None,))[0]))
        ratios = per_round(ours, ratio_of(name, "floor/" + name))
        theirs = show(per_round(windows, ratio_of(name, "floor/" + name)))
        counted = count_ratio(instructions, name, "floor/" + name)
        low = statistics.median(ratios) < FLOOR_LEAST or (counted is not None and
                                                         counted < FLOOR_LEAST)
        if low:
            too_much.append(name)
        count = f"{instructions[name]:10,.0f}" if name in instructions else f"{'':10}"
        floor_count = (f"{instructions['floor/' + name]:11,.0f}"
                       if "floor/" + name in instructions else f"{'':11}")
        counted_text = f"{counted:10.2f}×" if counted is not None else f"{'':11}"
        check = "TOO MUCH" if low else "ok"
        print(f"{name:42} {time:9,.1f} {floor:9,.1f} {show(ratios):>19} {count} {floor_count} "
              f"{counted_text}  {check:12} {theirs:>19}")

    host = "host-calls/" + CLICK
    click_share = per_round(
        ours, lambda r: share({n: v[0] for n, v in r.items()}, CLICK, "floor/" + CLICK, host))
    counted_share = share(instructions, CLICK, "floor/" + CLICK, host)
    if click_share:
        print(f"\nThe click's own share ({CLICK} less its host calls, over its floor less "
              f"them): time {show(click_share)}"
              + (f", instructions {counted_share:.2f}×" if counted_share is not None else ""))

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
            counted = count_ratio(instructions, name, "floor/" + name)
            if counted is not None:
                checks.append((f"{what}: {name} {counted:.2f}× of its floor's instructions "
                               f"<= {limit}", counted <= limit))
    for shape, plain, limit in SHAPES:
        ratios = per_round(ours, ratio_of(shape, plain))
        if ratios:
            checks.append((f"{shape}: {show(ratios)} of {plain} <= {limit}",
                           statistics.median(ratios) <= limit))
        counted = count_ratio(instructions, shape, plain)
        if counted is not None:
            checks.append((f"{shape}: {counted:.2f}× the instructions of {plain} <= {limit}",
                           counted <= limit))
    collisions = per_round(ours, ratio_of("collisions/40000/colliding", "collisions/40000/plain"))
    if collisions:
        median = statistics.median(collisions)
        checks.append((f"40,000 colliding key names: {show(collisions)} of 40,000 plain ones "
                       f"<= 2", median <= 2))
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
    for name in too_much:
        print(f"  [FAILED] floor does too much: {name} runs below {FLOOR_LEAST} of "
              f"floor/{name}")
    return 1 if too_much else 0


if __name__ == "__main__":
    sys.exit(main())
