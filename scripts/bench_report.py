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
    for name, (real, cpu, counters) in ours.items():
        theirs = windows.get(name, (None,))[0]
        ratio = f"{theirs / real:,.1f}×" if theirs else ""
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
    click, write = real("DoubleClickOn/download"), real("file-store-write")
    if click is not None and write is not None:
        checks.append((f"DoubleClickOn to the download, 3 URLs, less the file store's write "
                       f"({click:,.1f} - {write:,.1f}): {click - write:,.1f} µs <= 150 µs",
                       click - write <= 150))
    for label, ok in checks:
        print(f"  [{'ok' if ok else 'MISSED'}] {label}")

    print("\nGrowth (µs per URL, per KB):")
    for urls in (1, 8, 64, 512):
        time = real(f"LoadDownloadUrls/{urls}")
        if time is not None:
            print(f"  LoadDownloadUrls/{urls}: {time / urls:,.3f} µs per URL")
    for size, kb in (("1KB", 1), ("48KB", 48), ("1MB", 1024)):
        time = real(f"read/{size}/last")
        if time is not None:
            print(f"  read/{size}/last: {time / kb:,.3f} µs per KB")
    for size in ("1KB", "48KB", "1MB"):
        held = ours.get(f"snapshot-open/{size}", (0, 0, {}))[2].get("held_per_file_byte")
        if held is not None:
            print(f"  snapshot of {size}: holds {held:.2f}x the file's size (goal <= 2)")


if __name__ == "__main__":
    main()
