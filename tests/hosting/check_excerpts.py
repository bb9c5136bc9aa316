"""Fails when a code block of a document that is marked as an excerpt is no longer a verbatim
part of the file that it names. A marked block is the fenced block right after a line
    <!-- excerpt: docs/examples/host_example.c -->
whose path is relative to the repository root.

    check_excerpts.py ROOT DOC
"""
import pathlib
import re
import sys

MARKER = re.compile(r"^<!-- excerpt: (\S+) -->$")


def excerpts(lines):
    """(source, block text, line number) for every marked block."""
    i = 0
    while i < len(lines):
        match = MARKER.match(lines[i])
        i += 1
        if not match:
            continue
        if i >= len(lines) or not lines[i].startswith("```"):
            raise ValueError(f"line {i}: the excerpt marker is not followed by a code block")
        start = i + 1
        end = start
        while end < len(lines) and lines[end] != "```":
            end += 1
        if end == len(lines):
            raise ValueError(f"line {start}: the excerpt's code block does not end")
        yield match.group(1), "".join(l + "\n" for l in lines[start:end]), start
        i = end + 1


def main(root, doc):
    root = pathlib.Path(root)
    lines = pathlib.Path(doc).read_text(encoding="utf-8").splitlines()
    found = 0
    bad = 0
    for source, block, line in excerpts(lines):
        found += 1
        text = (root / source).read_text(encoding="utf-8")
        if block not in text:
            bad += 1
            print(f"{doc}:{line}: this excerpt is not the text of {source}:\n{block}")
    if found == 0:
        print(f"{doc} marks no excerpt")
        return 1
    print(f"{found} excerpts checked, {bad} out of date")
    return 1 if bad else 0


if __name__ == "__main__":
    try:
        sys.exit(main(*sys.argv[1:]))
    except (ValueError, OSError) as error:
        print(error)
        sys.exit(1)
