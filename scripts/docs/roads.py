#!/usr/bin/env python3
"""Makes the sequence diagrams of the main roads in docs/hosting.md from lobby runs.

    roads.py HOST DOCS [--check]

HOST is an installed host directory (`cmake --install build/dev --prefix HOST`), DOCS the file
whose text between `<!-- roads:begin -->` and `<!-- roads:end -->` holds the diagrams. Each road
runs `lobby --sequence` in a scratch copy of HOST with games of its own. The scratch directory
has a name as long as /srv/durvex and is written as /srv/durvex, so that every size and every cut
in the diagrams is the one that the shown paths give; the enciphered launch block is written as
(block). With --check nothing is written: the exit status is 1 when DOCS is out of date, and the
tick count, and the sizes that its number of digits makes, are left out of the comparison (they
depend on how long the machine has been up).
"""

import difflib
import os
import re
import secrets
import shutil
import subprocess
import string
import sys
from contextlib import contextmanager
from pathlib import Path

BEGIN, END = "<!-- roads:begin -->", "<!-- roads:end -->"
# What the scratch directory is written as; the directory's own name has the same length.
SHOWN_ROOT = "/srv/durvex"


def config(*lines):
    return "\r\n".join(["[Public]", *lines]) + "\r\n"


def set_up(root):
    """The scratch host: Pine installed, Fir downloadable, Oak downloadable into a chosen
    directory, each with a web page."""
    host, mirror = root / "lobby", root / "mirror"
    games = host / "games"
    games.mkdir()
    mirror.mkdir()
    (mirror / "fir-setup.exe").write_bytes(b"fir")
    (mirror / "oak-setup.exe").write_bytes(b"oak")
    (host / "Games" / "Pine").mkdir(parents=True)
    shutil.copy2(host / "pine-game", host / "Games" / "Pine" / "pine-game")
    (games / "Pine.ini").write_text(config(
        "TopKey=Software\\Pine", "ExeKey=Exe", "URL=https://pine.example/home"))
    (games / "Fir.ini").write_text(config(
        "TopKey=Software\\Fir", "ExeKey=Exe", "IfDown=1", f"DownURL={(mirror / 'fir-setup.exe').as_uri()}"))
    (games / "Oak.ini").write_text(config(
        "TopKey=Software\\Oak", "ExeKey=Exe", "IfDown=1", "IsMosk=1",
        f"DownURL={(mirror / 'oak-setup.exe').as_uri()}"))
    items = [
        '{"id": 7, "type": 9, "name": "Pine", "config": "Pine.ini"}', '{"id": 7, "type": 8, "name": "Pine"}',
        '{"id": 7, "type": 10, "name": "Pine Server", "data": "[Server]\\r\\nHost=pine.example\\r\\n"}',
        '{"id": 8, "type": 9, "name": "Fir", "config": "Fir.ini"}', '{"id": 8, "type": 8, "name": "Fir"}',
        '{"id": 9, "type": 9, "name": "Oak", "config": "Oak.ini"}', '{"id": 9, "type": 8, "name": "Oak"}',
    ]
    (games / "tree.json").write_text('{"items": [\n  ' + ",\n  ".join(items) + "\n]}\n")
    (host / "registry.reg").write_text(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pine]\r\n"
        '"Exe"="Games\\\\Pine\\\\pine-game"\r\n')
    return host


# Each road: its heading, what it shows, the lobby runs before it (not drawn) and its own run.
ROADS = [
    ("Detection and launch",
     "`lobby doubleclick 7:10`: the server entry of the installed game Pine. The module writes the "
     "game's configuration file, reads TopKey and ExeKey from it, the install path from the "
     "registry, tests it, writes `newgames.cfg` beside the game and starts it with the enciphered "
     "block.",
     [], ["doubleclick", "7:10"]),
    ("Download, with the earlier-download prompt",
     "`lobby --choice 1 doubleclick 8:9` after an earlier run downloaded Fir: the module finds the "
     "saved installer in `mosk.ini`, asks continue / download again / cancel, and on \"continue\" "
     "hands the URLs to the download service; the service reports the task, which ends the "
     "download's bookkeeping.",
     [["doubleclick", "8:9"]], ["--choice", "1", "doubleclick", "8:9"]),
    ("The download-directory dialog",
     "`lobby --dialog browse:/srv/durvex/chosen,start doubleclick 9:9`: Oak says IsMosk=1, so the module "
     "runs its dialog, the user picks a directory and presses start, and the download goes there.",
     [], ["--dialog", "browse:{root}/chosen,start", "doubleclick", "9:9"]),
    ("The web page",
     "`lobby navigate 7:9`: the module writes the configuration file once, reads URL from it and "
     "hands a copy of it to the host's browser.",
     [], ["navigate", "7:9"]),
]


def normalise(text, root):
    text = text.replace(str(root), SHOWN_ROOT)
    return re.sub(r"[0-9a-f]{32,}", "(block)", text)


@contextmanager
def scratch_root():
    """A new directory, private to this run, whose resolved path is as long as SHOWN_ROOT:
    made under TMPDIR when that is short enough, else under /tmp."""
    for base in (os.environ.get("TMPDIR", "/tmp"), "/tmp"):
        base = Path(base).resolve()
        length = len(SHOWN_ROOT) - len(str(base)) - 1
        if length >= 4 and base.is_dir():
            break
    else:
        raise SystemExit(f"roads.py: {base} is too long a path for a scratch directory")
    alphabet = string.ascii_lowercase + string.digits
    for _ in range(100):
        root = base / "".join(secrets.choice(alphabet) for _ in range(length))
        try:
            root.mkdir(mode=0o700)
            break
        except FileExistsError:
            continue
    else:
        raise SystemExit(f"roads.py: no free scratch directory in {base}")
    try:
        yield root
    finally:
        shutil.rmtree(root)


def diagram(installed, before, arguments):
    with scratch_root() as root:
        shutil.copytree(installed, root / "lobby")
        host = set_up(root)
        lobby = str(host / "lobby")
        for run in before:
            subprocess.run([lobby, *run], check=True, capture_output=True, timeout=120)
        sequence = root / "road.mmd"
        words = [word.replace("{root}", str(root)) for word in arguments]
        subprocess.run([lobby, "--sequence", str(sequence), *words], check=True,
                       capture_output=True, timeout=120)
        return normalise(sequence.read_text(encoding="utf-8"), root)


def comparable(text):
    """The text without the tick count and the sizes that follow from its number of digits: the
    plain text's length and the cipher's sizes, from the tick count to the encryption."""
    lines, masking = [], False
    for line in text.splitlines():
        masking = masking or "tickCount()" in line
        lines.append(re.sub(r"\d+", "#", line) if masking else line)
        masking = masking and "CipherService.Encrypt(" not in line
    return lines


def section(installed):
    parts = [BEGIN,
             "<!-- Made by scripts/docs/roads.py from lobby runs: run it to bring this part up to "
             "date; a test fails while it is stale. -->",
             "Each diagram is one lobby run: the calls from the module to the host (`M->>H`) and "
             "to the OS through the platform seam (`M->>O`), the host's calls into the module "
             "(`H->>M`), each command as a note across all three and what the host was made to "
             "do as a note on the host. Long texts are cut at 110 characters."]
    for heading, text, before, arguments in ROADS:
        parts += [f"### {heading}", text, "```mermaid\n" + diagram(installed, before, arguments) + "```"]
    parts.append(END)
    return "\n\n".join(parts)


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--check"):
        print(__doc__, file=sys.stderr)
        return 2
    installed, docs = Path(argv[1]), Path(argv[2])
    text = docs.read_text(encoding="utf-8")
    if text.count(BEGIN) != 1 or text.count(END) != 1:
        print(f"{docs}: needs one {BEGIN} and one {END}", file=sys.stderr)
        return 2
    head, rest = text.split(BEGIN)
    _, tail = rest.split(END)
    updated = head + section(installed) + tail
    if len(argv) == 4:
        wanted, found = comparable(updated), comparable(text)
        if wanted != found:
            print(f"{docs}: the road diagrams are out of date; run scripts/docs/roads.py "
                  f"HOST {docs}", file=sys.stderr)
            diff = difflib.unified_diff(found, wanted, "docs", "lobby runs", lineterm="")
            print("\n".join(list(diff)[:80]), file=sys.stderr)
            return 1
        return 0
    docs.write_text(updated, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
