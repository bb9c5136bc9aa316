#!/usr/bin/env python3
"""Runs the README's "Try it" scenario as a reader would copy it, and checks that it shows a
launch, a download, the prompt of a second download and a web page, that explain tells why the
download happens, and that doctor finds both games as their files say.

    readme_scenario.py SOURCE_DIR BUILD_DIR

The one change to the copied text: `build/release` becomes BUILD_DIR, so that every preset's build
is tried. The scenario's own scratch directory goes under a temporary directory of this test.
"""

import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def scenario(readme):
    text = readme.read_text(encoding="utf-8")
    block = re.search(r"<!-- scenario:begin -->\n```sh\n(.*?)```\n<!-- scenario:end -->", text, re.S)
    if block is None:
        sys.exit(f"{readme}: no ```sh block between the scenario markers")
    return block.group(1)


def main(source, build):
    script = scenario(Path(source) / "README.md").replace("build/release",
                                                          str(Path(build).resolve()))
    with tempfile.TemporaryDirectory(prefix="durvex-readme-") as scratch, \
            tempfile.TemporaryFile() as out:
        # The started game may outlive the lobby: its output goes to a file, not a pipe.
        status = subprocess.run(["bash", "-e", "-c", script], cwd=source, stdout=out,
                                stderr=subprocess.STDOUT, timeout=240,
                                env={**os.environ, "TMPDIR": scratch}).returncode
        # Read without a seek: a game still running shares the file's offset.
        shown = os.pread(out.fileno(), os.fstat(out.fileno()).st_size, 0).decode("utf-8", "replace")
    expected = [r"^launch    .*pine-game with a 64-byte enciphered block [0-9a-f]+$",
                r"^fetched   key 1 from file://.*/mirror/fir-setup\.exe to .*fir-setup\.exe$",
                r"^prompt    .*-> button 3$",
                r"^browser   https://pine\.example/home ",
                r"^  decision            download$",
                r"^Pine +7:10 +yes +launch +ok$",
                r"^Fir +8:9 +no +download +ok$",
                r'^  os        readRegistryValue\(HKEY_CURRENT_USER, "Software\\\\Pine", "Exe"']
    missing = [line for line in expected if not re.search(line, shown, re.M)]
    if status != 0 or missing:
        print(shown)
        print(f"status {status}; missing: {missing}", file=sys.stderr)
        return 1
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
