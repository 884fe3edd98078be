#!/usr/bin/env python3
"""End-to-end cases for the real #qdw.exe under the Wine rig.

The program is started and watched by qdw_driver.exe (one Wine process for
the whole run); the outside clipboard is set and read with xclip on the rig's
display.  Each case says what it expects and what came.

    python3 tests/desktop/desktop_cases.py --qdw '.../#qdw.exe' \
        --driver .../qdw_driver.exe --qd .../qd.exe --holder .../hold_open.exe \
        --facts build/windows/generated/product_facts.h

Needs WINE, WINEPREFIX and DISPLAY from scripts/wine-rig.  Standard library only.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests"))
from product_facts import read_product_facts  # noqa: E402
EXAMPLE = ROOT / "examples" / "v90-plain.log"
USAGE = "Usage: #qdw [+prefix | -prefix string | -noprefix] [-clipview | -noclipview] [file]"
NOTICE = None    # banner lines 1 and 2, from the build's product facts (--facts)
PRODUCT = None
DIAG_A = (ROOT / "examples" / "worked-example.txt").read_text()
DIAG_B = "DIAG <2A4D3263 0=11 60=3E>\nOK\n"
NO_STATISTICS = "no statistics data in clipboard available!\r\n"
WAIT_MS = 10000   # deadline for windows and boxes to appear, not a measure

failures = []


def check(ok, what, expected=None, got=None):
    if not ok:
        failures.append(what)
        print(f"FAIL {what}\n  expected: {expected!r}\n  got:      {got!r}", flush=True)


def win_path(path):
    return "Z:" + str(path).replace("/", "\\")


def unescape(text):
    return re.sub(r"\\(.)", lambda m: {"r": "\r", "n": "\n", "t": "\t", "\\": "\\"}[m.group(1)], text)


class Driver:
    def __init__(self, wine, driver):
        self.process = subprocess.Popen([wine, driver], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, encoding="cp1252")

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"driver ended while asked {words!r}")
        line = line.rstrip("\r\n")
        return line[3:] if line.startswith("ok ") else ("" if line == "ok" else None)

    def start(self, cwd, exe, *arguments):
        line = f'"{win_path(exe)}"' + "".join(" " + a for a in arguments)
        return self.ask("start", f"{win_path(cwd)}\t{line}") is not None

    def box(self):
        got = self.ask("box", WAIT_MS)
        if got is None:
            return None
        caption, text = got.split("\t", 1)
        return unescape(caption), unescape(text)

    def report(self):
        return unescape(self.ask("report") or "")

    def status(self, part):
        return unescape(self.ask("status", part) or "")

    def wait_report(self, predicate, command=None):
        """Polls the report; with command, posts it before every look (Wine
        takes an outside clipboard change over a few milliseconds later)."""
        deadline = time.monotonic() + WAIT_MS / 1000
        while True:
            if command:
                self.ask("post", 0x111, command, 0)
            text = self.report()
            if predicate(text) or time.monotonic() > deadline:
                return text
            time.sleep(0.02)

    def close(self):
        self.ask("post", 0x10, 0, 0)   # WM_CLOSE
        got = self.ask("exit", WAIT_MS)
        if got is None:
            self.ask("kill")
        return got


class Clipboard:
    @staticmethod
    def set(data, target="text/plain"):
        subprocess.run(["xclip", "-selection", "clipboard", "-t", target, "-i"], input=data,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    @staticmethod
    def get():
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              timeout=30).stdout


def qd_body(args, qd, wine, path, cwd):
    """The console program's report of a file, banner left out, CR LF ends."""
    out = subprocess.run([wine, qd] + args + [path], capture_output=True, cwd=cwd,
                         stdin=subprocess.DEVNULL, timeout=120).stdout.decode("cp1252")
    return "".join(out.splitlines(keepends=True)[3:])


def usage_errors(d, exe, work):
    cases = [["-prefix"], ["+a", "+b"], ["+a", "-noprefix"], ["-clipview", "-noclipview"], ["a", "b"],
             ["-help"], ["/?"], ["-Hx"], ["?x"]]
    for args in cases:
        d.start(work, exe, *args)
        got = d.box()
        check(got == ("#qdw", USAGE), f"usage box for {args}", ("#qdw", USAGE), got)
        d.ask("answer", 1)
        check(d.ask("exit", WAIT_MS) == "0", f"exit code 0 after the usage box for {args}")
        check(d.ask("main", 0) is None, f"no main window for {args}")


def settings_cases(d, exe, work, wine, qd):
    log = work / "v90.log"
    cases = [
        # (settings, arguments, report begins with, status 0, status 1)
        ({"Prefix": "MDM", "OpenFileName": "v90.log"}, ["-noprefix"], "MDM Diag", "v90.log", "Off"),
        ({"Prefix": "MDM"}, ['+DIAG', '"v90 copy.log"'], "DIAG Diag", "v90 copy.log", "Off"),
        ({"ClipboardViewer": "5"}, [], "Diag", "Report from clipboard", "On"),
        ({"ClipboardViewer": "5"}, ["-noclipview"], "Diag", "Report from clipboard", "Off"),
        ({"ClipboardViewer": "5", "OpenFileName": "absent.log"}, ["v90.log"], "Diag", "v90.log", "On"),
        ({}, ["+"], " Diag", "Report from clipboard", "Off"),
    ]
    Clipboard.set(DIAG_A.encode())
    for n, (settings, args, begins, part0, part1) in enumerate(cases):
        folder = work / f"settings{n}"
        folder.mkdir()
        copy = folder / "#qdw.exe"
        shutil.copy(exe, copy)
        shutil.copy(log, folder / "v90.log")
        shutil.copy(log, folder / "v90 copy.log")
        ini = "[Default]\r\n" + "".join(f"{k}={v}\r\n" for k, v in settings.items())
        (folder / "#qdw.ini").write_bytes(ini.encode())
        d.start(folder, copy, *args)
        check(d.ask("main", WAIT_MS) is not None, f"main window with {settings} {args}")
        report = d.wait_report(lambda t: t != "")
        what = f"settings {settings} arguments {args}"
        check(report.startswith(begins), f"{what}: report begins", begins, report[:40])
        check(all(line.startswith(begins[:-4]) for line in report.splitlines()),
              f"{what}: every line carries the prefix", begins[:-4], report[:200])
        check(d.status(0) == part0, f"{what}: status part 0", part0, d.status(0))
        check(d.status(1) == "Clipboard Viewer " + part1, f"{what}: status part 1", part1, d.status(1))
        check(d.close() == "0", f"{what}: exit code 0")
        check((folder / "#qdw.ini").read_bytes() == ini.encode(), f"{what}: settings file unchanged")
    # The window's report equals the console program's for the same file.
    d.start(work, exe, "+DIAG", "v90.log")
    d.ask("main", WAIT_MS)
    expected = qd_body(["+DIAG"], qd, wine, "v90.log", work)
    got = d.wait_report(lambda t: t != "")
    check(got == expected, "report of a start-up file equals qd's", expected[:200], got[:200])
    check(d.close() == "0", "exit code 0 after close")


def open_errors(d, exe, work, holder, wine):
    long_folder = work / "overlong"
    long_folder.mkdir()
    shutil.copy(exe, long_folder / "#qdw.exe")
    (long_folder / "#qdw.ini").write_text("[Default]\r\nPrefix=" + "P" * 200 + "\r\nOpenFileName=" + "x" * 400 + "\r\n")
    held = work / "held.log"
    held.write_text(DIAG_A)
    hold = subprocess.Popen([wine, holder, "write", win_path(held)], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    ready = hold.stdout.readline().strip()
    check(ready == "ready", "holder has the file open", "ready", ready)
    cases = [
        (work, exe, ["absent.log"], "No such file or directory"),
        (work, exe, ["-xyz"], "No such file or directory"),
        (work, exe, [f'"{win_path(work)}"'], None),                # a directory
        (work, exe, ["held.log"], "Permission denied"),            # open for writing elsewhere
        (long_folder, long_folder / "#qdw.exe", [], None),         # a cut file name from the settings
    ]
    for cwd, program, args, body in cases:
        d.start(cwd, program, *args)
        got = d.box()
        check(got is not None and got[0] == "Cannot open file", f"open error box for {args}", "Cannot open file", got)
        if body and got:
            check(got[1] == body, f"open error text for {args}", body, got[1])
        d.ask("answer", 1)
        check(d.ask("main", WAIT_MS) is not None, f"main window after the box for {args}")
        check(d.report() == "" and d.status(0) == "", f"report and part 0 stay empty for {args}",
              "", (d.report(), d.status(0)))
        if program != exe:
            # The prefix setting is cut to 79 characters, then one blank.
            Clipboard.set(DIAG_A.encode())
            report = d.wait_report(lambda t: t != "", 40003)
            check(report.startswith("P" * 79 + " Diag"), "overlong prefix setting is cut", "P" * 79, report[:90])
        check(d.close() == "0", f"exit code 0 for {args}")
    hold.stdin.close()
    hold.wait(timeout=30)


def clipboard_cases(d, exe, work):
    # Without viewer mode the clipboard is decoded once at start-up.
    Clipboard.set(DIAG_A.encode())
    d.start(work, exe)
    d.ask("main", WAIT_MS)
    report_a = d.wait_report(lambda t: t != "")
    check(report_a.startswith("Diag Command Specification rev.: 1.0\r\n"), "clipboard decoded at start-up",
          "Diag Command...", report_a[:60])
    check(d.status(0) == "Report from clipboard", "status part 0 names the clipboard", "", d.status(0))
    Clipboard.set(b"no report here")
    got = d.wait_report(lambda t: t == NO_STATISTICS, 40003)
    check(got == NO_STATISTICS, "text without a report", NO_STATISTICS, got[:80])
    Clipboard.set(b"\x89PNG\r\n\x1a\n", "image/png")
    no_text = "no text data in clipboard available!\r\n"
    check(d.wait_report(lambda t: t == no_text, 40003) == no_text, "clipboard holding no text", no_text, d.report())
    d.close()

    # Viewer mode: every outside change is decoded, the program's own copy is not.
    Clipboard.set(b"nothing yet")
    d.start(work, exe, "-clipview")
    d.ask("main", WAIT_MS)
    check(d.wait_report(lambda t: t == NO_STATISTICS) == NO_STATISTICS, "viewer mode decodes when it joins")
    check(d.status(1) == "Clipboard Viewer On", "viewer mode on", "On", d.status(1))
    for text in [DIAG_A, "plain words", DIAG_B, DIAG_A]:
        Clipboard.set(text.encode())
        want = NO_STATISTICS if "DIAG" not in text else None
        got = d.wait_report(lambda t: (t == want) if want else t.startswith(
            "Diag Command Specification rev.: " + ("1.1" if text == DIAG_B else "1.0")))
        check(want is None or got == want, f"viewer mode decodes the change to {text[:20]!r}", want, got)
        check(got != "", f"never an empty report after the change to {text[:20]!r}", "report", got)
    # Several changes in quick succession: the report ends with the last one.
    for text in [DIAG_B, "words", DIAG_B, DIAG_A]:
        Clipboard.set(text.encode())
    got = d.wait_report(lambda t: t == report_a)
    check(got == report_a, "the last of quick changes is shown", report_a[:60], got[:60])
    shown = d.report()
    d.ask("tobox", 0xB1, 0, -1)        # EM_SETSEL all
    d.ask("tobox", 0x301, 0, 0)        # WM_COPY
    deadline = time.monotonic() + WAIT_MS / 1000
    copied = b""
    while time.monotonic() < deadline and not copied.endswith(shown.replace("\r\n", "\n").encode()):
        copied = Clipboard.get()
        time.sleep(0.02)
    lines = copied.decode("cp1252").split("\n")
    check(PRODUCT.fullmatch(lines[0]) is not None and lines[1] == NOTICE and lines[2] == "-" * 76,
          "the copy begins with the banner", "banner", lines[:3])
    check(d.report() == shown, "the program's own copy is not decoded", shown[:60], d.report()[:60])
    Clipboard.set(DIAG_B.encode())
    got = d.wait_report(lambda t: t.startswith("Diag Command Specification rev.: 1.1"))
    check(got.startswith("Diag Command Specification rev.: 1.1"), "the next outside change is decoded", "1.1", got[:60])
    d.ask("post", 0x111, 40006, 0)
    Clipboard.set(DIAG_A.encode())
    d.ask("post", 0x111, 40004, 0)     # a round trip through the queue after the change
    check(d.report() == got and d.status(1) == "Clipboard Viewer Off", "viewer mode off stops decoding",
          got[:60], d.report()[:60])
    check(d.close() == "0", "exit code 0 after viewer mode")


def file_cases(d, exe, work):
    other = work / "other.log"
    other.write_text(DIAG_B)
    d.start(work, exe, "+DIAG", "v90.log")
    d.ask("main", WAIT_MS)
    d.wait_report(lambda t: t != "")
    d.ask("drop", f"{win_path(other)}\t{win_path(work / 'v90.log')}")
    got = d.wait_report(lambda t: "rev.: 1.1" in t)
    check(got.startswith("DIAG Diag Command Specification rev.: 1.1"), "a dropped file is decoded", "1.1", got[:60])
    check(d.status(0) == win_path(other), "status part 0 names the dropped file", win_path(other), d.status(0))

    d.ask("post", 0x111, 40002, 0)
    # A name that does not exist is refused, and the dialog stays.
    check(d.ask("dialog", WAIT_MS, f"\t{win_path(work / 'absent.log')}") is not None, "the open dialog appears")
    refused = d.box()
    check(refused is not None, "the open dialog refuses a missing file", "a message box", refused)
    d.ask("answer", 1)
    check(d.report().startswith("DIAG Diag Command Specification rev.: 1.1"), "nothing decoded meanwhile")
    caption = d.ask("dialog", WAIT_MS, f"\t{win_path(work / 'v90.log')}")
    check(caption is not None, "the open dialog is still there")
    got = d.wait_report(lambda t: "rev.: 1.1" not in t)
    check(d.status(0) == win_path(work / "v90.log"), "open dialog: part 0 is the full path",
          win_path(work / "v90.log"), d.status(0))
    report = d.report()

    d.ask("post", 0x111, 40001, 0)
    check(d.ask("dialog", WAIT_MS, f"\t{win_path(work / 'saved')}") is not None, "the save dialog appears")
    saved = work / "saved.log"
    deadline = time.monotonic() + WAIT_MS / 1000
    while time.monotonic() < deadline and not (saved.exists() and saved.stat().st_size > len(report)):
        time.sleep(0.02)
    data = saved.read_bytes().decode("cp1252") if saved.exists() else ""
    lines = data.split("\r\n")
    check(len(lines) > 3 and PRODUCT.fullmatch(lines[0][5:]) is not None and lines[0].startswith("DIAG ")
          and lines[1] == "DIAG " + NOTICE and lines[2] == "DIAG " + "-" * 76,
          "saved file: banner lines with prefix", "DIAG banner", lines[:3])
    check(data.endswith("\r\n" + report) if report else False, "saved file: the report after the banner",
          report[:60], data[-len(report):][:60])
    check("\n" not in data.replace("\r\n", ""), "saved file: CR LF line ends only")
    check(d.close() == "0", "exit code 0 after the dialogs")


def every_report_cases(d, exe, work, wine, qd):
    """The every-report view from the command line and from the settings
    file, against qd -all; the default view's word on reports only that
    reading finds."""
    shutil.copy(ROOT / "examples" / "calls.log", work / "calls.log")
    other = work / "other-stamps.log"
    other.write_bytes(b"[09:40:19] DIAG <2A4D3263 0=10 1=7 60=3C>\r\n[09:40:20] OK\r\n"
                      b"[09:41:19] DIAG <2A4D3263 0=10 1=4 60=3D>\r\n[09:41:20] OK\r\n")
    everything = qd_body(["-all"], qd, wine, "calls.log", work)
    first = everything[:everything.index("Report 2 at line")]
    check(first.startswith("Report 1 at line"), "qd -all writes the first report", "Report 1", first[:40])
    view_folder = work / "view"
    view_folder.mkdir()
    copy = view_folder / "#qdw.exe"
    shutil.copy(exe, copy)
    shutil.copy(work / "calls.log", view_folder / "calls.log")
    (view_folder / "#qdw.ini").write_bytes(b"[Default]\r\nEveryReport=1\r\n")
    LVM_GETITEMCOUNT = 0x1004
    for what, folder, program, args in (("-all", work, exe, ["-all", "calls.log"]),
                                        ("EveryReport=1", view_folder, copy, ["calls.log"])):
        d.start(folder, program, *args)
        check(d.ask("main", WAIT_MS) is not None, f"{what}: main window")
        got = d.wait_report(lambda t: t.startswith("Report 1"))
        check(got == first, f"{what}: the first call's report as qd -all writes it", first[:80], got[:80])
        check(d.ask("tolist", LVM_GETITEMCOUNT, 0, 0) == "4", f"{what}: four calls in the table",
              "4", d.ask("tolist", LVM_GETITEMCOUNT, 0, 0))
        check(d.status(0) == "calls.log", f"{what}: status part 0", "calls.log", d.status(0))
        check(d.close() == "0", f"{what}: exit code 0")
    # The default view: the report of its own rules, the hint in part 0.
    d.start(work, exe, "other-stamps.log")
    d.ask("main", WAIT_MS)
    got = d.wait_report(lambda t: t != "")
    expected = qd_body([], qd, wine, "other-stamps.log", work)
    check(got == expected, "default view: the report of the default rules", expected, got)
    hint = "2 reports: Every Report (F4) shows them"
    check(d.status(0) == hint, "default view: part 0 tells of the other reports", hint, d.status(0))
    check(d.ask("tolist", LVM_GETITEMCOUNT, 0, 0) == "0", "default view: the hidden table is empty")
    check(d.close() == "0", "default view: exit code 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qdw", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--qd", required=True)
    parser.add_argument("--holder", required=True)
    parser.add_argument("--facts", required=True, help="the build's generated product_facts.h")
    args = parser.parse_args()
    global NOTICE, PRODUCT
    facts = read_product_facts(args.facts)
    NOTICE = facts["QD_COPYRIGHT"]
    PRODUCT = re.compile(re.escape(facts["QD_PRODUCT_NAME"] + "/W32, version " + facts["QD_VERSION_TEXT"])
                         + r", compiled at [A-Z][a-z]{2} [ \d]\d \d{4} \d\d:\d\d:\d\d")
    for name in ("qdw", "driver", "qd", "holder"):
        setattr(args, name, str(Path(getattr(args, name)).resolve()))
    wine = os.environ.get("WINE", "wine")
    if not os.environ.get("DISPLAY") or not os.environ.get("WINEPREFIX"):
        print("needs the Wine rig (DISPLAY, WINEPREFIX)")
        return 1
    d = Driver(wine, args.driver)
    with tempfile.TemporaryDirectory(prefix="qdw-cases-") as folder:
        work = Path(folder)
        shutil.copy(EXAMPLE, work / "v90.log")
        exe = Path(args.qdw)
        for group in (lambda: usage_errors(d, exe, work),
                      lambda: settings_cases(d, exe, work, wine, args.qd),
                      lambda: open_errors(d, exe, work, args.holder, wine),
                      lambda: clipboard_cases(d, exe, work),
                      lambda: file_cases(d, exe, work),
                      lambda: every_report_cases(d, exe, work, wine, args.qd)):
            try:
                group()
            finally:
                d.ask("kill")
    d.process.stdin.close()
    d.process.wait(timeout=30)
    print(f"{len(failures)} failed" if failures else "all desktop cases passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
