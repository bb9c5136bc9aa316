#!/usr/bin/env python3
"""Checks that every #include of src/, crypto/, hostsim/ and tools/ follows the layer order:

    support < platform < host < component < {launcher, locator, dialog} < download < manager < module

A file of src/ includes its own folder and the folders below it; launcher/, locator/ and dialog/
stand side by side and include none of each other. The backends' folders (platform/posix/,
platform/win32/, platform/observed/) are included from platform/ alone. crypto/ includes only
itself; hostsim/ stands above src/ and crypto/; tools/ above all of them. Nothing below includes
what stands above it.

Prints each include against the order as FILE:LINE and exits with 1 when there is one.
Usage: scripts/check_layers.py [ROOT]   (the repository by default)
"""
import os
import re
import sys

# The module's folders, lowest first; folders of one rank stand side by side.
MODULE_ORDER = [["support"], ["platform"], ["host"], ["component"],
                ["launcher", "locator", "dialog"], ["download"], ["manager"], ["module"]]
RANK = {folder: rank for rank, folders in enumerate(MODULE_ORDER) for folder in folders}
ORDER_TEXT = " < ".join(
    folders[0] if len(folders) == 1 else "{" + ", ".join(folders) + "}" for folders in MODULE_ORDER)
# Folders inside platform/ that only platform/ itself includes.
BACKENDS = ("platform/posix/", "platform/win32/", "platform/observed/")
# What each part above src/ may include besides itself.
ABOVE = {"crypto": set(), "hostsim": {"src", "crypto"}, "tools": {"src", "crypto", "hostsim"}}
SCANNED = ("src", "crypto", "hostsim", "tools")
SOURCE = re.compile(r"\.(c|cpp|h)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# Includes that stand against the order until the work that removes them lands, as (file,
# included path): none now. Remove an entry with its include.
KNOWN = set()


def resolve(root, including, name):
    """The repository path that `name` names from `including`, or None for a system header."""
    for base in (os.path.dirname(including), "src", ""):
        path = os.path.normpath(os.path.join(base, name))
        if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
            return path.replace(os.sep, "/")
    return None


def part(path):
    """("src", folder) for the module's code, else (top folder, None)."""
    pieces = path.split("/")
    if pieces[0] == "src":
        return "src", pieces[1] if len(pieces) > 2 else None
    return pieces[0], None


def fault(including, included):
    """Why `including` may not include `included`, or None when the order allows it."""
    top, folder = part(including)
    to_top, to_folder = part(included)
    if top != "src":
        if to_top == top or to_top in ABOVE.get(top, set()):
            if to_top == "src" and included.startswith(tuple("src/" + b for b in BACKENDS)):
                return "a backend's own header is included from platform/ alone"
            return None
        allowed = "".join(f", {other}/" for other in sorted(ABOVE.get(top, set())))
        return f"{top}/ includes only itself{allowed}, never {to_top}/"
    if to_top != "src":
        return f"src/ includes only itself, never {to_top}/"
    inner = included[len("src/"):]
    if inner.startswith(BACKENDS) and folder != "platform":
        return "a backend's own header is included from platform/ alone"
    if folder is None or to_folder is None or folder == to_folder:
        return None
    if folder not in RANK or to_folder not in RANK:
        return f"src/{folder or to_folder}/ has no place in the order ({ORDER_TEXT})"
    if RANK[to_folder] < RANK[folder]:
        return None
    if RANK[to_folder] == RANK[folder]:
        return f"{folder}/ and {to_folder}/ stand side by side ({ORDER_TEXT})"
    return f"{folder}/ stands below {to_folder}/ ({ORDER_TEXT})"


def sources(root):
    for top in SCANNED:
        for directory, folders, files in os.walk(os.path.join(root, top)):
            folders.sort()
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = 0
    seen = set()
    for path in sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                included = match and resolve(root, path, match.group(1))
                if not included:
                    continue
                why = fault(path, included)
                if why is None:
                    continue
                if (path, included) in KNOWN:
                    seen.add((path, included))
                    continue
                print(f"{path}:{number}: {line.strip()}: {why}", file=sys.stderr)
                faults += 1
    for path, included in sorted(KNOWN - seen):
        print(f"check-layers: {path} no longer includes {included}: remove it from KNOWN",
              file=sys.stderr)
    if faults:
        print(f"check-layers: {faults} include(s) against the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
