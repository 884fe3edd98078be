#!/usr/bin/env python3
"""qd's default mode with its search threads on (the smallest ranges the
setting takes, so that logs of a few MiB have many) against the same runs on
one thread, as a shell runs them on
a shared standard input: `{ qd; cat; } < log`, `{ qd; qd; } < log`, a named
file and a pipe. The output of both commands must match byte for byte, so the
report and the offset qd leaves after it are the same.

    python3 tests/console/parallel_search_cases.py --qd build/native/bin/qd
"""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile

REPORT = b"DIAG <2A4D3263 0=10 1=7 60=3C>\nOK\n"
SECOND = b"20.11.2002 22:29:14.00 - Recv: DIAG<2A4D3263 0=2 20=C 21=C>\r\n20.11.2002 22:29:14.01 - Recv: OK\r\n"

# The smallest range QD_SEARCH_RANGE takes (the block a thread reads at a
# time); the texts are measured in it.
RANGE = 256 << 10


def lines(text, ranges):
    """text repeated to about ranges ranges' worth of bytes."""
    return text * (ranges * RANGE // len(text))


TEXTS = [
    ("report after noise", lines(b"noise line\n", 8) + REPORT + b"rest\n" * 50 + SECOND + b"tail\n"),
    ("report in a line longer than the ranges", b"x" * (5 * RANGE) + REPORT + SECOND + b"after\n"),
    ("second report within the line after OK", REPORT + b"q" * (5 * RANGE) + b"DIAG <2A4D3263 0=2>\nOK\nend\n"),
    ("marker forms that begin no marker line first",
     lines(b"a DIAG <2A4D3263 1=1\n", 2) + lines(b"DIAG  <2A4D3263 0=10>\n", 2) + REPORT + b"end\n"),
    ("no report", lines(b"DIAG <2A4D3262 0=10>\nDIAG <2A4D326\n", 8)),
    ("cut marker at the end", lines(b"n\n", 4) + b"DIAG <2A4D3263"),
    ("marker as the last bytes", lines(b"n\n", 4) + b"DIAG <2A4D3263 "),
]

# (label, shell command with QD for qd and LOG for the log)
RUNS = [
    ("{ qd; cat; } < log", "{ QD; cat; } < LOG"),
    ("{ qd; qd; } < log", "{ QD; QD; } < LOG"),
    ("qd log", "QD LOG"),
    ("cat log | qd", "cat LOG | QD"),
]

# A range of one block, one of a block and 37 bytes (a short second block),
# and one of three blocks and a piece.
SEARCHES = [{"QD_SEARCH_THREADS": "2", "QD_SEARCH_RANGE": str(RANGE)},
            {"QD_SEARCH_THREADS": "4", "QD_SEARCH_RANGE": str(RANGE + 37)},
            {"QD_SEARCH_THREADS": "2", "QD_SEARCH_RANGE": str(3 * RANGE + 511)}]


def run(command, qd, log, settings):
    script = command.replace("QD", shlex.quote(qd)).replace("LOG", shlex.quote(log))
    env = dict(os.environ, **settings)
    return subprocess.run(["sh", "-c", script], capture_output=True, env=env, timeout=60, check=False).stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qd", required=True)
    args = parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "call.log")
        for name, text in TEXTS:
            with open(log, "wb") as f:
                f.write(text)
            for label, command in RUNS:
                alone = run(command, args.qd, log, {"QD_SEARCH_THREADS": "1"})
                for settings in SEARCHES:
                    got = run(command, args.qd, log, settings)
                    if got != alone:
                        failures += 1
                        print("FAIL %s, %s, %s:\n--- one thread\n%r\n--- searched\n%r"
                              % (name, label, settings, alone, got))
    print("%s" % ("all cases passed" if failures == 0 else "%d failures" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
