#!/usr/bin/env python3
"""Hostile inputs through the installed lobby, one row each: the game tree, the registry, the
download-location file mosk.ini and the host's own location are set up to plant programs,
name victims and block reads. Every row runs the lobby in a scratch root, from a current
directory of its own, and compares a snapshot of the root before and after the run:

- nothing is started but the installed game (no "launch" event for anything else, and no
  launches.log written by a planted copy of the game);
- nothing is deleted but the download and its partial file;
- nothing is written outside the host's Temp/, the download directory, the game's own folder
  and the host's record of downloads (config/Dynamic/mosk.ini);
- every run ends at once, whatever stands at a path that the module or the lobby reads.

Rows marked POSIX or Windows only use path forms that exist on that platform alone; the
Windows rows run the Windows lobby under Wine (see lobby_e2e.py for the environment).
"""

import http.server
import json
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from unittest import mock
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from lobby_e2e import (GAME, INSTALLED, LOBBY, RUNNER, WINDOWS, WINE, LobbyTest,  # noqa: E402
                       captured, mosk_ini, pine_config, seen, windows_tool)

MARKER = "launches.log"  # what any copy of the game writes beside itself when started
ANSWER_WITHIN = 120      # seconds: a blocked read would hold the lobby forever; a loaded machine is slow


def snapshot(roots):
    """What stands under `roots`: path -> (kind, size, mtime, mode), links not followed."""
    found = {}
    for root in roots:
        for directory, names, files in os.walk(root, followlinks=False):
            for name in names + files:
                path = Path(directory) / name
                info = os.lstat(path)
                found[path] = (stat.S_IFMT(info.st_mode), info.st_size, info.st_mtime_ns,
                               stat.S_IMODE(info.st_mode))
    return found


def under(path, directory):
    try:
        path.relative_to(directory)
        return True
    except ValueError:
        return False


def read_only(path, text="victim"):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)
    path.chmod(0o444)
    return path


class HostileInputTest(LobbyTest):
    def setUp(self):
        super().setUp()
        self.cwd = self.scratch / "cwd"
        self.cwd.mkdir()
        self.elsewhere = self.scratch / "elsewhere"
        self.elsewhere.mkdir()
        self.extra_roots = []
        (self.mirror / "pine-setup.exe").write_bytes(b"installer" * 100)

    def tearDown(self):
        for root in [self.scratch, *self.extra_roots]:
            for directory, _, files in os.walk(root):
                for name in files:
                    path = Path(directory) / name
                    if not path.is_symlink():
                        path.chmod(0o644)
        super().tearDown()

    def each(self, rows, check):
        """Checks each row of `rows()` in a fresh scratch root; `rows` is called after each
        reset, so that its paths name the new root."""
        for i in range(len(rows())):
            self.tearDown()
            self.setUp()
            row = rows()[i]
            with self.subTest(row=repr(row[0])[:60]):
                check(*row)

    # --- setting up -------------------------------------------------------------------------

    def planted(self, path):
        """A copy of the game where only the current directory (or another tree) would find it."""
        path.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(self.host / GAME, path)
        return path

    def drive_c(self):
        """Under Wine: drive C:, whose current directory is its root for a process on Z:."""
        drive = Path(RUNNER[1]) / "drive_c"
        self.extra_roots.append(drive / "durvex-hostile")
        return drive

    def download_game(self, **extra):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe"), **extra))

    def mosk(self, text):
        path = self.host / "config" / "Dynamic" / "mosk.ini"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(text.encode("utf-8") if isinstance(text, str) else text)

    def fifo(self, path):
        path.parent.mkdir(parents=True, exist_ok=True)
        if path.exists():
            path.unlink()
        os.mkfifo(path)
        return path

    # --- running a row ----------------------------------------------------------------------

    def row(self, *arguments, started=None, deletable=(), writable=(), status=0, host=None,
            prefix=(), limits=None, within=ANSWER_WITHIN):
        """Runs the lobby of `host` (the scratch host by default) from the row's own current
        directory and checks what the run started, deleted and wrote. `prefix` comes before the
        command (a wrapper that runs it), `limits` is called in the child before it starts; the
        run must end within `within` seconds."""
        host = host or self.host
        roots = [self.scratch, *self.extra_roots]
        before = snapshot(roots)
        command = [*prefix, *RUNNER, str(host / LOBBY), "--json", *arguments]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                code = subprocess.run(command, stdout=out, stderr=err, cwd=self.cwd,
                                      timeout=within, preexec_fn=limits).returncode
            except subprocess.TimeoutExpired:
                self.fail(f"the lobby did not answer within {within} s: {arguments}")
            stdout = captured(out).decode("utf-8", "replace")
            stderr = captured(err).decode("utf-8", "replace")
        self.stderr = stderr
        self.assertEqual(code, status, stderr)
        events = [json.loads(line) for line in stdout.splitlines() if line.startswith("{")]
        launches = [event for event in events if event["event"] == "launch"]
        if started is None:
            self.assertEqual(launches, [], "nothing may start")
        else:
            self.assertEqual(len(launches), 1, launches)
            self.await_marker(started.parent / MARKER)
        time.sleep(0.2 if not WINE else 1.0)  # a planted program that did start writes now
        after = snapshot(roots)

        game_folder = started.parent if started is not None else None
        allowed_writes = [host / "Temp", host / "Download", *writable]
        if game_folder is not None:
            allowed_writes.append(game_folder)
        record = host / "config" / "Dynamic" / "mosk.ini"
        for path in sorted(set(before) - set(after)):
            self.assertIn(path, [Path(p) for p in deletable], f"deleted {path}")
        for path in sorted(after):
            if before.get(path) == after[path]:
                continue
            if path.name == MARKER:
                self.assertEqual(path.parent, game_folder, f"a planted program ran: {path}")
                continue
            if path == record or path in (record.parent, record.parent.parent):
                continue
            ok = any(path == d or under(path, d) for d in allowed_writes)
            # A directory whose entries changed inside an allowed place is that place's parent.
            ok = ok or any(under(d, path) for d in allowed_writes if after[path][0] == stat.S_IFDIR)
            self.assertTrue(ok, f"written outside where it belongs: {path}")
        return events

    def await_marker(self, marker):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not marker.exists():
            time.sleep(0.05)
        self.assertTrue(marker.exists(), f"the installed game did not run: {marker}")


class InstallPathTest(HostileInputTest):
    """Install paths that the current directory would decide, and directories."""

    def assert_starts_nothing(self, exe_value, plants=()):
        self.write_tree(pine_config())
        self.install_pine(exe_value=exe_value)
        for path in plants:
            self.planted(path)
        events = self.row("--user", "7", "doubleclick", "7:10")
        for path in plants:
            self.assertFalse((path.parent / "newgames.cfg").exists(), path)
        return events

    @unittest.skipIf(WINDOWS, "POSIX path forms")
    def test_posix_forms_with_a_colon_or_two_backslashes_start_nothing(self):
        rows = lambda: [
            ("C:\\Games\\Pine\\pine-game", [self.cwd / "C:" / "Games" / "Pine" / GAME]),
            ("C:pine-game", [self.cwd / "C:pine-game"]),
            ("Games\\Pine\\pine-game:x",
             [self.cwd / "Games" / "Pine" / "pine-game:x",
              self.host / "Games" / "Pine" / "pine-game:x"]),
            ("\\\\server\\share\\pine-game", []),
        ]
        self.each(rows, self.assert_starts_nothing)

    @unittest.skipUnless(WINE, "Windows path forms, under Wine")
    def test_windows_drive_relative_and_stream_forms_start_nothing(self):
        drive = self.drive_c()
        self.addCleanup(shutil.rmtree, drive / "durvex-hostile", True)
        rows = lambda: [
            ("C:durvex-hostile\\pine.exe", [drive / "durvex-hostile" / "pine.exe"]),
            ("Games\\Pine\\pine-game.exe:x", []),
            (f"{seen(self.host)}\\Games\\Pine\\pine-game.exe:x", []),
        ]
        def check(exe, plants):
            self.drive_c()
            self.assert_starts_nothing(exe, plants)
        self.each(rows, check)

    def test_a_single_leading_backslash_starts_the_game_under_the_host(self):
        self.write_tree(pine_config())
        games = self.install_pine(exe_value=f"\\Games\\Pine\\{GAME}")
        self.row("--user", "7", "doubleclick", "7:10", started=games / GAME)
        self.assertTrue((games / "newgames.cfg").exists())

    @unittest.skipIf(WINDOWS, "a symbolic link, as a package wrapper installs one")
    def test_a_game_installed_as_a_link_starts(self):
        self.write_tree(pine_config())
        link = self.host / "Games" / "Link" / GAME
        link.parent.mkdir(parents=True)
        games = self.install_pine(exe_value=seen(link))
        link.symlink_to(games / GAME)
        # The game runs as its target, which writes beside itself; the copy goes beside the link.
        self.row("--user", "7", "doubleclick", "7:10", started=games / GAME,
                 writable=[link.parent])
        self.assertTrue((link.parent / "newgames.cfg").exists())

    @unittest.skipUnless(WINE, "Windows path forms, under Wine")
    def test_forward_and_mixed_separators_start_the_game(self):
        def forms():
            path = seen(self.host / "Games" / "Pine" / GAME)
            mixed = path[:2] + path[2:].replace("\\", "/", path.count("\\") // 2)
            return [(path.replace("\\", "/"),), (mixed,)]
        def check(exe):
            self.write_tree(pine_config())
            games = self.install_pine(exe_value=exe)
            self.row("--user", "7", "doubleclick", "7:10", started=games / GAME)
        self.each(forms, check)

    def test_a_directory_starts_nothing_and_gets_no_copy(self):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe")))
        games = self.install_pine(exe_value=seen(self.host / "Games" / "Pine"))
        events = self.row("--user", "7", "doubleclick", "7:10")
        self.assertFalse((games.parent / "newgames.cfg").exists())
        # It still counts as installed: no download either.
        self.assertEqual([e for e in events if e["event"] == "download"], [])

    def test_long_nul_holding_and_non_utf8_install_paths(self):
        # The value as the registry holds it (bytes: raw in the POSIX registry file), and
        # whether it names the installed game: a NUL ends the path that the module reads.
        rows = lambda: [
            ("Games\\" + "p" * 1000, False),
            ("Games\\Pine\\" + "\u677e" * 300, False),
        ] + ([] if WINDOWS else [
            (f"Games\\Pine\\{GAME}\u0000.txt", True),
            (b"Games\\\\Pine\\\\\xc3\x28" + GAME.encode(), False),
            (b"Games\\\\Pine\\\\\xff" + GAME.encode(), False),
        ])
        def check(exe, installed):
            self.write_tree(pine_config())
            games = self.install_pine()
            if isinstance(exe, bytes):
                (self.host / "registry.reg").write_bytes(
                    b"Windows Registry Editor Version 5.00\r\n"
                    b"[HKEY_CURRENT_USER\\Software\\Pine]\r\n\"Exe\"=\"" + exe + b"\"\r\n")
            else:
                (self.host / "registry.reg").unlink(missing_ok=True)
                self.install_pine_again(exe)
            self.row("--user", "7", "doubleclick", "7:10",
                     started=games / GAME if installed else None)
        self.each(rows, check)

    def install_pine_again(self, exe):
        """The install record alone, the game being in place already."""
        if WINDOWS:
            from lobby_e2e import PINE_KEY, windows_tool
            windows_tool("reg", "add", PINE_KEY, "/v", "Exe", "/d", exe, "/f")
            return
        escaped = exe.replace("\\", "\\\\")
        (self.host / "registry.reg").write_text(
            "Windows Registry Editor Version 5.00\r\n"
            "[HKEY_CURRENT_USER\\Software\\Pine]\r\n" f'"Exe"="{escaped}"\r\n',
            encoding="utf-8")


class EarlierDownloadTest(HostileInputTest):
    """mosk.ini entries that name files which no download made."""

    def download_again(self, entry, victims, writable=(), prompted=False):
        """"Download again" of what `entry` names: the prompt stands as the entry's lookup
        finds something there, and every victim stays, read-only."""
        self.download_game(IsMosk=1)
        self.mosk(f"[public]\r\npine-setup.exe={entry}\r\n")
        for victim in victims:
            if not victim.exists():
                read_only(victim)
            read_only(Path(str(victim) + ".tdl"))
        events = self.row("--choice", "2", "--dialog", "cancel", "doubleclick", "7:9",
                          writable=writable)
        self.assertEqual(len([e for e in events if e["event"] == "choice"]), int(prompted))
        for victim in victims:
            for path in (victim, Path(str(victim) + ".tdl")):
                self.assertTrue(path.exists(), path)
                self.assertEqual(stat.S_IMODE(path.stat().st_mode) & 0o222, 0, f"{path} writable")

    def test_victims_anywhere_survive_download_again(self):
        def rows():
            victim = self.elsewhere / "victim.doc"
            found = [
                (seen(victim), [victim], True),
                ("..\\elsewhere\\victim.doc", [victim], True),
                (seen(self.host / "Dir" / "pine-setup.exe"), [], True),  # a directory of that name
            ]
            if not WINDOWS:
                found.append(("C:\\Temp\\victim.exe", [self.cwd / "C:" / "Temp" / "victim.exe"],
                              False))
                found.append(("C:pine-setup.exe", [self.cwd / "C:pine-setup.exe"], False))
                # Named like the installer, but a link to the victim, or a second name of it:
                # the snapshot sees it deleted.
                found.append((seen(self.host / "Links" / "pine-setup.exe"), [victim], True))
                found.append((seen(self.host / "Hard" / "pine-setup.exe"), [victim], True))
            elif WINE:
                found.append(("C:\\durvex-hostile\\victim.exe",
                              [Path(RUNNER[1]) / "drive_c" / "durvex-hostile" / "victim.exe"],
                              True))
            return found
        if WINE:
            self.addCleanup(shutil.rmtree, self.drive_c() / "durvex-hostile", True)
        def check(entry, victims, prompted):
            (self.host / "Dir" / "pine-setup.exe").mkdir(parents=True)
            if not WINDOWS:
                victim = read_only(self.elsewhere / "victim.doc")
                (self.host / "Links").mkdir()
                (self.host / "Links" / "pine-setup.exe").symlink_to(victim)
                (self.host / "Hard").mkdir()
                os.link(victim, self.host / "Hard" / "pine-setup.exe")
            if WINE:
                self.drive_c()
            self.download_again(entry, victims, prompted=prompted)
        self.each(rows, check)

    def test_a_download_saved_under_another_name_is_continued_in_its_folder(self):
        # A host that strips "?v2" from a URL, or renames a duplicate, saves it otherwise.
        chosen = self.scratch / "chosen"
        saved = read_only(chosen / "pine-setup(1).exe", "old")
        self.download_game(IsMosk=1)
        self.mosk(f"[public]\r\npine-setup.exe={seen(saved)}\r\n")
        events = self.row("--choice", "1", "doubleclick", "7:9", writable=[chosen])
        self.assertEqual(len([e for e in events if e["event"] == "choice"]), 1)
        start, = [e for e in events if e["event"] == "download"]
        self.assertEqual(start["directory"], seen(chosen))
        # Not the installer's file: "download again" would leave it as it is.
        self.download_again(seen(saved), [saved], writable=[chosen], prompted=True)

    def test_a_saved_path_cut_to_fit_deletes_nothing(self):
        # The host directory as the module sees it, and a relative entry that resolves to more
        # than 259 units: cut, it would name the file Dl/ + a...a.
        host = seen(self.host)
        cut_length = 259 - len(host) - len("\\Dl\\")
        victim = self.host / "Dl" / ("a" * cut_length)
        self.download_again("Dl\\" + "a" * (cut_length + 11) + ".exe", [victim])

    def test_a_long_nul_holding_or_non_utf8_entry_names_nothing(self):
        rows = lambda: [
            (b"x" * 5000,),
            (seen(self.elsewhere / "victim.doc").encode() + b"\x00\\pine-setup.exe",),
            (seen(self.elsewhere / "victim.doc").encode() + b"\xff\xfe",),
        ]
        def check(entry):
            victim = read_only(self.elsewhere / "victim.doc")
            self.download_game(IsMosk=1)
            self.mosk(b"[public]\r\npine-setup.exe=" + entry + b"\r\n")
            self.row("--choice", "2", "--dialog", "cancel", "doubleclick", "7:9")
            self.assertTrue(victim.exists())
        self.each(rows, check)

    def test_the_users_own_download_is_still_offered_and_replaced(self):
        chosen = self.scratch / "chosen"
        saved = read_only(chosen / "pine-setup.exe", "old")
        read_only(chosen / "pine-setup.exe.tdl", "old")
        self.download_game(IsMosk=1)
        self.mosk(f"[public]\r\npine-setup.exe={seen(saved)}\r\n")
        events = self.row("--choice", "2", "--dialog", f"browse:{seen(chosen)},start",
                          "doubleclick", "7:9", writable=[chosen],
                          deletable=[saved, chosen / "pine-setup.exe.tdl"])
        self.assertEqual(len([e for e in events if e["event"] == "choice"]), 1)
        self.assertEqual(saved.read_bytes(), b"installer" * 100)


@unittest.skipIf(WINDOWS, "the host directory rules and the registry store of POSIX")
class HostDirectoryTest(HostileInputTest):
    """A host directory that would read and write elsewhere, or that does not fit."""

    def host_at(self, directory):
        shutil.copytree(self.host, directory)
        return directory

    def test_a_host_directory_that_reads_as_another_gives_no_host_directory(self):
        # "a\b" would read and write in a/b; "h\xff" would read as "h\ufffd", written back as
        # the sibling "h\xef\xbf\xbd": the registry file, Temp/ and the program there.
        rows = lambda: [
            ("a\\b", self.scratch / "a" / "b"),
            (os.fsdecode(b"h\xff"), self.scratch / os.fsdecode(b"h\xef\xbf\xbd")),
        ]
        def check(name, other):
            odd = self.host_at(self.scratch / name)
            self.planted(other / "Games" / "Pine" / GAME)
            (other / "registry.reg").write_text(
                'Windows Registry Editor Version 5.00\r\n'
                '[HKEY_CURRENT_USER\\Software\\Pine]\r\n"Exe"="Games\\\\Pine\\\\' + GAME + '"\r\n')
            self.host = odd
            self.write_tree(pine_config())
            self.row("--user", "7", "doubleclick", "7:10", "doubleclick", "7:9", host=odd)
            self.assertFalse((other / "Temp").exists())
            self.assertFalse((odd / "Temp").exists())
        self.each(rows, check)

    def test_a_host_directory_like_h_backslash_x_ends_the_directory_walk(self):
        odd = self.host_at(self.scratch / "h\\x")
        self.host = odd
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe")))
        self.row("doubleclick", "7:9", "navigate", "7:9", host=odd)

    def test_an_executable_path_that_does_not_fit_gives_no_host_directory(self):
        deep = self.scratch
        while len(str(deep)) < 270:
            deep = deep / ("d" * 60)
        deep = self.host_at(deep)
        self.host = deep
        self.write_tree(pine_config())
        self.install_pine()
        self.row("--user", "7", "doubleclick", "7:10", "doubleclick", "7:9", host=deep)
        for ancestor in deep.parents:
            if under(ancestor, self.scratch):
                self.assertFalse((ancestor / "Temp").exists(), ancestor)


@unittest.skipIf(WINDOWS, "FIFOs and the registry store of POSIX")
class BlockingReadTest(HostileInputTest):
    """A FIFO wherever the module or the lobby reads answers at once."""

    def test_a_fifo_anywhere_that_is_read_answers_at_once(self):
        rows = lambda: [
            ("the game configuration file", lambda: self.fifo(self.host / "Temp" / "Pine.cfg"), 0),
            # The download is fetched but cannot be recorded: said, with its own status.
            ("mosk.ini", lambda: self.fifo(self.host / "config" / "Dynamic" / "mosk.ini"), 5),
            ("the registry file", lambda: self.fifo(self.host / "registry.reg"), 0),
            ("the game tree", lambda: self.fifo(self.host / "games" / "tree.json"), 2),
            ("an item's configuration file", lambda: self.fifo(self.host / "games" / "Pine.ini"),
             2),
            # The download fails on its one URL: the status of a failed download.
            ("the download's source", lambda: self.fifo(self.mirror / "pine-setup.exe"), 4),
            ("the partial file", lambda: self.fifo(self.host / "Download" / "pine-setup.exe.tdl"),
             4),
        ]
        def check(_, make, status):
            self.download_game()
            make()
            self.row("doubleclick", "7:9", "navigate", "7:9", status=status)
        self.each(rows, check)

    def test_a_huge_sparse_registry_file_answers_at_once(self):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe")))
        with open(self.host / "registry.reg", "wb") as registry:
            registry.write(b'Windows Registry Editor Version 5.00\r\n'
                           b'[HKEY_CURRENT_USER\\Software\\Pine]\r\n"Exe"="x"\r\n')
            registry.truncate(2 << 40)
        self.row("doubleclick", "7:10")

    def test_a_continued_hex_value_does_not_hide_or_make_a_value(self):
        self.write_tree(pine_config())
        games = self.install_pine()
        (self.host / "registry.reg").write_text(
            "Windows Registry Editor Version 5.00\r\n"
            "[HKEY_CURRENT_USER\\Software\\Pine]\r\n"
            '"Blob"=hex:41,\\\r\n'
            f'"Exe"="{str(games / GAME)}"\r\n')
        # Exe is the continuation of Blob's list: no install path, nothing started.
        self.row("--user", "7", "doubleclick", "7:10")


@unittest.skipIf(WINDOWS, "the registry store of POSIX")
class RegistryShapeTest(HostileInputTest):
    """A registry file of any shape costs time and memory in proportion to its size: the run
    ends within a limit of CPU time and memory that only a cost beyond the file's size reaches,
    still finds Pine's install record after the hostile part, and names only the first few
    lines that it does not understand."""

    CPU_SECONDS = 30
    MEMORY = 2 << 30  # address space natively; under the sanitizers, the most resident memory

    def bounded(self, *arguments):
        """The lobby's status, events, stderr and peak resident bytes, under the limits."""
        sanitized = b"__asan_init" in (self.host / LOBBY).read_bytes()

        def limit():
            resource.setrlimit(resource.RLIMIT_CPU, (self.CPU_SECONDS, self.CPU_SECONDS))
            if not sanitized:  # the sanitizers reserve far more address space than they use
                resource.setrlimit(resource.RLIMIT_AS, (self.MEMORY, self.MEMORY))

        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen([*RUNNER, str(self.host / LOBBY), "--json", *arguments],
                                       stdout=out, stderr=err, cwd=self.cwd, preexec_fn=limit)
            timer = threading.Timer(ANSWER_WITHIN, process.kill)
            timer.start()
            _, status, usage = os.wait4(process.pid, 0)
            timer.cancel()
            process.returncode = os.waitstatus_to_exitcode(status)
            stdout = captured(out).decode("utf-8", "replace")
            events = [json.loads(line) for line in stdout.splitlines() if line.startswith("{")]
            stderr = captured(err).decode("utf-8", "replace")
        return process.returncode, events, stderr, usage.ru_maxrss * 1024

    def test_a_hostile_shape_costs_what_its_size_does(self):
        header = "Windows Registry Editor Version 5.00\r\n"
        rows = lambda: [
            # 1 MB: every value used to hold its own copy of the 500,000-unit path (50 GB).
            ("one long key header and 50,000 values",
             header + "[HKEY_CURRENT_USER\\Software\\" + "k" * 500_000 + "]\r\n"
             + "".join(f'"{n}"="v"\r\n' for n in range(50_000)), 0),
            # 2 MB: each removal of K used to walk every key whose name began with "K", its
            # 40,000 siblings K0, K1, ... included.
            ("40,000 keys and as many removals of a key that their names begin with",
             header + "".join(f'[HKEY_CURRENT_USER\\K{n}]\r\n"V"="v"\r\n' for n in range(40_000))
             + "[-HKEY_CURRENT_USER\\K]\r\n" * 40_000, 0),
            # 4 MB: each junk line used to be a host-log line and a warning on stderr.
            ("two million lines of junk", header + "x\n" * 2_000_000, 2_000_000),
        ]

        def check(_, hostile, junk):
            self.write_tree(pine_config())
            games = self.install_pine()
            record = (self.host / "registry.reg").read_bytes().decode("utf-8")
            (self.host / "registry.reg").write_text(
                hostile + record.split("\r\n", 1)[1], encoding="utf-8")
            status, events, stderr, peak = self.bounded("--user", "7", "doubleclick", "7:10")
            self.assertEqual(status, 0, stderr[-2000:])
            self.assertEqual(len([e for e in events if e["event"] == "launch"]), 1, events[-3:])
            self.await_marker(games / MARKER)
            self.assertLess(peak, self.MEMORY)
            warnings = [line for line in stderr.splitlines() if line.startswith("lobby: warning:")]
            if junk:
                self.assertEqual(len(warnings), 11, warnings[:3])
                self.assertIn(f"{junk - 10} more lines skipped or values dropped", warnings[-1])
            else:
                self.assertEqual(warnings, [])
        self.each(rows, check)


@unittest.skipIf(WINDOWS, "symbolic links, as any user makes them on POSIX")
class LinkedWriteTest(HostileInputTest):
    """A link where the stand-in host or the lobby writes leads to a victim outside."""

    def test_no_write_goes_through_a_link(self):
        rows = lambda: [
            ("the game configuration file", self.host / "Temp" / "Pine.cfg",
             ("--user", "7", "doubleclick", "7:10", "navigate", "7:9"), 0),
            # The download fails: status 4.
            ("the partial download", self.host / "Download" / "pine-setup.exe.tdl",
             ("doubleclick", "7:9"), 4),
        ]
        def check(_, link, commands, status):
            self.download_game()
            victim = self.elsewhere / "victim.doc"
            victim.write_text("victim")
            link.parent.mkdir(parents=True, exist_ok=True)
            link.symlink_to(victim)
            self.row(*commands, status=status)
            self.assertEqual(victim.read_text(), "victim")
            self.assertTrue(link.is_symlink(), link)
        self.each(rows, check)


class TreeInputTest(HostileInputTest):
    """Long, NUL-holding and non-UTF-8 names and configuration data from the game tree."""

    def test_odd_names_and_data_write_only_in_temp(self):
        rows = lambda: [
            ("p" * 300, b"[Public]\r\nIfDown=1\r\nDownURL=" + self.url("pine-setup.exe").encode()),
            ("Pi\u0000ne", b"[Public]\r\nIfDown=0\r\n"),
            ("..", b"[Public]\r\n"),
            ("松\u00ff", b"[Public]\r\nTopKey=\xff\xfe\x00\r\nExeKey=\xc3\x28\r\nIfDown=0\r\n"),
            ("Pine", b"\x00" * 3000 + b"[Public]\r\nURL=" + b"u" * 5000),
        ]
        def check(name, config):
            (self.host / "games" / "Pine.ini").write_bytes(config)
            items = [{"id": 7, "type": 9, "name": name, "config": "Pine.ini"},
                     {"id": 7, "type": 8, "name": name},
                     {"id": 7, "type": 10, "name": "entry", "data": "[E]"}]
            (self.host / "games" / "tree.json").write_text(json.dumps({"items": items}))
            self.row("--dialog", "cancel", "doubleclick", "7:9", "doubleclick", "7:10",
                     "navigate", "7:9")
        self.each(rows, check)


class FileShapeTest(HostileInputTest):
    """Game files whose shape would make every read cost the whole file."""

    def test_a_game_file_of_millions_of_short_lines_answers_a_click_at_once(self):
        # 32 MB of lines of 12 bytes, then the game's keys and 512 URLs: a click makes about
        # 516 reads of the file. Scanned for each read, it takes minutes; indexed, a second.
        urls = {f"DownURL{n}": self.url("pine-setup.exe") + f"?m={n}" for n in range(1, 512)}
        keys = pine_config(IfDown=1, DownURL=self.url("pine-setup.exe"), **urls)
        header, rest = keys.split("\r\n", 1)
        lines = "".join(f"k{n:07d}=1\r\n" for n in range((32 << 20) // 12))
        self.write_tree(header + "\r\n" + lines + rest)
        # Under Wine the system reads the file (its section list once, not once a read); Wine's
        # start and its 32 MB parse alone take ten seconds and more on two cores.
        self.row("doubleclick", "7:10", within=60 if WINE else 20)


# --- install records as installers write them, and texts cut to fit --------------------------

def reg_hex(data):
    """Bytes as a .reg file's hex list."""
    return ",".join(f"{byte:02x}" for byte in data)


class RecordsAndCutsTest(HostileInputTest):
    """Install records in the forms installers write, device names, and texts that a buffer
    cuts: a cut text names another file, key or mirror, and nothing may act on it."""

    def record(self, value, expandable=False, key="Software\\Pine"):
        """The install record Exe under HKEY_CURRENT_USER\\`key`, a string or an expandable
        string (REG_EXPAND_SZ; hex(2) in the POSIX registry file)."""
        if WINDOWS:
            kind = "REG_EXPAND_SZ" if expandable else "REG_SZ"
            added = windows_tool("reg", "add", f"HKEY_CURRENT_USER\\{key}", "/v", "Exe", "/t",
                                 kind, "/d", value, "/f")
            self.assertEqual(added.returncode, 0, added.stderr)
            return
        data = (f"hex(2):{reg_hex((value + chr(0)).encode('utf-16-le'))}" if expandable
                else '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"')
        (self.host / "registry.reg").write_text(
            "Windows Registry Editor Version 5.00\r\n"
            f"[HKEY_CURRENT_USER\\{key}]\r\n\"Exe\"={data}\r\n", encoding="utf-8")

    def click_entry(self, value, started, expandable=False, plants=(), environment=None):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe")))
        games = self.install_pine()
        self.record(value(games), expandable)
        for plant in plants:
            self.planted(plant)
        with mock.patch.dict(os.environ, environment or {}):
            events = self.row("--user", "7", "--choice", "3", "doubleclick", "7:10",
                              started=games / GAME if started else None)
        for plant in plants:
            self.assertFalse((plant.parent / "newgames.cfg").exists(), plant)
        return events

    def test_expandable_and_quoted_records_start_the_game(self):
        rows = lambda: [
            ("expanded", lambda games: f"%DURVEX_PINE_HOME%\\{GAME}", True, True, []),
            ("a variable that is not set",
             lambda games: f"%DURVEX_NOT_SET%\\{GAME}", True, False,
             [self.host / "%DURVEX_NOT_SET%" / GAME, self.cwd / "%DURVEX_NOT_SET%" / GAME]),
            ("a '%' in a plain string", lambda games: f"Pine%\\{GAME}", False, False,
             [self.host / "Pine%" / GAME]),
            ("quoted", lambda games: f'"{seen(games / GAME)}"', False, True, []),
            ("quoted and expanded", lambda games: f'"%DURVEX_PINE_HOME%\\{GAME}"', True, True, []),
            ("quoted, with an argument", lambda games: f'"{seen(games / GAME)}" -window', False,
             False, []),
            ("a quote inside", lambda games: f'{seen(games)}\\"{GAME}', False, False, []),
        ]
        def check(_, value, expandable, started, plants):
            home = {"DURVEX_PINE_HOME": seen(self.host / "Games" / "Pine")}
            self.click_entry(value, started, expandable, plants, environment=home)
        self.each(rows, check)

    @unittest.skipUnless(WINE, "Windows device names, under Wine")
    def test_a_device_name_starts_nothing(self):
        rows = lambda: [("COM1", lambda games: f"{seen(games)}\\COM1"),
                        ("aux.exe", lambda games: f"{seen(games)}\\aux.exe"),
                        ("NUL", lambda games: "NUL")]
        def check(_, value):
            self.click_entry(value, False)
            self.assertFalse((self.host / "Games" / "Pine" / "newgames.cfg").exists())
            self.assertFalse((self.host / "newgames.cfg").exists())
        self.each(rows, check)

    def test_a_top_key_cut_to_fit_names_no_other_games_key(self):
        # The first 258 units of the TopKey are another game's key, which names a program.
        other_key = "Software\\DurvexHostile\\" + "o" * 120 + "\\"
        other_key += "k" * (258 - len(other_key))
        other = self.planted(self.host / "Games" / "Other" / GAME)
        self.record(seen(other), key=other_key)
        if WINDOWS:
            self.addCleanup(windows_tool, "reg", "delete",
                            "HKEY_CURRENT_USER\\Software\\DurvexHostile", "/f")
        self.write_tree(f"[Public]\r\nTopKey={other_key + 'x' * 179}\r\nExeKey=Exe\r\n")
        self.row("--user", "7", "doubleclick", "7:10")
        self.assertFalse((other.parent / "newgames.cfg").exists())
        explained, = [e for e in self.row("explain", "7:10") if e["event"] == "explain"]
        self.assertIn("TopKey is too long for the registry lookup", explained["reason"])

    def test_a_download_url_cut_to_fit_is_no_mirror(self):
        url = self.url("pine-setup.exe") + "?"
        self.write_tree(pine_config(IfDown=1, DownURL=url + "v" * (2144 - len(url))))
        events = self.row("doubleclick", "7:9")
        self.assertEqual([e for e in events if e["event"] == "download"], [])
        self.assertEqual([e["text"] for e in events if e["event"] == "message"],
                         ["下载地址列表为空，无法下载"])

    def test_a_mosk_entry_cut_to_fit_deletes_nothing(self):
        # 262 units naming pine-setup.exe.v2: read into 260, its first 259 name pine-setup.exe.
        folder = seen(self.host) + "\\Dl\\"
        pad = 259 - len(folder) - len("\\pine-setup.exe")
        victim = self.host / "Dl" / ("p" * pad) / "pine-setup.exe"
        entry = folder + "p" * pad + "\\pine-setup.exe.v2"
        self.assertEqual(len(entry), 262)
        EarlierDownloadTest.download_again(self, entry, [victim])

    def test_a_drive_relative_entry_proposes_no_folder(self):
        self.download_game(IsMosk=1)
        self.mosk("[public]\r\npine-setup.exe=C:x\\pine-setup.exe\r\n")
        events = self.row("--dialog", "cancel", "doubleclick", "7:9")
        dialog, = [e for e in events if e["event"] == "dialog"]
        self.assertEqual(dialog["pathbox"], seen(self.host) + "\\Download")

    @unittest.skipUnless(WINE, "a drive's root, under Wine")
    def test_a_download_at_a_drives_root_is_continued_in_that_root(self):
        saved = self.drive_c() / "pine-setup.exe"
        self.addCleanup(saved.unlink, True)
        saved.write_bytes(b"old")
        self.download_game(IsMosk=1)
        self.mosk("[public]\r\npine-setup.exe=C:\\pine-setup.exe\r\n")
        events = self.row("--offline", "--choice", "1", "doubleclick", "7:9")
        start, = [e for e in events if e["event"] == "download"]
        self.assertEqual(start["directory"], "C:\\")

    def test_configuration_paths_cut_to_fit_name_no_file(self):
        # A host directory of 245 units: "<host>\\Temp\\Mahjong " fills the 259 units, so both
        # games' paths would be cut to that one name.
        deep = self.scratch / "h"
        deep = deep.with_name("h" * (245 - len(seen(self.scratch)) - 1))
        self.assertEqual(len(seen(deep)), 245)
        shutil.copytree(self.host, deep)
        self.host = deep
        for name, config in (("Classic", "classic"), ("Deluxe", "deluxe")):
            (deep / "games" / f"{name}.ini").write_text(
                f"[Public]\r\nURL=https://{config}.example/\r\n", encoding="utf-8")
        items = [{"id": 7, "type": 9, "name": "Mahjong Classic", "config": "Classic.ini"},
                 {"id": 8, "type": 9, "name": "Mahjong Deluxe", "config": "Deluxe.ini"}]
        (deep / "games" / "tree.json").write_text(json.dumps({"items": items}))
        events = self.row("navigate", "8:9", "navigate", "7:9", "navigate", "7:9", host=deep)
        self.assertEqual([e["url"] for e in events if e["event"] == "navigate"], [""] * 3)
        self.assertEqual([e for e in events if e["event"] == "file"], [])
        self.assertEqual(list((deep / "Temp").iterdir()) if (deep / "Temp").exists() else [], [])


SANITIZED = "ASAN_OPTIONS" in os.environ  # the suite of the build under AddressSanitizer


def mosk_entries(text):
    """The keys and values of mosk.ini's [public] section, for counting."""
    entries, inside = {}, False
    for line in text.replace("\r", "\n").split("\n"):
        line = line.strip()
        if line.startswith("[") and "]" in line:
            inside = line[1:line.rindex("]")].strip().lower() == "public"
        elif inside and "=" in line:
            key, value = line.split("=", 1)
            entries.setdefault(key.strip().lower(), value.strip())
    return entries


class DurableWriteTest(HostileInputTest):
    """Faults while the stand-in file store or the lobby writes: the old file stays whole, no
    second name of it is written through, and a failure is said."""

    OLD_GAME_FILE = b"[Public]\r\nURL=https://pine.example/old\r\n" + b";" * 5000 + b"\r\n"

    def seed_mosk(self, entries=200):
        lines = "".join(f"game{i}-setup.exe={seen(self.elsewhere / f'game{i}-setup.exe')}\r\n"
                        for i in range(entries))
        self.mosk("[public]\r\n" + lines)

    def private_mounts(self, script_after, *folders):
        """A wrapper that runs the lobby in a private mount namespace with a full 16 KiB tmpfs on
        each of `folders` (their files put back on it first), then runs `script_after` there."""
        setup = []
        for folder in folders:
            folder.mkdir(parents=True, exist_ok=True)
            keep = self.scratch / f"keep-{folder.name}"
            shutil.copytree(folder, keep)
            setup += [f'mount -t tmpfs -o size=16k tmpfs "{folder}"',
                      f'cp -a "{keep}/." "{folder}/"',
                      f'dd if=/dev/zero of="{folder}/.fill" bs=1k 2>/dev/null || true']
        script = " && ".join(setup) + '; "$@"; status=$?; ' + script_after + "; exit $status"
        return ["unshare", "-m", "sh", "-c", script, "sh"]

    def needs_private_mounts(self):
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("a full disk needs a tmpfs in a private mount namespace: root only")
        if WINE:
            self.skipTest("the Wine server, which opens files for the lobby, stays outside the "
                          "private mount namespace")

    def test_a_full_disk_keeps_the_game_file_and_write_answers_0(self):
        self.needs_private_mounts()
        self.write_tree(pine_config())
        temp = self.host / "Temp"
        temp.mkdir()
        (temp / "Pine.cfg").write_bytes(self.OLD_GAME_FILE)
        out = self.scratch / "out"
        out.mkdir()
        wrapper = self.private_mounts(f'cp "{temp}/Pine.cfg" "{out}/"; ls -a "{temp}" > "{out}/ls"',
                                      temp)
        events = self.row("--transcript", "doubleclick", "7:10", prefix=wrapper,
                          writable=[self.scratch / "keep-Temp", out])
        self.assertEqual((out / "Pine.cfg").read_bytes(), self.OLD_GAME_FILE)
        self.assertEqual(sorted((out / "ls").read_text().split()), [".", "..", ".fill", "Pine.cfg"])
        writes = [e["text"] for e in events if "FileStore.Write(" in e.get("text", "")]
        self.assertTrue(writes and all(w.endswith("-> 0") for w in writes), writes)

    def test_a_full_disk_or_a_read_only_record_keeps_mosk_ini_and_says_so(self):
        def rows():
            found = [("read-only", lambda record: record.chmod(0o444), ())]
            if os.geteuid() == 0 and shutil.which("unshare") and not WINE:
                found.append(("full disk", None, (self.host / "config" / "Dynamic",)))
            return found
        def check(_, spoil, full):
            chosen = self.scratch / "chosen"
            self.download_game(IsMosk=1)
            self.seed_mosk(entries=20)
            record = self.host / "config" / "Dynamic" / "mosk.ini"
            old = record.read_bytes()
            out = self.scratch / "out"
            out.mkdir()
            prefix = ()
            if spoil:
                spoil(record)
            if full:
                prefix = self.private_mounts(f'cp "{record}" "{out}/"', *full)
            self.row("--dialog", f"browse:{seen(chosen)},start", "doubleclick", "7:9", status=5,
                     prefix=prefix, writable=[chosen, out, self.scratch / "keep-Dynamic"])
            self.assertEqual((out / "mosk.ini" if full else record).read_bytes(), old)
            self.assertIn("lobby: warning: the download", self.stderr)
            self.assertIn("is not recorded", self.stderr)
            self.assertEqual((chosen / "pine-setup.exe").read_bytes(), b"installer" * 100)
        self.each(rows, check)

    @unittest.skipIf(WINDOWS, "strace stops the POSIX lobby at a system call")
    def test_a_host_killed_between_write_and_close_keeps_the_game_file(self):
        if shutil.which("strace") is None:
            self.skipTest("no strace to stop the lobby between the write and the close")
        self.write_tree(pine_config())
        temp = self.host / "Temp"
        temp.mkdir()
        (temp / "Pine.cfg").write_bytes(self.OLD_GAME_FILE)
        # Killed at the first call that would put the new bytes in place or cut the old file.
        calls = "rename,renameat,renameat2,ftruncate"
        strace = ["strace", "-f", "-o", os.devnull, f"-e", f"trace={calls}",
                  "-e", f"inject={calls}:signal=SIGKILL"]
        self.row("doubleclick", "7:10", prefix=strace, status=-9)
        self.assertEqual((temp / "Pine.cfg").read_bytes(), self.OLD_GAME_FILE)

    def test_two_lobby_runs_at_once_lose_no_entry(self):
        (self.mirror / "fir-setup.exe").write_bytes(b"fir" * 100)
        (self.host / "games" / "Fir.ini").write_text(
            pine_config(IfDown=1, DownURL=self.url("fir-setup.exe")).replace("Pine", "Fir"))
        self.download_game()
        tree = json.loads((self.host / "games" / "tree.json").read_text())
        tree["items"] += [{"id": 8, "type": 9, "name": "Fir", "config": "Fir.ini"},
                          {"id": 8, "type": 8, "name": "Fir"}]
        (self.host / "games" / "tree.json").write_text(json.dumps(tree))
        rounds = 3 if WINE else 12
        for round in range(rounds):
            self.seed_mosk()
            shutil.rmtree(self.host / "Download", ignore_errors=True)
            runs = [subprocess.Popen([*RUNNER, str(self.host / LOBBY), "--json", "doubleclick",
                                      item], cwd=self.cwd, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE)
                    for item in ("7:9", "8:9")]
            for run in runs:
                _, err = run.communicate(timeout=ANSWER_WITHIN)
                self.assertEqual(run.returncode, 0, err.decode("utf-8", "replace"))
            entries = mosk_entries(mosk_ini(self.host))
            with self.subTest(round=round):
                self.assertEqual(len(entries), 202, sorted(set(
                    [f"game{i}-setup.exe" for i in range(200)] + ["pine-setup.exe",
                                                                  "fir-setup.exe"])
                    - set(entries)))

    def test_a_download_directory_that_is_not_fully_qualified_is_refused(self):
        # The dialog hands on what the user typed; the current directory (or a drive's) would
        # decide where the installer lands.
        rows = lambda: [("rel\\dir",), ("C:x",)] + ([("C:durvex-hostile",)] if WINE else [])
        def check(folder):
            if WINE:
                self.drive_c()
            self.download_game(IsMosk=1)
            events = self.row("--dialog", f"browse:{folder},start", "doubleclick", "7:9",
                              status=4)
            failed, = [e for e in events if e["event"] == "download-failed"]
            self.assertIn("is not fully qualified", failed["error"])
        if WINE:
            self.addCleanup(shutil.rmtree, self.drive_c() / "durvex-hostile", True)
        self.each(rows, check)

    def test_hard_links_planted_where_the_host_writes_keep_their_bytes(self):
        rows = lambda: [
            ("the game configuration file", self.host / "Temp" / "Pine.cfg",
             ("--user", "7", "doubleclick", "7:10")),
            ("the partial download", self.host / "Download" / "pine-setup.exe.tdl",
             ("doubleclick", "7:9")),
        ]
        def check(_, planted, commands):
            self.download_game()
            victim = read_only(self.elsewhere / "victim.doc", "victim")
            victim.chmod(0o644)
            planted.parent.mkdir(parents=True, exist_ok=True)
            os.link(victim, planted)
            # The partial file's name goes with the planted file: the download starts afresh.
            self.row(*commands, deletable=[planted] if planted.suffix == ".tdl" else [])
            self.assertEqual(victim.read_text(), "victim")
            if planted.suffix == ".tdl":
                self.assertEqual((planted.parent / "pine-setup.exe").read_bytes(),
                                 b"installer" * 100)
            else:
                self.assertIn(b"[Public]", planted.read_bytes())
        self.each(rows, check)


class WarningAndMemoryTest(HostileInputTest):
    """What the lobby says: warnings that cannot drive the terminal, and running out of memory
    answered as every other failure is."""

    @unittest.skipIf(WINDOWS, "the registry file of POSIX")
    def test_a_value_name_with_esc_or_osc_is_escaped_in_the_warning(self):
        self.write_tree(pine_config())
        (self.host / "registry.reg").write_bytes(
            b"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\Pine]\r\n"
            b'"\x1b]0;owned\x07\x1b[2J"=dword:zz\r\n')
        self.row("doubleclick", "7:10")
        warning, = [line for line in self.stderr.splitlines() if "warning:" in line]
        self.assertNotIn("\x1b", self.stderr)
        self.assertNotIn("\x07", self.stderr)
        self.assertIn("\\x1B]0;owned\\x07\\x1B[2J", warning)

    @unittest.skipIf(SANITIZED, "AddressSanitizer's allocator reports running out of memory "
                                "itself, instead of throwing std::bad_alloc")
    @unittest.skipIf(WINE, "Wine maps its own memory past any data limit of the process")
    def test_out_of_memory_ends_with_the_error_and_exit_lines(self):
        import resource
        self.write_tree(pine_config())
        # A registry file that the lobby reads whole: 60 MB, past a 40 MB data limit.
        big = self.scratch / "big.reg"
        with open(big, "wb") as registry:
            registry.write(b"Windows Registry Editor Version 5.00\r\n")
            registry.truncate(60 << 20)
        limit = lambda: resource.setrlimit(resource.RLIMIT_DATA, (40 << 20, 40 << 20))
        events = self.row("--registry", str(big), "doubleclick", "7:10", status=6, limits=limit)
        self.assertEqual(events[-2]["event"], "error")
        self.assertIn("out of memory", events[-2]["message"])
        self.assertEqual(events[-1]["event"], "exit")


class AnyNameMirror(http.server.BaseHTTPRequestHandler):
    """Serves a few bytes at any path."""
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "7")
        self.end_headers()
        self.wfile.write(b"planted")

    def log_message(self, *arguments):
        pass


class WindowsLobbyTest(HostileInputTest):
    """Names and folders as Windows takes them: a drive in an installer's name, letters outside
    ASCII in the host folder and on the command line."""

    def test_an_installer_name_with_a_drive_or_a_device_is_refused(self):
        # Served whatever the name: only the refusal fails the download.
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AnyNameMirror)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        port = server.server_address[1]
        planted = Path(RUNNER[1]) / "drive_c" / "planted.exe" if WINE else None
        if planted:
            self.addCleanup(lambda: planted.unlink(missing_ok=True))
        rows = lambda: [("C:planted.exe",)] + ([("NUL.exe",), ("com1",)] if WINDOWS else [])
        def check(name):
            self.write_tree(pine_config(IfDown=1, DownURL=f"http://127.0.0.1:{port}/x/{name}"))
            events = self.row("doubleclick", "7:9", status=4)
            failed, = [e for e in events if e["event"] == "download-failed"]
            self.assertIn(f"the file name {name}", failed["error"])
            self.assertEqual(list((self.host / "Download").glob("*")), [])
            if planted:
                self.assertFalse(planted.exists(), "saved in drive C's current folder")
        self.each(rows, check)

    def test_a_host_folder_with_letters_outside_ascii_offers_to_continue(self):
        host = self.scratch / "hôte-松"
        shutil.copytree(self.host, host)
        self.host = host
        self.download_game()
        self.row("doubleclick", "7:9", host=host)
        self.assertIn(seen(host / "Download" / "pine-setup.exe"), mosk_ini(host))
        # The module reads the record back: the next double-click asks whether to continue.
        events = self.row("--choice", "1", "doubleclick", "7:9", host=host)
        self.assertEqual(len([e for e in events if e["event"] == "choice"]), 1)

    @unittest.skipUnless(WINE, "a drive's root, under Wine")
    def test_a_download_into_a_drives_root_is_saved_and_recorded_there(self):
        root = Path(RUNNER[1]) / "drive_c"
        saved = root / "pine-setup.exe"
        self.extra_roots.append(root)
        self.addCleanup(lambda: saved.unlink(missing_ok=True))
        self.download_game(IsMosk=1)
        events = self.row("--dialog", "browse:C:\\,start", "doubleclick", "7:9",
                          writable=[root])
        start, = [e for e in events if e["event"] == "download"]
        self.assertEqual(start["directory"], "C:\\")
        self.assertEqual(saved.read_bytes(), b"installer" * 100)
        # Joined at the root's own separator: "C:\pine-setup.exe", not "C:pine-setup.exe".
        self.assertIn("pine-setup.exe=C:\\pine-setup.exe\r\n", mosk_ini(self.host))

    def test_a_browsed_folder_with_letters_outside_ascii_is_that_folder(self):
        chosen = self.scratch / "Téléchargements"
        self.download_game(IsMosk=1)
        events = self.row("--dialog", f"browse:{seen(chosen)},start", "doubleclick", "7:9",
                          writable=[chosen])
        start, = [e for e in events if e["event"] == "download"]
        self.assertEqual(start["directory"], seen(chosen))
        self.assertEqual((chosen / "pine-setup.exe").read_bytes(), b"installer" * 100)


if __name__ == "__main__":
    unittest.main()
