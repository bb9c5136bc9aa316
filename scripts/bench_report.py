#!/usr/bin/env python3
"""Prints the benchmarks' medians beside the Windows build's, with their ratios and the goals.

Usage: bench_report.py NATIVE.json [WINDOWS.json]
The files are Google Benchmark's JSON output with the aggregates of repeated runs; a missing
Windows file leaves its column empty. The exit status is 0 whatever the figures: timing is not
a test.
"""
import json
import os
import sys


def medians(path):
    """Name to (real time in microseconds, CPU time in microseconds, counters) of each median."""
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as file:
        runs = json.load(file)["benchmarks"]
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    found = {}
    for run in runs:
        if run.get("aggregate_name") != "median":
            continue
        unit = scale[run.get("time_unit", "ns")]
        counters = {k: v for k, v in run.items() if k == "held_per_file_byte"}
        found[run["run_name"]] = (run["real_time"] * unit, run["cpu_time"] * unit, counters)
    return found


def show(value):
    return "" if value is None else f"{value:,.1f}"


def main():
    ours = medians(sys.argv[1])
    windows = medians(sys.argv[2]) if len(sys.argv) > 2 else {}
    print()
    print(f"{'benchmark':34} {'ours µs':>12} {'(CPU µs)':>12} {'Windows µs':>12} {'Windows/ours':>13}")
    for name, (real, cpu, counters) in sorted(ours.items()):
        theirs = windows.get(name, (None,))[0]
        # Only reads compare: a Windows snapshot is its file's name, and the file store and the
        # clicks are mostly the stand-in host's.
        compared = name.startswith(("read/", "reads-of-a-list/", "LoadDownloadUrls/"))
        ratio = f"{theirs / real:,.1f}×" if theirs and compared else ""
        extra = "".join(f"  {k}={v:.2f}" for k, v in counters.items())
        print(f"{name:34} {show(real):>12} {show(cpu):>12} {show(theirs):>12} {ratio:>13}{extra}")

    def real(name, source=ours):
        return source.get(name, (None,))[0]

    print("\nGoals (medians of real time):")
    checks = []
    load = real("LoadDownloadUrls/512")
    if load is not None:
        checks.append((f"LoadDownloadUrls, 512 URLs: {load:,.1f} µs <= 210 µs", load <= 210))
        theirs = real("LoadDownloadUrls/512", windows)
        if theirs:
            checks.append((f"  and {theirs / load:,.0f}x faster than the Windows profile functions "
                           f"(>= 300x)", theirs / load >= 300))
    read, theirs = real("read/1MB/last"), real("read/1MB/last", windows)
    if read is not None and theirs:
        checks.append((f"one read of the last key of 1 MB: {read:,.1f} µs, Windows {theirs:,.1f} µs",
                       read < theirs))
    click = real("DoubleClickOn/download/without-the-write")
    if click is not None:
        checks.append((f"DoubleClickOn to the download, 3 URLs, without the file store's write: "
                       f"{click:,.1f} µs <= 150 µs", click <= 150))
    for label, ok in checks:
        print(f"  [{'ok' if ok else 'MISSED'}] {label}")

    print("\nGrowth: the cost of each further URL and KB (linear growth: about the same):")
    steps = [(n, real(f"LoadDownloadUrls/{n}")) for n in (1, 8, 64, 512)]
    steps = [(n, t) for n, t in steps if t is not None]
    for (n0, t0), (n1, t1) in zip(steps, steps[1:]):
        print(f"  LoadDownloadUrls {n0} to {n1} URLs: {(t1 - t0) / (n1 - n0):,.3f} µs per URL")
    sizes = [(kb, real(f"read/{name}/last")) for name, kb in (("1KB", 1), ("48KB", 48), ("1MB", 1024))]
    sizes = [(kb, t) for kb, t in sizes if t is not None]
    for (k0, t0), (k1, t1) in zip(sizes, sizes[1:]):
        print(f"  read of the last key, {k0} to {k1} KB: {(t1 - t0) / (k1 - k0):,.3f} µs per KB")
    for size in ("1KB", "48KB", "1MB"):
        held = ours.get(f"snapshot-open/{size}", (0, 0, {}))[2].get("held_per_file_byte")
        if held is not None:
            print(f"  snapshot of {size}: holds {held:.2f}x the file's size (goal <= 2)")


if __name__ == "__main__":
    main()
