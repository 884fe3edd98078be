#!/usr/bin/env python3
"""Cases of run_switch.exe, the helper that answers the message box of a
program started with a server switch.  Needs the Wine rig (a display: without
one Wine's message boxes return at once, and box_program.exe reports that).

    run_switch_cases.py --wine wine --run-switch run_switch.exe --box-program box_program.exe

Wine hands only the low byte of a Windows exit code to Linux.
"""

import argparse
import subprocess
import sys

# A guard against a helper that never returns; not a measure of speed.
HANG_GUARD_SECONDS = 120


def main():
    parser = argparse.ArgumentParser()
    for name in ("--wine", "--run-switch", "--box-program"):
        parser.add_argument(name, required=True)
    opts = parser.parse_args()
    winepath = subprocess.run([opts.wine, "winepath", "-w", opts.box_program],
                              capture_output=True, text=True).stdout.strip()
    missing = winepath.rpartition("\\")[0] + "\\no-such-program.exe"

    cases = [
        # (what, program, switch, expected exit status)
        ("the box is answered with OK and the switch ends the command line", winepath, "/RegServer", 42),
        ("the program's own exit status is passed on", winepath, "/NoBox", 7),
        ("a program that cannot be started gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)",
         missing, "/RegServer", 0x80070002 & 0xFF),
    ]
    failed = 0
    for what, program, switch, expected in cases:
        res = subprocess.run([opts.wine, opts.run_switch, program, switch], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=HANG_GUARD_SECONDS)
        if res.returncode == expected:
            print(f"ok - {what}")
        else:
            failed += 1
            print(f"FAIL: {what}\n  expected status {expected}, got {res.returncode}")
    print(f"{len(cases) - failed} of {len(cases)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
