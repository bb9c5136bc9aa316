#!/usr/bin/env python3
"""Times whole runs of the Windows lobby under Wine: a double-click to the download of a game of
3 URLs and of one of 512, in the same fresh host directory, one run of each in turn.

Usage: bench_lobby_runs.py HOST PREFIX OUT [RUNS]
HOST is the Windows build's host directory (lobby.exe and the DLLs), PREFIX the Wine prefix the
runs use, OUT the JSON file of the round, in Google Benchmark's form: "lobby.exe/3" and
"lobby.exe/512", each the median of RUNS runs (default 5), in real time and in the CPU time of
the run's processes (Wine's server, which works for them, is not among them). Each run starts
with --fresh and fetches the first URL, a file in a local mirror. Its output goes to a pipe, as
to a host or a test that reads it. (Under Wine a character device such as /dev/null is taken for
a console, which the C runtime writes without a buffer; the lobby gives its standard output a
buffer of its own, flushed at each line end, so that the 512-URL download line costs no more
there.) The exit status is 0 whatever the figures: timing is not a test.
"""
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUNNER = Path(__file__).resolve().parent.parent / "cmake" / "win32" / "wine-run.sh"
GAMES = {3: 8, 512: 9}  # URLs: the game's id


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def game_file(urls, mirror):
    lines = ["[Public]", f"TopKey=Software\\Durvex\\Bench{urls}", "ExeKey=Exe", "IfDown=1"]
    first = "file:///" + windows_path(mirror / "setup.exe").replace("\\", "/")
    for n in range(urls):
        key = "DownURL" if n == 0 else f"DownURL{n}"
        url = first if n == 0 else f"http://mirror{n}.example.com/games/bench/setup.exe"
        lines.append(f"{key}={url}")
    return "\r\n".join(lines) + "\r\n"


def make_host(installed, scratch):
    host = scratch / "host"
    shutil.copytree(installed, host)
    mirror = scratch / "mirror"
    mirror.mkdir()
    (mirror / "setup.exe").write_bytes(b"installer bytes" * 64)
    (host / "games").mkdir()
    items = []
    for urls, game in GAMES.items():
        (host / "games" / f"Bench{urls}.ini").write_text(game_file(urls, mirror), encoding="ascii")
        items.append({"id": game, "type": 9, "name": f"Bench{urls}", "config": f"Bench{urls}.ini"})
        items.append({"id": game, "type": 8, "name": f"Bench{urls}"})
    (host / "games" / "tree.json").write_text(json.dumps({"items": items}))
    return host


def timed_run(prefix, host, game):
    command = [str(RUNNER), str(prefix), "win32", str(host / "lobby.exe"), "--fresh",
               "doubleclick", f"{game}:9"]
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            env={**os.environ, "WINEDEBUG": "-all"}, check=False)
    real = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        raise SystemExit(f"bench: lobby.exe failed ({result.returncode}): "
                         f"{result.stderr.decode(errors='replace')[-400:]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return real * 1e6, cpu * 1e6


def main():
    installed, prefix, out = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    scratch = Path(tempfile.mkdtemp(prefix="durvex-bench-lobby-"))
    try:
        host = make_host(installed, scratch)
        times = {urls: [] for urls in GAMES}
        for urls, game in GAMES.items():
            timed_run(prefix, host, game)  # the first run of each pays for the caches
        for _ in range(runs):
            for urls, game in GAMES.items():
                times[urls].append(timed_run(prefix, host, game))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    benchmarks = [{"name": f"lobby.exe/{urls}", "run_type": "iteration", "time_unit": "us",
                   "real_time": statistics.median(t[0] for t in found),
                   "cpu_time": statistics.median(t[1] for t in found)}
                  for urls, found in times.items()]
    out.write_text(json.dumps({"benchmarks": benchmarks}, indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
