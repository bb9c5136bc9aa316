#!/usr/bin/env python3
"""Checks that no operation a host calls stands after a virtual destructor in the tables of the
interfaces that the module implements.

GCC gives a virtual destructor two slots (complete and deleting), MSVC one: every slot after a
destructor stands one place later for GCC than for a host built with MSVC. Only operations that
the module calls on itself may stand there.

  check_layouts.py DUMP    DUMP: the class dump of g++ -fdump-lang-class over the module's
                           component headers
"""
import re
import sys

# Operations after a destructor that no host calls: the hook the component calls on itself.
CALLED_BY_THE_MODULE_ONLY = {"OnSetLogicFactory"}

VTABLE = re.compile(r"^Vtable for (durvex::\S+)$")
ENTRY = re.compile(r"^\d+\s+(.*)$")
BASE = re.compile(r"^\s*(durvex::.+?) \(0x[0-9a-fx]+\) (\d+)")


def read_vtables(lines):
    """Class -> list of groups (one per vptr), each a list of entries after offset and RTTI."""
    vtables, current = {}, None
    for line in lines:
        match = VTABLE.match(line)
        if match:
            current = vtables.setdefault(match.group(1), [])
            continue
        match = ENTRY.match(line) if current is not None else None
        if match is None:
            current = None if line.strip() == "" else current
            continue
        entry = match.group(1)
        if "(& _ZTI" in entry:
            if current and current[-1]:
                current[-1].pop()  # the offset-to-top before this RTTI entry
            current.append([])
        elif current:
            current[-1].append(entry)
    return vtables


def primary_bases(lines, name):
    """The bases of `name` that share its first table: those at offset 0 that are primary."""
    bases, in_layout, previous = [], False, None
    for line in lines:
        if line.startswith(name + " (0x"):
            in_layout = True
            continue
        if not in_layout:
            continue
        if line.strip() == "":
            break
        match = BASE.match(line)
        if match:
            previous = match.group(1) if match.group(2) == "0" else None
        elif "primary-for" in line and previous:
            bases.append(previous)
    return bases


def operation(entry):
    name = entry.rsplit("::", 1)[-1]
    return "~" if name.startswith("~") else name


def check(path):
    with open(path, encoding="utf-8", errors="replace") as dump:
        lines = dump.read().splitlines()
    vtables = read_vtables(lines)
    abstract = {name: len(groups[0]) for name, groups in vtables.items()
                if groups and any("__cxa_pure_virtual" in e for e in groups[0])}
    failures, checked = [], 0
    for name, groups in vtables.items():
        if name in abstract or not groups:
            continue
        for index, group in enumerate(groups):
            # In the first table only the interface's own slots count: GCC appends there the
            # class's operations of its other bases, which a host reaches through their tables.
            # That interface is the smallest abstract primary base with a destructor slot (an
            # abstract class's table shows its destructor slots as 0).
            size = len(group)
            if index == 0:
                interfaces = [abstract[b] for b in primary_bases(lines, name)
                              if b in abstract and "0" in vtables[b][0]]
                size = min(interfaces, default=len(group))
            names = [operation(e) for e in group[:size]]
            if "~" not in names:
                continue
            checked += 1
            after = names[names.index("~"):]
            for op in after:
                if op != "~" and op not in CALLED_BY_THE_MODULE_ONLY:
                    failures.append(f"{name}, table {index}: {op} stands after the destructor")
    for failure in failures:
        print("layout: FAIL " + failure)
    if checked == 0:
        print("layout: FAIL no table with a virtual destructor found in " + path)
        return 1
    print(f"layout: {checked} tables with a virtual destructor, "
          f"{'no' if not failures else len(failures)} host operation after one")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(check(sys.argv[1]))
