#!/usr/bin/env python3
"""A regular file that the system will not map into memory is decoded all the
same: qd given the file by name and on standard input writes what it writes
when the same bytes come through a pipe, in every mode.

    python3 tests/console/file_reading_cases.py --qd build/native/bin/qd [--sanitized]

Cases: a file of /sys (a page in size, cannot be mapped), and a 10 MB log
read with an address space of 10000 KB, too small for a mapped window.
Under the sanitizers the address space is theirs, so that case is left out.
"""

import argparse
import json
import resource
import subprocess
import sys
import tempfile
from pathlib import Path

MODES = [[], ["-all"], ["-json"], ["-all", "-json"]]
# A guard against a qd that waits for input it should never read.
HANG_GUARD_SECONDS = 60

SYSFS_FILES = ["/sys/class/net/lo/address", "/sys/kernel/mm/transparent_hugepage/enabled",
               "/sys/devices/system/cpu/online"]


def big_log(folder):
    """About 10 MB of terminal noise with an answer in the middle and one at the end."""
    lines = ["ATZ line %d of the terminal log, nothing to decode here\n" % i for i in range(190000)]
    lines.insert(95000, "12:00:01 Recv: DIAG <2A4D3263 0=10 1=0 7=1 20=C>\r\n12:00:02 Recv: OK\r\n")
    lines.append("DIAG <2A4D3263 0=10 20=C 21=C>\nOK\n")
    path = Path(folder) / "big.log"
    path.write_text("".join(lines))
    return str(path)


def run(command, stdin, limit_kib):
    def limit():
        if limit_kib:
            size = limit_kib * 1024
            resource.setrlimit(resource.RLIMIT_AS, (size, size))
    done = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, preexec_fn=limit,
                          timeout=HANG_GUARD_SECONDS)
    return done.returncode, done.stdout


def check(qd, what, path, limit_kib):
    failures = []
    data = Path(path).read_bytes()
    for mode in MODES:
        # The pipe: the bytes as cat gives them.
        with subprocess.Popen(["cat", path], stdout=subprocess.PIPE) as cat:
            expected = run([qd] + mode, cat.stdout, limit_kib)
        label = "%s, qd %s" % (what, " ".join(mode + ["..."]))
        if expected[0] != 0 or b"cannot read input" in expected[1] or not data:
            failures.append("%s: the pipe itself failed: %r" % (label, expected))
            continue
        with open(path, "rb") as redirected:
            by_stdin = run([qd] + mode, redirected, limit_kib)
        by_name = run([qd] + mode + [path], subprocess.DEVNULL, limit_kib)
        # JSON names the file it was given; a pipe has no name.
        by_name = (by_name[0], by_name[1].replace(b',"file":' + json.dumps(path).encode(), b""))
        for how, got in (("file named", by_name), ("file on standard input", by_stdin)):
            if got != expected:
                failures.append("%s, %s: status %d, output\n%s\nbut through a pipe status %d, output\n%s"
                                % (label, how, got[0], got[1][-400:].decode("latin-1"), expected[0],
                                   expected[1][-400:].decode("latin-1")))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qd", required=True)
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()

    failures = []
    checked = 0
    sysfs = next((name for name in SYSFS_FILES if Path(name).is_file()), None)
    if sysfs:
        failures += check(args.qd, sysfs, sysfs, None)
        checked += 1
    else:
        print("no file of /sys here: that case is left out")
    if not args.sanitized:
        with tempfile.TemporaryDirectory() as folder:
            failures += check(args.qd, "10 MB log in 10000 KB", big_log(folder), 10000)
        checked += 1
    for failure in failures:
        print("FAIL", failure)
    print("%d inputs in %d modes, %d failures" % (checked, len(MODES), len(failures)))
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
