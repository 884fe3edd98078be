#!/usr/bin/env python3
"""Reports written as they arrive: qd reading a pipe that a slow writer feeds.

For each mode the log is written in steps, and before the next step the
report that the step completed must already stand on qd's standard output
(itself a pipe, as under `tail -f LOG | qd -calls | less`): a report closed by
its OK, and a cut answer as soon as the next answer begins. What stands
before the input (the banner, the CSV header) must be there before any of it.
The whole output is then compared with a decode of the same log from a file.

    python3 tests/console/live_cases.py --qd build/native/bin/qd
    python3 tests/console/live_cases.py --qd build/windows/bin/qd.exe --emulator wine \
        --feeder build/windows/bin/pipe_feeder.exe

Under Wine the host's pipes are not Windows pipes: qd.exe is fed through one
that pipe_feeder.exe makes, and its CR LF lines are compared as they are.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

# The checks are counted and their failures gathered as the -calls and -csv
# cases do it.
sys.path.insert(0, str(Path(__file__).resolve().parent))
from calls_csv_cases import check, failures  # noqa: E402
import calls_csv_cases  # noqa: E402

DEADLINE = 60.0   # seconds for a step to show; generous for a loaded machine, this is no timing test




def answer(first_key, closed=True):
    text = "DIAG <2A4D3263 %s=10 1=7 2=0 3=0>\r\nDIAG <2A4D3263 10=12 11=0E 20=C 21=C>\r\n" % first_key
    return text + ("OK\r\n" if closed else "")


# The log in steps; after each step, the report numbers that must be out.
STEPS = [
    ("noise before the first answer\r\n", []),
    ("[09:00] > AT\r\n" + answer("0"), [1]),
    ("[09:10] > AT\r\n" + answer("0", closed=False), [1]),   # cut: its end is not known yet
    ("[09:20] > AT\r\n" + "DIAG <2A4D3263 0=10 1=7 2=0 3=0>\r\n", [1, 2]),   # the next answer ends it
    ("DIAG <2A4D3263 10=12>\r\nOK\r\n", [1, 2, 3]),
]

# Mode: arguments, the pattern that shows report N, what must be out before
# any input, whether it reads every report.
MODES = [
    (["-all"], r"^Report %d at line", b"Qalimo Diagnostics", True),
    (["-calls"], r"^ +%d +\d+ ", None, True),
    (["-calls", "-why"], r"^ +%d +\d+ ", None, True),
    (["-csv"], r"^%d,", b"report,file,line", True),
    (["-json", "-all"], r'^\{"report":%d,', None, True),
    (["-all", "-why"], r"^Report %d at line", b"Qalimo Diagnostics", True),
    (["-json"], r'^\{"report":%d,', None, False),
    ([], r"^Call Setup Result code", None, False),
    (["-why"], r"^Call Setup Result code", None, False),
]


class Output:
    """Collects a pipe's bytes on a thread, so that the test can wait for them."""

    def __init__(self, pipe):
        self.data = b""
        self.lock = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(pipe,), daemon=True)
        self.thread.start()

    def _read(self, pipe):
        while True:
            chunk = os.read(pipe.fileno(), 65536)
            with self.lock:
                if not chunk:
                    self.closed = True
                    self.lock.notify_all()
                    return
                self.data += chunk
                self.lock.notify_all()

    def wait_for(self, test):
        end = time.monotonic() + DEADLINE
        with self.lock:
            while not test(self.data) and time.monotonic() < end:
                self.lock.wait(0.05)
            return test(self.data)


def shown(pattern, number, data):
    if "%d" not in pattern:
        return number == 1 and re.search(pattern.encode(), data, re.M) is not None
    return re.search((pattern % number).encode(), data, re.M) is not None


def run_mode(qd, feeder, args, pattern, before, every, alone):
    what = "qd %s < slow pipe" % " ".join(args)
    proc = subprocess.Popen(feeder + qd + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = Output(proc.stdout)
    try:
        if before is not None:
            check(out.wait_for(lambda d: before in d), what + ": shows its head before any input", out.data)
        log = ""
        for step, (text, due) in enumerate(STEPS):
            proc.stdin.write(text.encode())
            proc.stdin.flush()
            log += text
            if not every:
                due = due[:1]
            for n in due:
                check(out.wait_for(lambda d: shown(pattern, n, d)),
                      "%s: report %d out after step %d, with the input still open" % (what, n, step), out.data)
            # Nothing is out before its answer has ended.
            later = (max(due) + 1) if due else 1
            if every and "%d" in pattern:
                check(not shown(pattern, later, out.data), "%s: report %d not out early" % (what, later), out.data)
            if not every and due:
                # The first report's reading ends by itself at its OK.
                check(proc.wait(DEADLINE) == 0, what + ": ends after the first report")
                break
        if proc.poll() is None:
            proc.stdin.close()
        check(proc.wait(DEADLINE) == 0, what + ": status 0", proc.stderr.read())
        out.thread.join(DEADLINE)
        with tempfile.NamedTemporaryFile("wb", suffix=".log", delete=False) as f:
            f.write(log.encode())
        try:
            with open(f.name, "rb") as whole:
                want = subprocess.run(alone + args, stdin=whole, capture_output=True, timeout=60).stdout
        finally:
            os.unlink(f.name)
        check(out.data == want, what + ": the same output as from a file", "got:\n%r\nwant:\n%r" % (out.data, want))
    finally:
        end_process(proc)


def end_process(proc):
    """A qd that a case left running is killed; its pipes are closed."""
    if proc.poll() is None:
        proc.kill()
        proc.wait()
    for pipe in (proc.stdin, proc.stdout, proc.stderr):
        if pipe is not None:
            try:
                pipe.close()
            except OSError:
                pass


def qd_command(*more):
    """The options of every live case script: --qd, --emulator (qd.exe under
    Wine) and the (name, help) pairs of more; returns them and the command
    that starts qd."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--qd", required=True)
    parser.add_argument("--emulator", help="runs qd.exe through it (Wine, with WINEPREFIX set)")
    for name, text in more:
        parser.add_argument(name, help=text)
    args = parser.parse_args()
    return args, ([args.emulator] if args.emulator else []) + [os.path.abspath(args.qd)]


def main():
    args, alone = qd_command(("--feeder", "the Windows program that feeds qd.exe through a Windows pipe"))
    # Under Wine the feeder starts qd.exe, so the command is qd.exe alone.
    qd = [os.path.abspath(args.qd)]
    feeder = [args.emulator, os.path.abspath(args.feeder)] if args.emulator else []
    for mode in MODES:
        run_mode(qd, feeder, *mode, alone=alone)
    return calls_csv_cases.tally("live cases")


if __name__ == "__main__":
    sys.exit(main())
