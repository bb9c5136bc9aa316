#!/usr/bin/env python3
"""End-to-end tests of the installed lobby: each runs `lobby` in a scratch copy of the installed
host directory, with a game tree, game configurations and a registry file of its own, and reads
what the module made the host do from the lobby's JSON lines.

Environment:
  DURVEX_INSTALLED_HOST  the host directory that `cmake --install` made
  DURVEX_LOBBY_RUNNER    optional command put before the lobby (an emulator)
  DURVEX_LOBBY_NAME      the lobby's file name in the host directory (default: lobby)
  DURVEX_SWEEP_CAPTURE   optional directory that keeps each lobby run's starting state and
                         arguments, for the fault sweep (tests/sweep) to replay

A lobby named *.exe is a Windows program: it reads the real registry, which these tests write
through the system's reg tool, and when it runs under Wine (a runner on a POSIX system) it sees
this system's paths on drive Z:.
"""

import hashlib
import html.parser
import http.server
import json
import os
import pty
import re
import shlex
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

INSTALLED = Path(os.environ.get("DURVEX_INSTALLED_HOST", ""))
RUNNER = shlex.split(os.environ.get("DURVEX_LOBBY_RUNNER", ""))
LOBBY = os.environ.get("DURVEX_LOBBY_NAME", "lobby")
WINDOWS = LOBBY.endswith(".exe")
WINE = WINDOWS and os.name != "nt"
GAME = "pine-game.exe" if WINDOWS else "pine-game"
PINE_KEY = "HKEY_CURRENT_USER\\Software\\Pine"
CAPTURE = os.environ.get("DURVEX_SWEEP_CAPTURE", "")


def seen(path):
    """A path as the lobby sees it."""
    return "Z:" + str(path).replace("/", "\\") if WINE else str(path)


def here(text):
    """A path that the lobby printed, as a path of this system."""
    if WINE and re.match(r"^[A-Za-z]:", text):
        return Path(text[2:].replace("\\", "/"))
    return Path(text)


def captured(stream):
    """What was written to the file `stream` so far, read without moving its offset: a started
    game that outlives the lobby shares that offset, and after a seek to the start its next
    line would overwrite what the lobby wrote first."""
    size = os.fstat(stream.fileno()).st_size
    data = b""
    while len(data) < size:
        piece = os.pread(stream.fileno(), size - len(data), len(data))
        if not piece:
            break
        data += piece
    return data


def run(command):
    """Runs `command` to its end, its output captured in files: a process that it leaves
    running (Wine's own services, a started game) may keep the streams open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdout=out, stderr=err, timeout=120).returncode
        text = lambda stream: captured(stream).decode("utf-8", "replace").replace("\r\n", "\n")
        return subprocess.CompletedProcess(command, status, text(out), text(err))


def windows_tool(*arguments, runner=None):
    """Runs a Windows system tool (reg) in the lobby's environment, or with `runner`."""
    return run([*(RUNNER if runner is None else runner), *arguments])


def capture(test, arguments):
    """Keeps the scratch tree as this lobby run finds it (the installed files left out), its
    arguments and, on Windows, the install record that it finds in the registry."""
    if not CAPTURE:
        return
    runs = Path(CAPTURE)
    target = runs / f"{test.id()}-{len(list(runs.glob(test.id() + '-*')))}"
    installed = set(os.listdir(INSTALLED))
    shutil.copytree(test.scratch, target / "scratch", symlinks=True,
                    ignore=lambda folder, names: installed if Path(folder) == test.host else ())
    scenario = {"test": test.id(), "scratch": str(test.scratch), "arguments": list(arguments),
                "registry_exe": getattr(test, "registry_exe", None)}
    (target / "scenario.json").write_text(json.dumps(scenario))


def mosk_ini(host):
    """The text of the host's mosk.ini, which the lobby writes as the module's reads take it on
    every platform: UTF-16LE with a byte-order mark."""
    data = (host / "config" / "Dynamic" / "mosk.ini").read_bytes()
    assert data.startswith(b"\xff\xfe"), data[:16]
    return data[2:].decode("utf-16-le")


def pine_config(**extra):
    lines = ["[Public]", "TopKey=Software\\Pine", "ExeKey=Exe", "URL=https://pine.example/home"]
    lines += [f"{key}={value}" for key, value in extra.items()]
    return "\r\n".join(lines) + "\r\n"


class LobbyTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue((INSTALLED / LOBBY).exists(), f"no installed lobby in {INSTALLED}")
        self.scratch = Path(tempfile.mkdtemp(prefix="durvex-e2e-"))
        self.host = self.scratch / "host"
        shutil.copytree(INSTALLED, self.host)
        (self.host / "games").mkdir()
        self.mirror = self.scratch / "mirror"
        self.mirror.mkdir()
        if WINDOWS:
            self.forget_pine()
            self.addCleanup(self.forget_pine)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    # Windows: no install record of Pine in the registry.
    @staticmethod
    def forget_pine():
        windows_tool("reg", "delete", PINE_KEY, "/f")

    # The game tree: Pine (id 7) as a game item, its marker item and a server entry, which is
    # what a user double-clicks to play.
    def write_tree(self, config, extra_items=()):
        (self.host / "games" / "Pine.ini").write_text(config, encoding="utf-8")
        items = [
            {"id": 7, "type": 9, "name": "Pine", "config": "Pine.ini"},
            {"id": 7, "type": 8, "name": "Pine"},
            {"id": 7, "type": 10, "name": "Pine Server", "data": "[Server]\r\nHost=pine.example\r\n"},
            *extra_items,
        ]
        (self.host / "games" / "tree.json").write_text(json.dumps({"items": items}))

    # Pine installed: the game in Games/Pine and the install record in the registry file.
    def install_pine(self, exe_value=None):
        games = self.host / "Games" / "Pine"
        games.mkdir(parents=True)
        shutil.copy2(self.host / GAME, games / GAME)
        exe = exe_value if exe_value is not None else seen(games / GAME)
        if WINDOWS:
            self.registry_exe = exe
            added = windows_tool("reg", "add", PINE_KEY, "/v", "Exe", "/d", exe, "/f")
            self.assertEqual(added.returncode, 0, added.stderr)
            return games
        escaped = exe.replace("\\", "\\\\")
        (self.host / "registry.reg").write_text(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Pine]\r\n"
            f'"Exe"="{escaped}"\r\n', encoding="utf-8")
        return games

    def lobby(self, *arguments):
        capture(self, ["--json", *arguments])
        command = [*RUNNER, str(self.host / LOBBY), "--json", *arguments]
        result = run(command)
        events = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
        return result.returncode, events, result.stderr

    def ok(self, *arguments):
        status, events, err = self.lobby(*arguments)
        self.assertEqual(status, 0, err)
        self.assertEqual(events[-1], {"event": "exit", "objects": 0, "blocks": 0})
        return events

    @staticmethod
    def of(events, name):
        return [event for event in events if event["event"] == name]

    def url(self, name):
        if WINE:
            return "file:///" + seen(self.mirror / name).replace("\\", "/")
        return (self.mirror / name).as_uri()


class LaunchTest(LobbyTest):
    def test_launch_hands_the_game_the_user_and_hash(self):
        self.write_tree(pine_config())
        games = self.install_pine()
        # The installed game itself does nothing on a double-click; its server entry starts it.
        self.assertEqual(self.of(self.ok("--user", "4242", "doubleclick", "7:9"), "launch"), [])
        events = self.ok("--user", "4242", "--pwdhash", "0aff10", "doubleclick", "7:10")
        launch, = self.of(events, "launch")
        self.assertEqual(Path(launch["file"].replace("\\", "/")).name, GAME)
        self.assertRegex(launch["params"], r"^[0-9a-f]+$")
        log = games / "launches.log"
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not log.exists():
            time.sleep(0.05)
        # Only ended lines count: a line the game is still writing is not read.
        while time.monotonic() < deadline and log.read_text().count("\n") < 2:
            time.sleep(0.05)
        first, second = log.read_text().split("\n")[:2]
        self.assertRegex(first, r"^/START ZORUIN:4242 PWDHASH:0aff10 TIME:-?\d+$")
        self.assertEqual(second, "newgames.cfg: present, 29 bytes")
        # Nothing secret reaches the log.
        for line in self.of(events, "log"):
            self.assertNotIn("0aff10", line["text"])
            self.assertNotIn(launch["params"], line["text"])

    def test_with_json_the_games_output_stays_off_standard_output(self):
        self.write_tree(pine_config())
        games = self.install_pine()
        command = [*RUNNER, str(self.host / LOBBY), "--json", "--user", "42", "doubleclick", "7:10"]
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            self.assertEqual(subprocess.run(command, stdout=out, stderr=err, timeout=120).returncode, 0)
            deadline = time.monotonic() + 20
            log = games / "launches.log"
            while time.monotonic() < deadline and not log.exists():
                time.sleep(0.05)
            time.sleep(0.5)  # the game prints its greeting before it writes its log
            lines = captured(out).decode("utf-8", "replace").splitlines()
            # On Windows a game that the shell opens does not inherit the lobby's streams.
            if not WINDOWS:
                self.assertIn("Welcome to Pine", captured(err).decode("utf-8", "replace"))
        self.assertTrue(lines)
        for line in lines:
            json.loads(line)

    def test_a_relative_install_path_is_started_from_the_host_directory(self):
        self.write_tree(pine_config())
        games = self.install_pine(exe_value=f"Games\\Pine\\{GAME}")
        events = self.ok("--user", "7", "doubleclick", "7:10")
        launch, = self.of(events, "launch")
        self.assertTrue(launch["file"].startswith(seen(self.host)), launch["file"])
        self.assertTrue((games / "newgames.cfg").exists())


    def test_a_game_that_cannot_start_is_reported_with_its_own_status(self):
        self.write_tree(pine_config())
        games = self.install_pine()
        if WINDOWS:
            (games / GAME).write_bytes(b"not a program")  # nothing can run it
        else:
            (games / GAME).chmod(0o644)  # no execute bit
        status, events, err = self.lobby("--user", "7", "doubleclick", "7:10")
        self.assertEqual(status, 7, err)
        failed, = self.of(events, "launchfailed")
        self.assertEqual(Path(failed["file"].replace("\\", "/")).name, GAME)
        if not WINDOWS:
            self.assertEqual((failed["error"], failed["reason"]),
                             (5, "access denied (is the file executable?)"))
        errors = [line["text"] for line in self.of(events, "log") if line["level"] == 128]
        self.assertEqual(errors, [f"Launch: the shell could not start {failed['file']} "
                                  f"(error {failed['error']})"])
        self.assertEqual(events[-1], {"event": "exit", "objects": 0, "blocks": 0})
        readable = run([*RUNNER, str(self.host / LOBBY), "doubleclick", "7:10"])
        self.assertEqual(readable.returncode, 7, readable.stderr)
        self.assertIn(f"launch    failed: {failed['file']} could not be started: "
                      f"{failed['reason']} (error {failed['error']})", readable.stdout)


class DownloadTest(LobbyTest):
    def setUp(self):
        super().setUp()
        (self.mirror / "pine-setup.exe").write_bytes(b"installer bytes" * 1000)
        dead = "http://127.0.0.1:9/pine-setup.exe"
        # The URL set is ordered by its text: the dead http:// mirror comes after file://.
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("gone/pine-setup.exe"),
                                    DownURL1=self.url("pine-setup.exe"), DownURL2=dead))

    def test_a_download_falls_back_to_the_next_mirror_and_is_recorded(self):
        events = self.ok("doubleclick", "7:9")
        start, = self.of(events, "download")
        self.assertEqual(start["op"], "StartDownload")
        self.assertEqual(start["urls"][0], self.url("gone/pine-setup.exe"))
        self.assertEqual(start["restart"], 0)
        fetched, = self.of(events, "downloaded")
        self.assertEqual(fetched["url"], self.url("pine-setup.exe"))
        saved = here(fetched["path"])
        self.assertEqual(saved.read_bytes(), b"installer bytes" * 1000)
        self.assertFalse(saved.with_name(saved.name + ".tdl").exists())
        mosk = mosk_ini(self.host)
        self.assertIn("[public]", mosk)
        self.assertIn(f"pine-setup.exe={fetched['path']}", mosk)

    def test_a_download_that_fails_on_every_mirror_has_its_own_status(self):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("gone/pine-setup.exe"),
                                    DownURL1=self.url("also-gone/pine-setup.exe")))
        status, events, err = self.lobby("doubleclick", "7:9")
        self.assertEqual(status, 4, err)
        failed, = self.of(events, "download-failed")
        self.assertIn("also-gone", failed["error"])
        self.assertEqual(events[-1], {"event": "exit", "objects": 0, "blocks": 0})
        # No empty partial file is left to look like an earlier download.
        self.assertEqual(list((self.host / "Download").iterdir()), [])
        self.assertEqual(self.of(self.ok("--offline", "doubleclick", "7:9"), "choice"), [])

    def test_a_second_request_asks_to_continue_or_download_again(self):
        self.ok("doubleclick", "7:9")
        again = self.ok("--choice", "2", "doubleclick", "7:9")
        choice, = self.of(again, "choice")
        self.assertEqual(choice, {"event": "choice", "buttons": "继续下载,重新下载,取消", "answer": 2})
        self.assertEqual(self.of(again, "download")[0]["restart"], 1)
        cancelled = self.ok("--choice", "3", "doubleclick", "7:9")
        self.assertEqual(len(self.of(cancelled, "choice")), 1)
        self.assertEqual(self.of(cancelled, "download"), [])

    def test_a_running_download_is_refused_until_the_service_reports_it(self):
        events = self.ok("--offline", "doubleclick", "7:9", "doubleclick", "7:9", "finish", "1",
                         "doubleclick", "7:9")
        starts = self.of(events, "download")
        messages = self.of(events, "message")
        self.assertEqual(len(starts), 2)
        self.assertEqual([m["text"] for m in messages], ["该游戏已经在下载安装中！"])
        self.assertEqual(self.of(events, "downloaded"), [])

    def test_a_refused_start_can_be_repeated_at_once(self):
        events = self.ok("--refuse", "doubleclick", "7:9", "doubleclick", "7:9")
        self.assertEqual([s["result"] for s in self.of(events, "download")], [0, 0])
        self.assertEqual(self.of(events, "message"), [])

    def test_a_held_download_is_offered_to_continue(self):
        events = self.ok("--held", self.url("gone/pine-setup.exe"), "--choice", "1",
                         "doubleclick", "7:9")
        self.assertEqual(self.of(events, "query")[0]["result"], 1)
        self.assertEqual(self.of(events, "choice")[0]["answer"], 1)
        self.assertEqual(self.of(events, "download")[0]["restart"], 0)


class HostAnswersTest(LobbyTest):
    """The tree and the log answer as any host may: chosen in the tree and on the command line."""

    def answered_tree(self, find):
        (self.host / "games" / "Pine.ini").write_text(pine_config(IfDown=1, DownURL="http://a/x"))
        items = [{"id": 7, "type": 9, "name": "Pine", "config": "Pine.ini", "find": find},
                 {"id": 7, "type": 8, "name": "Pine"},
                 {"id": 7, "type": 10, "name": "Pine Server", "data": "[Server]\r\n"}]
        (self.host / "games" / "tree.json").write_text(json.dumps({"items": items}))

    def test_an_entry_whose_game_the_tree_does_not_answer_does_nothing(self):
        for find in ("none", "noitem", "7:10"):
            self.answered_tree(find)
            events = self.ok("--offline", "doubleclick", "7:10", "navigate", "7:10")
            done = [e for e in events if e["event"] in ("file", "download", "navigate", "launch")]
            # The entry's game answered as the entry itself is taken for the game by the click,
            # which writes its file, but it is no game item for the page.
            expected = [] if find != "7:10" else ["file"]
            self.assertEqual([e["event"] for e in done], expected, find)

    def test_a_marker_found_with_no_item_still_counts(self):
        self.answered_tree("noitem")
        tree = json.loads((self.host / "games" / "tree.json").read_text())
        tree["items"][0].pop("find")
        tree["items"][1]["find"] = "noitem"
        (self.host / "games" / "tree.json").write_text(json.dumps(tree))
        start, = self.of(self.ok("--offline", "doubleclick", "7:9"), "download")
        self.assertEqual(start["name"], "Pine")

    def test_a_log_channel_of_handle_0_still_takes_every_line(self):
        self.answered_tree("noitem")
        usual = self.of(self.ok("--offline", "doubleclick", "7:9"), "log")
        self.assertEqual(self.of(self.ok("--offline", "--log-channel", "0", "doubleclick", "7:9"),
                                 "log"), usual)
        self.assertTrue(usual)

    def test_an_answer_the_tree_cannot_give_is_an_input_error(self):
        for find, message in (("maybe", '"find" is "none", "noitem" or "ID:TYPE"'),
                              ("9:9", '"find" names 9:9, which the tree does not hold')):
            self.answered_tree(find)
            status, _, err = self.lobby("list")
            self.assertEqual(status, 2, err)
            self.assertIn(message, err)


class DirectoryDialogTest(LobbyTest):
    def test_an_is_mosk_game_asks_for_the_directory(self):
        (self.mirror / "pine-setup.exe").write_bytes(b"x")
        self.write_tree(pine_config(IfDown=1, IsMosk=1, DownURL=self.url("pine-setup.exe")))
        chosen = self.scratch / "chosen"
        events = self.ok("--dialog", f"browse:{seen(chosen)},start", "doubleclick", "7:9")
        dialog, = self.of(events, "dialog")
        self.assertEqual(dialog["title"], "保存文件")
        self.assertTrue(dialog["pathbox"].endswith("Download"), dialog["pathbox"])
        self.assertEqual(self.of(events, "picker")[0]["answer"], seen(chosen))
        start, = self.of(events, "download")
        self.assertEqual(start["op"], "StartDownloadInDirectory")
        self.assertEqual(start["directory"], seen(chosen))
        self.assertTrue((chosen / "pine-setup.exe").exists())

    def test_a_cancelled_dialog_starts_nothing(self):
        self.write_tree(pine_config(IfDown=1, IsMosk=1, DownURL=self.url("pine-setup.exe")))
        events = self.ok("--dialog", "cancel", "doubleclick", "7:9")
        self.assertEqual(len(self.of(events, "dialog")), 1)
        self.assertEqual(self.of(events, "download"), [])


class NavigateTest(LobbyTest):
    def test_navigate_opens_the_games_page(self):
        self.write_tree(pine_config())
        events = self.ok("navigate", "7:9", "navigate", "7:10")
        pages = self.of(events, "navigate")
        self.assertEqual([p["url"] for p in pages], ["https://pine.example/home"] * 2)
        # The game's configuration file is written once for both.
        self.assertEqual(len(self.of(events, "file")), 1)


class CommandLineTest(LobbyTest):
    def mosk_tree(self):
        (self.mirror / "pine-setup.exe").write_bytes(b"x")
        self.write_tree(pine_config(IfDown=1, IsMosk=1, DownURL=self.url("pine-setup.exe")))

    def test_held_takes_one_value_and_stands_anywhere(self):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("a.exe"), DownURL1=self.url("b.exe")))
        events = self.ok("--offline", "--held", self.url("b.exe"), "doubleclick", "7:9",
                         "--held", self.url("a.exe"), "--choice", "3")
        # Both URLs are held, and the command after the first --held still ran.
        self.assertEqual(len(self.of(events, "file")), 1)
        self.assertEqual([q["result"] for q in self.of(events, "query")], [1])
        self.assertEqual(self.of(events, "choice")[0]["answer"], 3)

    def test_each_dialog_plays_its_own_script(self):
        self.mosk_tree()
        chosen = self.scratch / "chosen"
        status, events, err = self.lobby(
            "--transcript", "--refuse", "--dialog", "cancel", "--dialog", f"hide,show,browse:{seen(chosen)},start,cancel",
            "--dialog", "start", "doubleclick", "7:9", "doubleclick", "7:9")
        self.assertEqual(status, 0, err)
        first, second = self.of(events, "dialog")
        self.assertEqual((first["code"], first["pathbox_end"], first["ran_out"]),
                         (0, first["pathbox"], False))
        self.assertEqual((second["code"], second["pathbox_end"]), (1, seen(chosen)))
        self.assertTrue(second["pathbox"].endswith("Download"), second["pathbox"])
        self.assertEqual([e["event"] for e in events if e["event"] in ("hide", "show")],
                         ["hide", "show"])
        self.assertEqual(self.of(events, "hide")[0]["sinks"], 1)
        # What the user and the host do to the dialog are calls into the module.
        clicks = [c for c in self.of(events, "call") if c["text"] == "User.Click(4)"]
        self.assertEqual([(c["from"], c["to"]) for c in clicks], [("host", "module")])
        self.assertEqual(self.of(events, "download")[0]["directory"], seen(chosen))
        self.assertIn("dialog 2 ended with 1 scripted step(s) left over", err)
        self.assertIn("1 --dialog script(s) left over: the module opened 2 dialog(s)", err)

    def test_a_dialog_that_runs_out_of_actions_is_told(self):
        self.mosk_tree()
        status, events, err = self.lobby("--dialog", "hide", "doubleclick", "7:9")
        self.assertEqual(status, 0, err)
        dialog, = self.of(events, "dialog")
        self.assertEqual((dialog["code"], dialog["ran_out"]), (0, True))
        self.assertIn("dialog 1 ran out of actions", err)
        # Without --dialog every dialog presses start.
        status, events, err = self.lobby("--fresh", "doubleclick", "7:9")
        self.assertEqual((status, self.of(events, "dialog")[0]["code"], err), (0, 1, ""))

    def test_finish_wait_and_event_say_what_they_did(self):
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe")))
        events = self.ok("--offline", "doubleclick", "7:9", "event", "24578", "1", "finish", "1",
                         "wait")
        self.assertEqual([(e["event"], e.get("key"), e["sinks"] if "sinks" in e else e.get("tasks"))
                          for e in events if e["event"] in ("task-event", "task-ended", "waited")],
                         [("task-event", 1, 1), ("task-ended", 1, 1), ("waited", None, 0)])
        self.assertEqual(self.of(events, "task-event")[0]["id"], 24578)
        for arguments in (["finish", "2"], ["event", "1", "9"]):
            with self.subTest(arguments=arguments):
                status, _, err = self.lobby("--offline", "doubleclick", "7:9", *arguments)
                self.assertEqual(status, 2, err)
                self.assertIn(f"no download was started with key {arguments[-1]}", err)

    def test_fresh_forgets_what_earlier_runs_kept(self):
        (self.mirror / "pine-setup.exe").write_bytes(b"x")
        self.write_tree(pine_config(IfDown=1, DownURL=self.url("pine-setup.exe")))
        self.ok("doubleclick", "7:9")
        self.assertEqual(len(self.of(self.ok("doubleclick", "7:9"), "choice")), 1)
        events = self.ok("--fresh", "doubleclick", "7:9")
        self.assertEqual(self.of(events, "choice"), [])
        self.assertEqual(len(self.of(events, "downloaded")), 1)

    def test_help_names_the_values_defaults_and_where_to_read_more(self):
        result = run([*RUNNER, str(self.host / LOBBY), "--help"])
        self.assertEqual(result.returncode, 0, result.stderr)
        for part in ["--tree FILE", "--sequence FILE", "--user N", "--fail N", "doubleclick ID:TYPE",
                     "(default 3, cancel); the module takes any other number as cancel",
                     "Examples:\n  lobby ", "docs/lobby.md", "Exit status: 0"]:
            self.assertIn(part, result.stdout)

    def test_text_output_is_quiet_and_glosses_the_hosts_texts(self):
        self.write_tree(pine_config())
        lobby = [*RUNNER, str(self.host / LOBBY)]
        quiet = run([*lobby, "navigate", "7:9"]).stdout
        self.assertNotIn("CExternalGameManager()", quiet)
        self.assertIn('"游戏主页 (the game\'s home page)"', quiet)
        verbose = run([*lobby, "-v", "navigate", "7:9"]).stdout
        self.assertIn("log       CExternalGameManager: CExternalGameManager()", verbose)
        # JSON keeps every line and the exact text.
        events = self.ok("navigate", "7:9")
        self.assertIn("CExternalGameManager()", [e["text"] for e in self.of(events, "log")])
        self.assertEqual(self.of(events, "navigate")[0]["text"], "游戏主页")

    def test_version_names_the_lobby_and_the_module(self):
        result = run([*RUNNER, str(self.host / LOBBY), "--version"])
        self.assertEqual(result.returncode, 0, result.stderr)
        lobby, module = result.stdout.splitlines()
        self.assertRegex(lobby, r"^lobby \d+\.\d+\.\d+$")
        self.assertRegex(module, r"^module \d+\.\d+\.\d+ .*Durvex.*, component interface version 1$")


class TranscriptTest(LobbyTest):
    def test_the_transcript_shows_every_host_call_under_its_command(self):
        self.write_tree(pine_config())
        self.install_pine()
        events = self.ok("--transcript", "--user", "5", "list", "doubleclick", "7:10")
        commands = [(e["index"], e["text"]) for e in self.of(events, "command")]
        self.assertEqual(commands, [(0, "(start)"), (1, "list"), (2, "doubleclick 7:10"), (3, "(end)")])
        calls = self.of(events, "call")
        self.assertEqual(calls[0]["command"], 0)
        # Class ids in hex, as docs/hosting.md writes them.
        self.assertIn('StorageFactory.Create(owner@1, "Zemdra.dll", 0x5000002) -> FileStore@1',
                      [c["text"] for c in calls if c["command"] == 0])
        click = [c for c in calls if c["command"] == 2]
        self.assertEqual((click[0]["from"], click[0]["to"], click[0]["text"]),
                         ("host", "module", "Manager.DoubleClickOn(Item7:10)"))
        texts = [c["text"] for c in click]
        self.assertIn("GameTree.FindItem(7, 9) -> 1 Item7:9", texts)
        opened = [t for t in texts if t.startswith("FileStore.Open(") and "newgames.cfg" in t]
        self.assertEqual(len(opened), 1, texts)
        self.assertTrue(opened[0].endswith(", 1) -> 1"), opened[0])
        # The OS half: the profile and registry reads with their answers, the existence test, the
        # shell open, each marked with how the run answered it.
        os_calls = [(c["text"].split("(")[0], c["answered"]) for c in click if c["to"] == "os"]
        for operation in ("readRegistryValue", "pathExists", "shellOpen"):
            self.assertIn((operation, "run"), os_calls)
        top_key, = [c["text"] for c in click if c["to"] == "os" and '"TopKey"' in c["text"]]
        self.assertTrue(top_key.endswith('-> 13 "Software\\\\Pine"'), top_key)
        # Each event comes after the call that caused it: the file after its Close.
        names = [e["event"] if e["event"] != "call" else e["text"].split("(")[0] for e in events]
        self.assertEqual(names[names.index("file") - 1], "FileStore.Close")
        self.assertEqual(self.of(self.ok("doubleclick", "7:10"), "call"), [])

    def test_a_surrogate_cut_in_half_is_shown_as_an_escape(self):
        # The URL buffer holds 2047 units: the pair at units 2047 and 2048 loses its second half.
        url = "a" * 2046 + "\U0001F600"
        config = f"[Public]\r\nTopKey=Software\\Pine\r\nURL={url}\r\n"
        (self.host / "games" / "Pine.ini").write_bytes(b"\xff\xfe" + config.encode("utf-16-le"))
        (self.host / "games" / "tree.json").write_text(json.dumps(
            {"items": [{"id": 7, "type": 9, "name": "Pine", "config": "Pine.ini"}]}))
        events = self.ok("--transcript", "navigate", "7:9")
        page, = self.of(events, "navigate")
        self.assertEqual(page["url"], "a" * 2046 + "\ud83d")
        navigated, = [c["text"] for c in self.of(events, "call") if "Navigator.Navigate(" in c["text"]]
        self.assertIn("a" * 2046 + "\ud83d\"", navigated)
        result = run([*RUNNER, str(self.host / LOBBY), "--transcript", "navigate", "7:9"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("\ufffd", result.stdout)
        browser = [l for l in result.stdout.splitlines() if l.strip().startswith("browser")]
        self.assertEqual(len(browser), 1)
        self.assertIn("a" * 2046 + "\\uD83D  ", browser[0])
        navigated = [l for l in result.stdout.splitlines() if "Navigator.Navigate(" in l]
        self.assertIn("a" * 2046 + "\\uD83D\"", navigated[0])


    def test_names_from_the_tree_cannot_shape_the_output(self):
        name = "Pine\r\n\x1b[2J\x07\x7f\u0085\u2028\u2029end"
        self.write_tree(pine_config())
        tree = json.loads((self.host / "games" / "tree.json").read_text())
        tree["items"][0]["name"] = name
        (self.host / "games" / "tree.json").write_text(json.dumps(tree))
        sequence = self.scratch / "run.mmd"
        arguments = ["--transcript", "--sequence", str(sequence), "list", "doubleclick", "7:9"]
        # JSON: any line splitter sees one object a line, and the name comes back exact.
        status, _, err = self.lobby(*arguments)
        self.assertEqual(status, 0, err)
        raw = run([*RUNNER, str(self.host / LOBBY), "--json", *arguments]).stdout
        objects = [json.loads(line) for line in raw.splitlines()]
        item, = [o for o in objects if o["event"] == "item" and o["type"] == 9]
        self.assertEqual(item["name"], name)
        # Text and transcript: no control reaches the terminal, each event stays on its line.
        text = run([*RUNNER, str(self.host / LOBBY), *arguments]).stdout
        for control in ["\r", "\x1b", "\x07", "\x7f", "\u0085", "\u2028", "\u2029"]:
            self.assertNotIn(control, text)
        shown = "Pine\\r\\n\\x1B[2J\\x07\\x7F\\u0085\\u2028\\u2029end"
        self.assertIn(f"item      7:9 {shown} (", text)
        self.assertTrue(any(shown in line and "GetName()" in line for line in text.splitlines()), text)
        # Mermaid: every line of the diagram is a line of the diagram's syntax.
        diagram = sequence.read_text(encoding="utf-8").splitlines()
        self.assertTrue(any(shown in line for line in diagram))
        for line in diagram[1:]:
            self.assertRegex(line, r"^  (participant \w as \w+|Note over [HMO,]+: .*|[HMO]->>[HMO]: .*)$")


class ExplainTest(LobbyTest):
    OAK_KEY = "HKEY_CURRENT_USER\\Software\\Oak"

    def setUp(self):
        super().setUp()
        if WINDOWS:
            windows_tool("reg", "delete", self.OAK_KEY, "/f")
            self.addCleanup(windows_tool, "reg", "delete", self.OAK_KEY, "/f")

    def test_explain_tells_what_the_module_read_and_why_it_decided(self):
        (self.mirror / "fir-setup.exe").write_bytes(b"x")
        fir = "\r\n".join(["[Public]", "TopKey=Software\\Fir", "ExeKey=Exe", "IfDown=1",
                            f"DownURL={self.url('fir-setup.exe')}"])
        oak = "\r\n".join(["[Public]", "TopKey=Software\\Oak", "ExeKey=Exe",
                            "URL=https://oak.example/"])
        self.write_tree(pine_config(), extra_items=[
            {"id": 8, "type": 9, "name": "Fir", "data": fir}, {"id": 8, "type": 8, "name": "Fir"},
            {"id": 9, "type": 9, "name": "Oak", "data": oak}, {"id": 9, "type": 8, "name": "Oak"},
            {"id": 5, "type": 9, "name": "Elm", "data": fir}])
        games = self.install_pine()
        # Oak's key is in the registry, without the value that its ExeKey names.
        if WINDOWS:
            windows_tool("reg", "add", self.OAK_KEY, "/v", "Version", "/d", "1", "/f")
        else:
            with open(self.host / "registry.reg", "a", encoding="utf-8") as reg:
                reg.write('\r\n[HKEY_CURRENT_USER\\Software\\Oak]\r\n"Version"="1"\r\n')
        rows = [
            ("7:10", "launch", "is an entry of the game", True),
            ("7:9", "nothing", "a double-click on the game item itself (type 9) starts nothing", True),
            ("8:9", "download", 'no value "Exe" under HKEY_CURRENT_USER\\Software\\Fir) and IfDown is 1', None),
            ("9:9", "nothing", 'no value "Exe" under HKEY_CURRENT_USER\\Software\\Oak) and IfDown is 0, not 1', None),
            # Elm has no marker item: that is what is missing, not the game item.
            ("5:9", "nothing", "The game tree has no marker item (type 8) under id 5", None),
        ]
        for item, decision, reason, exists in rows:
            with self.subTest(item=item):
                explained, = self.of(self.ok("explain", item), "explain")
                self.assertEqual((explained["item"], explained["decision"]), (item, decision))
                self.assertIn(reason, explained["reason"])
                self.assertEqual(explained.get("install_exists"), exists)
        pine, = self.of(self.ok("explain", "7:10"), "explain")
        self.assertEqual(pine["keys"], [{"section": "Public", "name": "RootKeyIndex", "value": 0},
                                        {"section": "Public", "name": "TopKey", "value": "Software\\Pine"},
                                        {"section": "Public", "name": "ExeKey", "value": "Exe"}])
        self.assertTrue(pine["config_file"].endswith("Pine.cfg"), pine["config_file"])
        self.assertEqual(pine["written"], [pine["config_file"], pine["written"][1]])
        self.assertTrue(pine["written"][1].endswith("newgames.cfg"), pine["written"])
        self.assertEqual({k: v for k, v in pine["registry"].items() if k != "answer"},
                         {"root": "HKEY_CURRENT_USER", "key": "Software\\Pine", "value_name": "Exe",
                          "found": True, "file": "" if WINDOWS else str(self.host / "registry.reg"),
                          "file_given": False})
        self.assertTrue(pine["registry"]["answer"].endswith(GAME), pine["registry"])
        fir, = self.of(self.ok("explain", "8:9"), "explain")
        self.assertIn({"section": "Public", "name": "DownURL", "value": self.url("fir-setup.exe")},
                      fir["keys"])
        # A dry run: nothing was started or downloaded.
        time.sleep(0.5)
        self.assertFalse((games / "launches.log").exists())
        self.assertFalse((self.host / "Download").exists())

    def explained(self, *arguments):
        """The explanation as JSON and the text that a person reads."""
        explained, = self.of(self.ok(*arguments), "explain")
        text = run([*RUNNER, str(self.host / LOBBY), *arguments])
        self.assertEqual(text.returncode, 0, text.stderr)
        return explained, text.stdout

    def test_explain_tells_why_an_install_record_finds_no_game(self):
        self.write_tree(pine_config())
        games = self.host / "Games" / "Pine"
        rows = [
            ("moved", "7:10", seen(self.host / "Old" / "Pine" / GAME), False,
             "does not exist: the folder that the registry names was moved or removed"),
            ("a directory", "7:10", seen(games), True, "names a directory, not a program"),
            ("drive-relative", "7:10", "C:Games\\Pine\\" + GAME, None, "names no file here"),
            ("empty", "7:9", "", None, 'the registry value "Exe" under HKEY_CURRENT_USER\\Software\\Pine is empty'),
        ]
        if not WINDOWS:
            rows.append(("drive letter", "7:10", "C:\\Games\\Pine\\" + GAME, None, "names no file here"))
        for name, item, exe, exists, reason in rows:
            with self.subTest(name):
                shutil.rmtree(self.host / "Games", ignore_errors=True)
                self.install_pine(exe_value=exe)
                explained, text = self.explained("explain", item)
                self.assertEqual(explained["decision"], "nothing")
                self.assertIn(reason, explained["reason"])
                self.assertNotIn("it is installed", explained["reason"])
                self.assertEqual(explained.get("install_exists"), exists)
                self.assertEqual(explained["registry"]["answer"], exe)
                why, = [line for line in text.splitlines() if line.startswith("  why ")]
                self.assertIn(reason, why)

    @unittest.skipIf(WINDOWS, "the registry file stands for the registry on POSIX only")
    def test_explain_names_the_registry_file_it_read(self):
        self.write_tree(pine_config())
        self.install_pine()
        given = self.scratch / "given.reg"
        shutil.copy2(self.host / "registry.reg", given)
        explained, text = self.explained("--registry", str(given), "explain", "7:9")
        self.assertEqual(explained["registry"]["file"], str(given))
        self.assertIn(f"  registry file       {given}", text)
        self.assertEqual(explained["registry"]["file_given"], True)
        # Every line that the registry does not understand, by file and line, in explain and
        # as a warning in any run.
        default = self.host / "registry.reg"
        with open(default, "a", encoding="utf-8") as reg:
            reg.write('"Broken"=bogus:1\r\n')
        broken = len(default.read_text(encoding="utf-8").splitlines())
        explained, text = self.explained("explain", "7:9")
        self.assertEqual(explained["registry"]["file_given"], False)
        self.assertIn("(the default: no --registry given)", text)
        warning, = [w for w in explained["warnings"] if w.startswith(f"{default}:")]
        self.assertTrue(warning.startswith(f"{default}:{broken}: "), warning)
        self.assertIn(f"  warning             {warning}", text)
        status, _, err = self.lobby("list")
        self.assertEqual((status, err.count(f"lobby: warning: {warning}")), (0, 1), err)
        default.unlink()
        explained, text = self.explained("explain", "7:9")
        missing = f"the registry file {default} is missing"
        self.assertIn(missing, explained["reason"])
        self.assertIn(missing, text)

    def test_explain_warns_of_slips_in_the_game_file(self):
        mark = "\ufeff"
        rows = [
            ("a slip", "[Public]\r\nTopKye=Software\\Pine\r\nExeKey=Exe\r\n",
             ["the module never reads the key TopKye; did you mean TopKey?", "TopKey is empty or missing"]),
            ("no section", "[Pubilc]\r\nTopKey=Software\\Pine\r\nExeKey=Exe\r\n", ["no [Public] section"]),
            ("empty keys", "[Public]\r\nTopKey=\r\nExeKey=\r\n",
             ["TopKey is empty or missing", "ExeKey is empty or missing"]),
            ("UTF-16 without a mark", pine_config().encode("utf-16-le"),
             ["the bytes look like UTF-16 without a byte-order mark"]),
            ("no slip", pine_config(IfDown=0), []),
            # The module reads a file with a byte-order mark: so does the explanation.
            ("UTF-8 with a mark", (mark + pine_config()).encode("utf-8"), []),
            ("UTF-16LE with a mark", (mark + pine_config()).encode("utf-16-le"), []),
            ("UTF-16BE with a mark", (mark + pine_config()).encode("utf-16-be"), []),
            ("a slip under a mark", (mark + pine_config(IfDwn=1)).encode("utf-16-le"),
             ["the module never reads the key IfDwn; did you mean IfDown?"]),
            ("IfDown as a word", pine_config(IfDown="yes"), ["IfDown=yes is not a number: the module reads it as 0"]),
            ("a doubled root", pine_config().replace("TopKey=", "TopKey=HKEY_CURRENT_USER\\"),
             ["TopKey=HKEY_CURRENT_USER\\Software\\Pine names its root; the module puts the root "
              "before it (write TopKey=Software\\Pine)"]),
            ("a gap in the URLs", pine_config(IfDown=1, DownURL2="file:///fir-setup.exe"),
             ["the module never reads the key DownURL2: the download URLs end at DownURL1, "
              "the first number missing"]),
        ]
        # The warnings name the file that the developer edits, with this system's separators.
        edited = seen(self.host / "games" / "Pine.ini")
        for name, config, expected in rows:
            with self.subTest(name):
                self.write_tree("")
                file = self.host / "games" / "Pine.ini"
                file.write_bytes(config if isinstance(config, bytes) else config.encode())
                explained, text = self.explained("explain", "7:9")
                self.assertEqual(len(explained["warnings"]), len(expected), explained["warnings"])
                for warning, part in zip(explained["warnings"], expected):
                    self.assertIn(part, warning)
                    self.assertTrue(warning.startswith(edited + ": "), warning)
                shown = [line for line in text.splitlines() if line.startswith("  warning ")]
                self.assertEqual(len(shown), len(expected), text)
                if "mark" in name and not expected:
                    self.assertEqual(explained["keys"][1:3], [
                        {"section": "Public", "name": "TopKey", "value": "Software\\Pine"},
                        {"section": "Public", "name": "ExeKey", "value": "Exe"}])

    def test_why_names_the_first_cause_and_its_fix(self):
        """Each row: the game file, an install record (root, value) or none, the item, the start
        of the cause in `why` and the fix. The game file's causes come before the registry's, in
        the order that the module meets them."""
        games = self.host / "Games" / "Pine"
        unmarked = pine_config().encode("utf-16-le")
        rows = [
            ("UTF-16 without a mark", unmarked, ("HKEY_CURRENT_USER", GAME), "7:9",
             "looks like UTF-16 without a byte-order mark, which the module reads as UTF-8",
             f"save {seen(self.host / 'games' / 'Pine.ini')} with a byte-order mark"),
            ("[Game] for [Public]", pine_config().replace("[Public]", "[Game]"),
             ("HKEY_CURRENT_USER", GAME), "7:9", "has no [Public] section, only [Game]",
             "rename [Game] to [Public]"),
            ("a record under another root", pine_config(), ("HKEY_LOCAL_MACHINE", GAME), "7:9",
             'but has one under HKEY_LOCAL_MACHINE\\Software\\Pine: RootKeyIndex is 0, which names '
             "HKEY_CURRENT_USER", "set RootKeyIndex=2 (HKEY_LOCAL_MACHINE)"),
            ("a doubled root", pine_config().replace("TopKey=", "TopKey=HKEY_CURRENT_USER\\"),
             ("HKEY_CURRENT_USER", GAME), "7:9",
             "looked under HKEY_CURRENT_USER\\HKEY_CURRENT_USER\\Software\\Pine",
             "TopKey=Software\\Pine"),
            ("IfDown as a word", pine_config(IfDown="yes", DownURL="file:///fir-setup.exe"), None,
             "7:9", "IfDown is yes, which the module reads as 0, not 1", "IfDown=1"),
            ("a wrong folder", pine_config(), ("HKEY_CURRENT_USER", "Pinee"), "7:10",
             f"was moved or removed; {seen(self.host / 'Games')} exists, but holds no Pinee",
             "correct the registry value"),
            ("a gap in the URLs", pine_config(IfDown=1, DownURL2="file:///fir-setup.exe"), None,
             "7:9", "the download URLs end at DownURL1, the first number missing",
             "number the download keys from DownURL1 without a gap"),
            # The tree below loses Pine's marker item for this row.
            ("no marker item", pine_config(), ("HKEY_CURRENT_USER", GAME), "7:9",
             "The game tree has no marker item (type 8) under id 7",
             'add {"id": 7, "type": 8} to the game tree'),
        ]
        for name, config, record, item, cause, fix in rows:
            with self.subTest(name):
                self.write_tree("")
                if name == "no marker item":
                    tree = self.host / "games" / "tree.json"
                    items = json.loads(tree.read_text())["items"]
                    tree.write_text(json.dumps({"items": [i for i in items if i["type"] != 8]}))
                (self.host / "games" / "Pine.ini").write_bytes(
                    config if isinstance(config, bytes) else config.encode())
                shutil.rmtree(self.host / "Games", ignore_errors=True)
                self.forget_record()
                if record is not None:
                    root, leaf = record
                    games.mkdir(parents=True)
                    shutil.copy2(self.host / GAME, games / GAME)
                    exe = seen(self.host / "Games" / ("Pinee" if leaf == "Pinee" else "Pine") / GAME)
                    self.record(root, exe)
                explained, text = self.explained("explain", item)
                if cause not in explained["reason"]:
                    self.fail(f"{cause!r} not in {explained['reason']!r}; {self.registry_seen(record)}")
                self.assertTrue(explained["fix"].startswith(fix), explained["fix"])
                why, = [line for line in text.splitlines() if line.startswith("  why ")]
                self.assertIn(cause, why)
                shown, = [line for line in text.splitlines() if line.startswith("  fix ")]
                self.assertRegex(shown, r"^  fix +" + re.escape(fix))

    def record(self, root, exe):
        """The install record of Pine under `root`."""
        if WINDOWS:
            # In the 32-bit view, which the module reads, whatever the prefix's own view.
            added = windows_tool("reg", "add", f"{root}\\Software\\Pine", "/v", "Exe", "/d", exe,
                                 "/f", "/reg:32")
            self.assertEqual(added.returncode, 0, added.stderr)
            self.addCleanup(windows_tool, "reg", "delete", f"{root}\\Software\\Pine", "/f",
                            "/reg:32")
            return
        escaped = exe.replace("\\", "\\\\")
        (self.host / "registry.reg").write_text(
            f'Windows Registry Editor Version 5.00\r\n\r\n[{root}\\Software\\Pine]\r\n"Exe"="{escaped}"\r\n',
            encoding="utf-8")

    def registry_seen(self, record):
        """What the registry holds of `record` now, to tell a lost record from a wrong answer."""
        if not WINDOWS or record is None:
            return None
        query = windows_tool("reg", "query", f"{record[0]}\\Software\\Pine", "/reg:32")
        return f"reg query: status {query.returncode}: {query.stdout.strip()} {query.stderr.strip()}"

    def forget_record(self):
        if WINDOWS:
            for root in ("HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"):
                windows_tool("reg", "delete", f"{root}\\Software\\Pine", "/f", "/reg:32")
        else:
            (self.host / "registry.reg").write_text("Windows Registry Editor Version 5.00\r\n")

    def test_explain_leaves_the_state_as_it_found_it(self):
        (self.mirror / "fir-setup.exe").write_bytes(b"x")
        fir = "\r\n".join(["[Public]", "TopKey=Software\\Fir", "ExeKey=Exe", "IfDown=1",
                            f"DownURL={self.url('fir-setup.exe')}"])
        # Fir's file in the games folder, where the fault sweep finds its URLs.
        self.write_tree(pine_config(), extra_items=[
            {"id": 8, "type": 9, "name": "Fir", "config": "Fir.ini"}, {"id": 8, "type": 8, "name": "Fir"}])
        (self.host / "games" / "Fir.ini").write_text(fir)
        self.ok("doubleclick", "8:9")
        state = lambda: {str(p.relative_to(self.host)): p.read_bytes()
                         for folder in ("Download", "config") for p in (self.host / folder).rglob("*")
                         if p.is_file()}
        before = state()
        self.assertEqual(len(before), 2, before)
        rows = [
            (["--fresh"], "prompt", 'the prompt was answered with "取消 (cancel)", so no download'),
            (["--choice", "2"], "download", 'answered with "重新下载 (download again)"'),
            (["--choice", "7"], "prompt", "answered 7, which is none of its buttons"),
        ]
        for options, decision, reason in rows:
            with self.subTest(options=options):
                status, events, err = self.lobby("--transcript", *options, "explain", "8:9")
                self.assertEqual(status, 0, err)
                explained, = self.of(events, "explain")
                self.assertEqual(explained["decision"], decision)
                self.assertIn(reason, explained["reason"])
                self.assertEqual(state(), before)
                # Every change of the system that the module asked for was pretended.
                changes = [c for c in self.of(events, "call") if c["to"] == "os" and re.match(
                    r"(makeDirectory|setAttributes|removeFile|shellOpen)\(", c["text"])]
                self.assertEqual([c["answered"] for c in changes], ["pretend"] * len(changes))
        self.assertIn("explain is a dry run", self.lobby("--fresh", "explain", "8:9")[2])
        # For an IsMosk game, choosing to download again deletes the saved file: pretended too.
        (self.host / "games" / "Fir.ini").write_text(fir + "\r\nIsMosk=1")
        status, events, err = self.lobby("--transcript", "--choice", "2", "explain", "8:9")
        self.assertEqual(status, 0, err)
        deleted = [c for c in self.of(events, "call") if c["text"].startswith("removeFile(")]
        self.assertTrue(deleted, "the run deleted nothing")
        self.assertEqual({c["answered"] for c in deleted}, {"pretend"})
        self.assertEqual(state(), before)


def snapshot(root):
    """Every path under `root` (the root itself included) with its kind, size, modification
    time and, for a file, the hash of its bytes: what a run that changes nothing leaves equal."""
    seen_paths = {}
    for folder, folders, files in os.walk(root):
        for name in [".", *folders, *files]:
            path = Path(folder) / name
            info = path.lstat()
            digest = hashlib.sha256(path.read_bytes()).hexdigest() if path.is_file() and not path.is_symlink() else ""
            seen_paths[str(path)] = (info.st_mode, info.st_size, info.st_mtime_ns, digest)
    return seen_paths


class DryRunTest(LobbyTest):
    """explain and doctor change nothing on disk: the module's file writes are kept aside (and
    shown in `written`), its changes of the system pretended."""

    def setUp(self):
        super().setUp()
        (self.mirror / "fir-setup.exe").write_bytes(b"x")
        fir = "\r\n".join(["[Public]", "TopKey=Software\\Fir", "ExeKey=Exe", "IfDown=1",
                            f"DownURL={self.url('fir-setup.exe')}"])
        self.write_tree(pine_config(), extra_items=[
            {"id": 7, "type": 11, "name": "Pine Entry", "data": "[Server]\r\nHost=b.example\r\n"},
            {"id": 8, "type": 9, "name": "Fir", "data": fir}, {"id": 8, "type": 8, "name": "Fir"}])
        self.install_pine()
        # The system's temporary folder, where the copies are kept, is the test's own (POSIX:
        # under Wine another TMPDIR would also give the lobby a wine server of its own, which
        # does not yet know the install record).
        self.temp = self.scratch / "temp"
        self.temp.mkdir()
        if not WINDOWS:
            os.environ["TMPDIR"] = str(self.temp)
            self.addCleanup(os.environ.pop, "TMPDIR")

    def test_a_dry_run_leaves_the_tree_as_it_found_it(self):
        rows = [
            (["explain", "7:10"], "launch", ["Pine.cfg", "newgames.cfg"]),
            (["explain", "7:11"], "launch", ["Pine.cfg", "newgames.cfg"]),
            (["explain", "8:9"], "download", ["Fir.cfg"]),
            (["doctor"], None, None),
        ]
        for arguments, decision, written in rows:
            with self.subTest(arguments=arguments):
                before = snapshot(self.host)
                events = self.ok(*arguments)
                self.assertEqual(snapshot(self.host), before)
                self.assertFalse((self.host / "Temp").exists())
                if not WINDOWS:
                    self.assertEqual(list(self.temp.iterdir()), [], "the copies were left behind")
                if decision is None:
                    continue
                explained, = self.of(events, "explain")
                self.assertEqual(explained["decision"], decision)
                self.assertEqual([re.split(r"[\\/]", path)[-1] for path in explained["written"]], written)
                # What the module read back is what it wrote, from the copy.
                self.assertIn({"section": "Public", "name": "ExeKey", "value": "Exe"}, explained["keys"])


class DoctorTest(LobbyTest):
    """doctor on the README's "Try it" tree, with mistakes planted beside its two games."""

    def setUp(self):
        super().setUp()
        (self.mirror / "fir-setup.exe").write_bytes(b"installer bytes")
        fir = "\r\n".join(["[Public]", "TopKey=Software\\Fir", "ExeKey=Exe", "IfDown=1",
                            f"DownURL={self.url('fir-setup.exe')}"]) + "\r\n"
        (self.host / "games" / "Fir.ini").write_text(fir)
        self.items = [
            {"id": 8, "type": 9, "name": "Fir", "config": "Fir.ini"}, {"id": 8, "type": 8, "name": "Fir"}]
        self.write_tree(pine_config(), extra_items=self.items)
        self.install_pine()

    def doctor(self):
        status, events, err = self.lobby("doctor")
        rows = {row["name"]: row for row in self.of(events, "doctor")}
        text = run([*RUNNER, str(self.host / LOBBY), "doctor"])
        self.assertEqual(text.returncode, status, text.stderr)
        return status, rows, text.stdout

    def test_a_sound_tree_is_what_its_files_say(self):
        status, rows, text = self.doctor()
        self.assertEqual(status, 0, rows)
        self.assertEqual({name: (row["item"], row["detected"], row["decision"], row["ok"])
                          for name, row in rows.items()},
                         {"Pine": ("7:10", True, "launch", True), "Fir": ("8:9", False, "download", True)})
        self.assertRegex(text, r"(?m)^game +item +detected +decision +state$")
        self.assertRegex(text, r"(?m)^Pine +7:10 +yes +launch +ok$")
        self.assertRegex(text, r"(?m)^Fir +8:9 +no +download +ok$")

    def test_each_planted_mistake_is_named_with_its_fix(self):
        planted = [
            ("Oak", 11, pine_config().replace("[Public]", "[Game]").replace("Pine", "Oak"),
             "has no [Public] section, only [Game]", "rename [Game] to [Public]"),
            ("Elm", 12, pine_config().replace("TopKey=", "TopKey=HKEY_CURRENT_USER\\"),
             "names its root", "TopKey=Software\\Pine"),
            ("Ash", 13, pine_config(IfDown="yes", DownURL=self.url("fir-setup.exe")).replace("Pine", "Ash"),
             "IfDown is yes, which the module reads as 0", "IfDown=1"),
        ]
        items = list(self.items)
        for name, number, config, _, _ in planted:
            (self.host / "games" / f"{name}.ini").write_text(config)
            items += [{"id": number, "type": 9, "name": name, "config": f"{name}.ini"},
                      {"id": number, "type": 8, "name": name}]
        self.write_tree(pine_config(), extra_items=items)
        status, rows, text = self.doctor()
        self.assertEqual(status, 8, rows)
        self.assertEqual((rows["Pine"]["ok"], rows["Fir"]["ok"]), (True, True))
        for name, number, _, cause, fix in planted:
            with self.subTest(name):
                row = rows[name]
                self.assertEqual((row["item"], row["detected"], row["decision"], row["ok"]),
                                 (f"{number}:9", False, "nothing", False))
                self.assertIn(cause, row["reason"])
                self.assertTrue(row["fix"].startswith(fix), row["fix"])
                block = re.search(rf"(?m)^{name} +{number}:9 +no +nothing +NOT AS ITS FILE SAYS\n"
                                  r"    why  (.*)\n    fix  (.*)$", text)
                self.assertIsNotNone(block, text)
                self.assertIn(cause, block.group(1))
                self.assertTrue(block.group(2).startswith(fix), block.group(2))


class PageParts(html.parser.HTMLParser):
    """What a report page holds: its text by section, the drawing's lanes and arrows, and every
    element that could run a script or fetch something."""

    def __init__(self):
        super().__init__()
        self.section, self.text, self.lanes, self.arrows, self.outside = None, {}, [], 0, []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.section = attrs.get("id")
        classes = (attrs.get("class") or "").split()
        if tag == "g" and "lane" in classes:
            self.lanes.append(attrs.get("id"))
        if tag == "line" and "arrow" in classes and attrs.get("marker-end") == "url(#head)":
            self.arrows += 1
        if tag in ("script", "iframe", "object", "embed", "link", "img") or any(
                name in ("src", "href") or name.startswith("on") for name in attrs):
            self.outside.append(tag)

    def handle_data(self, data):
        if self.section:
            self.text[self.section] = self.text.get(self.section, "") + data


def browser():
    """The headless browser that the report test opens its page in, or None."""
    return shutil.which("chromium")


class ReportTest(LobbyTest):
    def report(self, key):
        """The page of `explain 7:10` with Pine's install record under `key`, as parts."""
        self.write_tree(pine_config().replace("Software\\Pine", key))
        shutil.rmtree(self.host / "Games", ignore_errors=True)
        games = self.install_pine()
        exe = seen(games / GAME)
        if WINDOWS:
            record = "HKEY_CURRENT_USER\\" + key
            self.assertEqual(windows_tool("reg", "add", record, "/v", "Exe", "/d", exe, "/f").returncode, 0)
            self.addCleanup(windows_tool, "reg", "delete", record, "/f")
        else:
            escaped = exe.replace("\\", "\\\\")
            (self.host / "registry.reg").write_text(
                f'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\{key}]\r\n'
                f'"Exe"="{escaped}"\r\n', encoding="utf-8")
        page = self.scratch / "report.html"
        self.ok("--report", seen(page), "explain", "7:10")
        parts = PageParts()
        parts.feed(page.read_text(encoding="utf-8"))
        self.check(parts, key)
        return page

    def test_markup_from_the_game_files_stays_text(self):
        self.report("Software\\Pine<b onmouseover=x>&amp;<script>")

    def test_the_report_is_one_page_with_the_decision_files_and_drawing(self):
        page = self.report("Software\\Pine")
        found = browser()
        if found is None:
            self.skipTest("no headless browser: chromium is not installed (scripts/install-deps.sh chromium installs it)")
        profile = self.scratch / "browser-profile"
        profile.mkdir()
        command = [found, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", f"--user-data-dir={profile}"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        dom = subprocess.run([*command, "--dump-dom", page.as_uri()], capture_output=True,
                             text=True, timeout=120)
        self.assertEqual(dom.returncode, 0, dom.stderr)
        rendered = PageParts()
        rendered.feed(dom.stdout)
        self.check(rendered, "Software\\Pine")
        shot = Path(os.environ.get("DURVEX_REPORT_SCREENSHOT", self.scratch / "lobby-report.png"))
        shot.parent.mkdir(parents=True, exist_ok=True)
        taken = subprocess.run([*command, "--window-size=1100,1400", f"--screenshot={shot}",
                                page.as_uri()], capture_output=True, text=True, timeout=120)
        self.assertEqual(taken.returncode, 0, taken.stderr)
        self.assertTrue(shot.read_bytes().startswith(b"\x89PNG\r\n\x1a\n"), shot)

    def check(self, parts, key):
        self.assertEqual(parts.outside, [], "the page reaches outside itself")
        self.assertIn("launch", parts.text["decision"])
        self.assertIn("is an entry of the game", parts.text["decision"])
        files = parts.text["files"]
        self.assertIn(f"registry HKEY_CURRENT_USER\\{key}", files)
        self.assertRegex(files, r"Read by the module\s+.*Pine\.cfg\s+registry ")
        self.assertRegex(files, r"Written by the module\s+.*Pine\.cfg\s+.*newgames\.cfg")
        self.assertEqual(parts.lanes, ["lane-Host", "lane-Module", "lane-OS"])
        self.assertGreater(parts.arrows, 20)
        self.assertIn("Manager.DoubleClickOn(Item7:10)", parts.text["sequence"])


class SlowMirror(http.server.BaseHTTPRequestHandler):
    """Serves 160 KiB in 20 pieces over about 1.6 seconds."""
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(20 * 8192))
        self.end_headers()
        try:
            for _ in range(20):
                self.wfile.write(b"x" * 8192)
                self.wfile.flush()
                time.sleep(0.08)
        except (BrokenPipeError, ConnectionResetError):  # the lobby stopped the fetch
            pass

    def log_message(self, *arguments):
        pass


@unittest.skipIf(WINDOWS, "a terminal for standard error is a POSIX pseudo-terminal here")
class ProgressTest(LobbyTest):
    def setUp(self):
        super().setUp()
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SlowMirror)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.mirror_url = f"http://127.0.0.1:{self.server.server_address[1]}/pine-setup.exe"
        self.write_tree(pine_config(IfDown=1, DownURL=self.mirror_url))

    def test_a_slow_fetch_shows_its_progress_on_a_terminal_only(self):
        controller, terminal = pty.openpty()
        with tempfile.TemporaryFile() as out:
            process = subprocess.Popen([str(self.host / LOBBY), "--json", "doubleclick", "7:9"],
                                       stdout=out, stderr=terminal)
            os.close(terminal)
            shown = b""
            while True:
                try:
                    piece = os.read(controller, 4096)
                except OSError:  # the lobby closed the terminal
                    break
                if not piece:
                    break
                shown += piece
            self.assertEqual(process.wait(timeout=60), 0)
            os.close(controller)
            lines = captured(out).decode()
        self.assertRegex(shown.decode(), r"fetching [\d.]+ KiB of 160\.0 KiB \(\d+%\) at [\d.]+ [KM]?i?B/s from "
                         + re.escape(self.mirror_url))
        self.assertNotIn("fetching", lines)
        self.assertEqual(len([json.loads(l) for l in lines.splitlines() if '"downloaded"' in l]), 1)
        # Not a terminal: nothing.
        status, events, err = self.lobby("--fresh", "doubleclick", "7:9")
        self.assertEqual((status, len(self.of(events, "downloaded")), err), (0, 1, ""))


    def test_ctrl_c_during_a_fetch_keeps_the_partial_file_for_the_next_click(self):
        partial = self.host / "Download" / "pine-setup.exe.tdl"
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen([str(self.host / LOBBY), "--json", "doubleclick", "7:9"],
                                       stdout=out, stderr=err)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not (partial.exists() and partial.stat().st_size):
                time.sleep(0.02)
            process.send_signal(signal.SIGINT)
            self.assertEqual(process.wait(timeout=30), 130)
            out.seek(0)
            err.seek(0)
            lines = [json.loads(line) for line in out.read().decode().splitlines()]
            said = err.read().decode()
        self.assertIn(f"interrupted: the partial file {partial}", said)
        self.assertEqual(lines[-1], {"event": "exit", "objects": 0, "blocks": 0})
        self.assertEqual(self.of(lines, "downloaded"), [])
        self.assertTrue(0 < partial.stat().st_size < 20 * 8192)
        mosk = mosk_ini(self.host)
        self.assertIn(f"pine-setup.exe={partial.with_suffix('')}", mosk)
        # As after a host was closed mid-download: the next double-click offers to continue.
        again = self.ok("--offline", "doubleclick", "7:9")
        self.assertEqual(len(self.of(again, "choice")), 1)


    def test_ctrl_c_wins_over_a_download_that_failed_before(self):
        # Fir fails on every mirror after the first command; Pine's fetch is then stopped.
        (self.host / "games" / "Fir.ini").write_text(
            f"[Public]\r\nTopKey=Software\\Fir\r\nIfDown=1\r\n"
            f"DownURL={self.url('gone/fir-setup.exe')}\r\n")
        self.write_tree(pine_config(IfDown=1, DownURL=self.mirror_url), extra_items=[
            {"id": 8, "type": 9, "name": "Fir", "config": "Fir.ini"},
            {"id": 8, "type": 8, "name": "Fir"}])
        partial = self.host / "Download" / "pine-setup.exe.tdl"
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen([str(self.host / LOBBY), "--json", "doubleclick", "8:9",
                                        "doubleclick", "7:9"], stdout=out, stderr=err)
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not (partial.exists() and partial.stat().st_size):
                time.sleep(0.02)
            process.send_signal(signal.SIGINT)
            status = process.wait(timeout=30)
            out.seek(0)
            lines = [json.loads(line) for line in out.read().decode().splitlines()]
        failed, = self.of(lines, "download-failed")
        self.assertIn("fir-setup.exe", failed["error"])
        self.assertEqual(status, 130, "130 wins over 4, the status of the failed download")


class BadInputTest(LobbyTest):
    def assert_refused(self, arguments, expected):
        status, events, err = self.lobby(*arguments)
        self.assertEqual(status, 2, err)
        self.assertIn(expected, err)
        # A program that reads the lines still learns why, and the exit line still ends them.
        self.assertTrue(err.startswith("lobby: "), err)
        # In the lobby's own words, never its argument library's.
        self.assertNotRegex(err, r"The following argument|At Most|Value \S+ not in|is required")
        error, end = events
        self.assertEqual(error["event"], "error")
        self.assertIn(expected, error["message"])
        self.assertEqual(end, {"event": "exit", "objects": 0, "blocks": 0})

    def test_bad_input_is_refused_with_a_clear_message(self):
        self.write_tree(pine_config())
        tree = self.host / "games" / "tree.json"
        registry = (["--registry", str(self.host / "games" / "Pine.ini"), "list"],
                    "on Windows the module reads the real registry") if WINDOWS else \
                   (["--registry", str(self.scratch / "none.reg"), "list"], "--registry: no such file")
        cases = [
            (["--frobnicate", "list"], "unknown option '--frobnicate'"),
            (["--fersh", "list"], "unknown option '--fersh'; did you mean --fresh?"),
            (["list", "--trancsript"], "did you mean --transcript?"),
            (["list", "--tree"], "--tree needs a value"),
            (["--fail", "0", "list"], "--fail counts calls from 1"),
            (["--fail-from", "x", "list"], "--fail-from must be a number"),
            (["fly", "7:9"], "unknown command 'fly'"),
            (["doubleclick", "seven"], "ID:TYPE"),
            (["doubleclick", "8:9"], "item 8:9 is not in the game tree"),
            (["doubleclick", "4294967296:9"], "ID must be at most 4294967295"),
            (["doubleclick", "7:65545"], "TYPE must be at most 65535"),
            (["finish", "4294967296"], "KEY must be at most 4294967295"),
            (["event", "x", "1"], "event: ID must be a number"),
            (["--user", "-1", "list"], "--user must be a number"),
            (["--user", "1", "--user", "2", "list"], "--user is given more than once"),
            (["--log-channel", "x", "list"], "--log-channel must be a number"),
            (["--choice", "99999999999", "list"], "--choice must be a 32-bit number"),
            (["--pwdhash", "abc", "list"], "--pwdhash"),
            (["--dialog", "jump", "list"], "--dialog: unknown action 'jump'"),
            (["explain", "7:9", "list"], "explain stands alone"),
            (["list", "doctor"], "doctor stands alone"),
            (["--report", str(self.host / "games"), "list"], "--report: not a regular file"),
            (["--tree", str(self.host / "games"), "list"], "is not a file"),
            registry,
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                self.assert_refused(arguments, expected)
        tree.write_text("{not json")
        self.assert_refused(["list"], "tree.json: not JSON")
        rows = [
            ({"id": 7, "type": 9, "config": "missing.ini"}, "missing.ini"),
            ({"id": 4294967296, "type": 9}, '"id" must be a whole number from 0 to 4294967295'),
            ({"id": 7, "type": 65536}, '"type" must be a whole number from 0 to 65535'),
            ({"id": 7, "type": -9}, '"type" must be a whole number'),
            ({"id": 7, "type": 9, "Name": "Pine"}, 'unknown key "Name"'),
        ]
        for item, expected in rows:
            with self.subTest(item=item):
                tree.write_text(json.dumps({"items": [item]}))
                self.assert_refused(["list"], expected)

    def test_an_error_found_while_playing_is_said_on_standard_error_only(self):
        self.write_tree(pine_config())
        result = run([*RUNNER, str(self.host / LOBBY), "finish", "5"])
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("lobby: finish: no download was started with key 5", result.stderr)
        self.assertNotIn("no download was started", result.stdout)
        self.assertNotIn("message=", result.stdout)

    def test_a_module_that_leaves_a_host_object_behind_exits_with_3(self):
        # A module that keeps the message box it made stands in the real one's place. Not a
        # scenario of the fault sweep: its clean run is meant to end so.
        self.write_tree(pine_config())
        leaky = Path(os.environ["DURVEX_LEAKY_MODULE"])
        shutil.copy2(leaky, self.host / leaky.name)
        result = run([*RUNNER, str(self.host / LOBBY), "--json", "list"])
        self.assertEqual(result.returncode, 3, result.stderr)
        exit_line = json.loads(result.stdout.splitlines()[-1])
        self.assertEqual(exit_line, {"event": "exit", "objects": 1, "blocks": 0})
        readable = run([*RUNNER, str(self.host / LOBBY), "list"])
        self.assertEqual(readable.returncode, 3, readable.stderr)
        self.assertIn("1 host objects and 0 memory blocks left behind", readable.stdout)

    def test_a_sequence_file_that_cannot_be_written_is_an_input_error(self):
        self.write_tree(pine_config())
        rows = [(self.host / "games", "--sequence: not a regular file"),
                (self.scratch / "no-such-folder" / "run.mmd", "--sequence: cannot write")]
        if not WINDOWS:
            # Outside the scratch tree, which the fault sweep copies.
            folder = tempfile.mkdtemp(prefix="durvex-fifo-")
            self.addCleanup(shutil.rmtree, folder, True)
            fifo = Path(folder) / "run.fifo"
            os.mkfifo(fifo)
            rows.append((fifo, "--sequence: not a regular file"))
        for path, expected in rows:
            with self.subTest(path=path.name):
                self.assert_refused(["--sequence", seen(path), "list"], expected)

    def test_the_usage_hint_is_printed_once(self):
        status, events, err = self.lobby()
        self.assertEqual((status, [e["event"] for e in events]), (2, ["error", "exit"]))
        self.assertEqual(err.count("--help"), 1, err)


if __name__ == "__main__":
    unittest.main()
