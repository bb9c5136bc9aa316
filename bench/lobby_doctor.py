#!/usr/bin/env python3
"""The doctor's benchmark row: `lobby doctor` over a catalogue of GAMES games (default 3000),
as a ratio to a floor in the same run, `lobby list` of the same tree (the module loaded, the tree
read, every item printed, no double-click). A third of the games are installed, a third are to be
downloaded and a third have a mistake in their file.

    bench/lobby_doctor.py HOST_DIR [GAMES] [ROUNDS]

HOST_DIR is a host directory that `cmake --install build/release --prefix HOST_DIR` made; the
catalogue is written to a scratch copy of it. Prints the median seconds of each and the ratio.
"""

import json
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def catalogue(host, games):
    (host / "games").mkdir()
    program = host / "Games" / "pine-game"
    program.parent.mkdir()
    shutil.copy2(host / "pine-game", program)
    items, registry = [], ["Windows Registry Editor Version 5.00", ""]
    for n in range(1, games + 1):
        kind = n % 3
        lines = ["[Public]" if kind != 2 else "[Game]", f"TopKey=Software\\Game{n}", "ExeKey=Exe"]
        if kind == 1:
            lines += ["IfDown=1", f"DownURL=file:///mirror/game{n}.exe"]
        items += [{"id": n, "type": 9, "name": f"Game {n}", "data": "\r\n".join(lines)},
                  {"id": n, "type": 8, "name": f"Game {n}"},
                  {"id": n, "type": 10, "name": f"Game {n} Server", "data": "[Server]\r\n"}]
        if kind == 0:
            registry += [f"[HKEY_CURRENT_USER\\Software\\Game{n}]", '"Exe"="Games\\\\pine-game"', ""]
    (host / "games" / "tree.json").write_text(json.dumps({"items": items}))
    (host / "registry.reg").write_text("\r\n".join(registry))


def seconds(host, command):
    start = time.perf_counter()
    subprocess.run([str(host / "lobby"), "--json", command], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def main():
    installed = Path(sys.argv[1])
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with tempfile.TemporaryDirectory(prefix="durvex-doctor-bench-") as scratch:
        host = Path(scratch) / "host"
        shutil.copytree(installed, host)
        catalogue(host, games)
        doctor, floor = [], []
        for _ in range(rounds):
            floor.append(seconds(host, "list"))
            doctor.append(seconds(host, "doctor"))
        d, f = statistics.median(doctor), statistics.median(floor)
        print(f"lobby doctor, {games} games: {d:.2f} s ({1000 * d / games:.2f} ms a game); "
              f"floor lobby list: {f:.2f} s; ratio {d / f:.1f}x")


if __name__ == "__main__":
    main()
