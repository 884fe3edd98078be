#!/usr/bin/env python3
"""The hint of the default mode on standard error: when that is a terminal
and the log holds more reports than the default decode shows, one line says
how many; standard output is the same whether the hint is given or not, and
a standard error that is no terminal gets nothing.

    python3 tests/console/hint_cases.py --qd build/native/bin/qd

Standard library only.
"""

import argparse
import gzip
import os
import pty
import subprocess
import sys
import tempfile
from pathlib import Path

EXAMPLES = Path(__file__).resolve().parents[2] / "examples"
SYSLOG = (b"Dec  5 11:31:00 modem: DIAG <2A4D3263 0=10 60=51>\nDec  5 11:31:00 modem: OK\n"
          b"Dec  5 12:40:00 modem: DIAG <2A4D3263 0=10 60=3C>\nDec  5 12:40:00 modem: OK\n")


def hint(n):
    return "%d more report%s in this log: qd -all shows them, qd -calls lists them" % (n, "" if n == 1 else "s")


def run(qd, args, terminal):
    """Standard output and what standard error got, from a terminal or a pipe."""
    if not terminal:
        done = subprocess.run([qd] + args, capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
        return done.stdout, done.stderr.decode("latin-1")
    main, other = pty.openpty()
    try:
        done = subprocess.run([qd] + args, stdout=subprocess.PIPE, stderr=other, timeout=60,
                              stdin=subprocess.DEVNULL)
        os.close(other)
        other = -1
        said = b""
        os.set_blocking(main, False)
        try:
            while chunk := os.read(main, 4096):
                said += chunk
        except (BlockingIOError, OSError):
            pass
        return done.stdout, said.decode("latin-1").replace("\r\n", "\n")
    finally:
        os.close(main)
        if other >= 0:
            os.close(other)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qd", required=True)
    qd = parser.parse_args().qd
    failures = []
    with tempfile.TemporaryDirectory(prefix="qd-hint-") as work:
        work = Path(work)
        (work / "syslog.log").write_bytes(SYSLOG)
        (work / "calls.log.gz").write_bytes(gzip.compress((EXAMPLES / "calls.log").read_bytes(), mtime=0))
        rows = [
            ("the first of four", str(EXAMPLES / "calls.log"), hint(3)),
            ("a log of one report", str(EXAMPLES / "v90-plain.log"), ""),
            ("stamps the default decode does not know", str(work / "syslog.log"), hint(2)),
            ("gzip", str(work / "calls.log.gz"), hint(3)),
            ("a text without a report", str(EXAMPLES / "worked-example.report"), ""),
        ]
        failed_rows = 0
        for what, log, want in rows:
            before = len(failures)
            out, said = run(qd, [log], True)
            plain, silent = run(qd, [log], False)
            if said.strip() != want:
                failures.append("%s: on a terminal %r, wanted %r" % (what, said, want))
            if silent != "":
                failures.append("%s: into a pipe %r" % (what, silent))
            if out != plain:
                failures.append("%s: standard output differs with the hint" % what)
            failed_rows += len(failures) > before
    for failure in failures:
        print("FAIL " + failure)
    print("hint cases: %d passed, %d failed" % (len(rows) - failed_rows, failed_rows))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
