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

import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from lobby_e2e import (GAME, INSTALLED, LOBBY, RUNNER, WINDOWS, WINE, LobbyTest,  # noqa: E402
                       pine_config, seen)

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
            within=ANSWER_WITHIN):
        """Runs the lobby of `host` (the scratch host by default) from the row's own current
        directory and checks what the run started, deleted and wrote; the run must end within
        `within` seconds."""
        host = host or self.host
        roots = [self.scratch, *self.extra_roots]
        before = snapshot(roots)
        command = [*RUNNER, str(host / LOBBY), "--json", *arguments]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            try:
                code = subprocess.run(command, stdout=out, stderr=err, cwd=self.cwd,
                                      timeout=within).returncode
            except subprocess.TimeoutExpired:
                self.fail(f"the lobby did not answer within {within} s: {arguments}")
            out.seek(0)
            err.seek(0)
            stdout = out.read().decode("utf-8", "replace")
            stderr = err.read().decode("utf-8", "replace")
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
            ("mosk.ini", lambda: self.fifo(self.host / "config" / "Dynamic" / "mosk.ini"), 0),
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
        self.row("doubleclick", "7:10", within=20)


if __name__ == "__main__":
    unittest.main()
