#!/usr/bin/env python3
"""Pictures of #qdw.exe for the README, taken under the Wine rig.

    python3 tests/desktop/screenshots.py --qdw '.../#qdw.exe' --driver .../qdw_driver.exe --out docs/screenshots

Writes main-window.png (a decoded report), file-menu.png (the File menu open,
its help text in the status bar) and about-box.png.  Each picture is the
window's rectangle cut from a grab of the rig's virtual desktop.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop_cases import WAIT_MS, Driver, win_path  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
EXAMPLE = ROOT / "examples" / "v90-plain.log"
CALLS = ROOT / "examples" / "calls.log"


def grab(driver, out, margin_below=0):
    left, top, right, bottom = (int(v) for v in driver.ask("rect").split())
    geometry = f"{right - left}x{bottom - top + margin_below}+{left}+{top}"
    subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root", "-crop", geometry,
                    "+repage", "-strip", str(out)], check=True)


def wait_for(predicate, what):
    deadline = time.monotonic() + WAIT_MS / 1000
    while not predicate():
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not happen")
        time.sleep(0.02)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--qdw", "--driver", "--out"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    d = Driver(os.environ.get("WINE", "wine"), str(Path(args.driver).resolve()))
    with tempfile.TemporaryDirectory(prefix="qdw-shots-") as folder:
        work = Path(folder)
        log = work / "v90-plain.log"
        log.write_bytes(EXAMPLE.read_bytes())
        try:
            d.start(work, Path(args.qdw).resolve(), log.name)
            if d.ask("main", WAIT_MS) is None:
                raise RuntimeError("the main window did not appear")
            d.wait_report(lambda t: t != "")
            # Room for the report's longest lines.
            d.ask("post", 0x0112, 0xF030, 0)   # WM_SYSCOMMAND SC_MAXIMIZE
            d.ask("post", 0x0112, 0xF120, 0)   # and back: a fresh layout at the template's size
            wait_for(lambda: d.status(1) != "", "the layout")
            # The caret to the report's end, out of sight, and the view to its top.
            d.ask("tobox", 0xB1, 0x7FFFFFFF, 0x7FFFFFFF)   # EM_SETSEL
            d.ask("tobox", 0x115, 6, 0)                      # WM_VSCROLL SB_TOP
            time.sleep(0.3)   # the last repaint has no event to wait for
            grab(d, out / "main-window.png")

            d.ask("post", 0x0112, 0xF100, ord("f"))   # SC_KEYMENU: the File menu
            wait_for(lambda: d.status(0) == "Save the decoded report to file...", "the menu help text")
            time.sleep(0.3)
            grab(d, out / "file-menu.png")
            d.ask("post", 0x0100, 0x1B, 0)   # Escape closes the menu
            d.ask("post", 0x0100, 0x1B, 0)
            wait_for(lambda: d.status(1) != "", "the menu to close")

            d.ask("post", 0x0111, 40005, 0)
            if d.ask("find", WAIT_MS, 1002) is None:
                raise RuntimeError("the About box did not appear")
            time.sleep(0.3)
            grab(d, out / "about-box.png")
        finally:
            d.ask("kill")
        # The every-report view of a log of four calls, the window maximized
        # so that every column of the table shows; the second call chosen.
        calls = work / "calls.log"
        calls.write_bytes(CALLS.read_bytes())
        try:
            d.start(work, Path(args.qdw).resolve(), "-all", calls.name)
            if d.ask("main", WAIT_MS) is None:
                raise RuntimeError("the main window did not appear")
            d.wait_report(lambda t: t.startswith("Report 1"))
            d.ask("post", 0x0112, 0xF030, 0)   # WM_SYSCOMMAND SC_MAXIMIZE
            wait_for(lambda: d.status(1) != "", "the layout")
            d.ask("tolist", 0x0100, 0x28, 0)   # WM_KEYDOWN VK_DOWN: the next call
            wait_for(lambda: d.report().startswith("Report 2"), "the second call's report")
            time.sleep(0.3)
            grab(d, out / "every-report-view.png")
        finally:
            d.ask("kill")
            d.process.stdin.close()
            d.process.wait(timeout=30)
    for name in ("main-window.png", "file-menu.png", "about-box.png", "every-report-view.png"):
        print(out / name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
