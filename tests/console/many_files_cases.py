#!/usr/bin/env python3
"""Runs of qd over several files and over gzip-compressed logs.

- A list of files with missing, unreadable and directory entries between good
  ones: every good file is decoded, each bad one is named on standard error,
  the status is 1, and standard output still parses: JSON by jq, CSV by
  Python's csv module.
- A thousand files in one run, with few descriptors allowed.
- gzip: whole, from a file and a pipe, in several members, cut short, corrupt,
  with a wrong check value, not gzip after its magic bytes; a small gzip bomb
  decoded with memory as flat as for a small log.

    python3 tests/console/many_files_cases.py --qd build/native/bin/qd --jq jq

Standard library only, besides the jq program.
"""

import argparse
import csv
import gzip
import io
import json
import os
import resource
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

# The checks are counted and their failures gathered as the -calls and -csv
# cases do it (which also read back hostile file names).
sys.path.insert(0, str(Path(__file__).resolve().parent))
from calls_csv_cases import check, failures  # noqa: E402
import calls_csv_cases  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
CALLS = (EXAMPLES / "calls.log").read_bytes()
V34 = (EXAMPLES / "v34-timestamped.log").read_bytes()
TINY = b"DIAG <2A4D3263 0=10 1=7>\nOK\n"

def run(cmd, data=None, cwd=None, limit_files=None):
    def limits():
        if limit_files:
            resource.setrlimit(resource.RLIMIT_NOFILE, (limit_files, limit_files))
    return subprocess.run(cmd, input=data, capture_output=True, timeout=300, check=False, cwd=cwd,
                          preexec_fn=limits if limit_files else None)


def jq_objects(jq, out):
    """The objects of a JSON Lines text as jq reads them; None when jq refuses it."""
    got = subprocess.run([jq, "-c", "."], input=out, capture_output=True, timeout=120, check=False)
    if got.returncode != 0:
        return None
    return [json.loads(line) for line in got.stdout.decode("utf-8").splitlines()]


def csv_rows(out):
    """The rows of a CSV text (UTF-8, perhaps with a byte-order mark), each as
    long as the header; None when it is not."""
    text = out.decode("utf-8-sig")
    if text and not text.endswith("\r\n"):
        return None
    rows = list(csv.reader(io.StringIO(text, newline="")))
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        return None
    return rows


def reports_of(qd, jq, path):
    objects = jq_objects(jq, run(qd + ["-all", "-json", path]).stdout) or []
    return [o for o in objects if o["report"] is not None]


# --- several files ------------------------------------------------------------

def check_file_list(qd, jq, tmp):
    good = {"a.log": CALLS, "b.log": V34}
    for name, data in good.items():
        Path(tmp, name).write_bytes(data)
    Path(tmp, "c.log.gz").write_bytes(gzip.compress(TINY))
    os.mkdir(os.path.join(tmp, "logs"))
    bad = [("missing.log", "cannot open file missing.log: No such file or directory"),
           ("logs", "cannot open file logs: Is a directory"),
           ("/proc/self/mem", "cannot read file /proc/self/mem: Input/output error")]
    if os.geteuid() != 0:
        Path(tmp, "locked.log").write_bytes(TINY)
        os.chmod(os.path.join(tmp, "locked.log"), 0)
        bad.append(("locked.log", "cannot open file locked.log: Permission denied"))
    names = ["a.log"] + [n for n, _ in bad[:2]] + ["b.log"] + [n for n, _ in bad[2:]] + ["c.log.gz"]
    messages = [m for _, m in bad]
    expected_reports = [(n, r["report"]) for n in ("a.log", "b.log", "c.log.gz")
                        for r in reports_of(qd, jq, os.path.join(tmp, n))]

    got = run(qd + ["-all", "-json"] + names, cwd=tmp)
    objects = jq_objects(jq, got.stdout)
    check(objects is not None, "file list -all -json: jq reads standard output", got.stdout[:300])
    check(got.returncode == 1, "file list -all -json: status 1", got.returncode)
    check(got.stderr.decode("latin-1").splitlines() == messages, "file list -all -json: messages in order",
          got.stderr)
    if objects is not None:
        found = [(o.get("file"), o["report"]) for o in objects if o["report"] is not None]
        check(found == expected_reports, "file list -all -json: every report of the good files, named",
              found)

    got = run(qd + ["-csv"] + names, cwd=tmp)
    rows = csv_rows(got.stdout)
    check(rows is not None and len(rows) == 1 + len(expected_reports),
          "file list -csv: a header and one row per report", got.stdout[:300])
    check(got.returncode == 1 and got.stderr.decode("latin-1").splitlines() == messages,
          "file list -csv: status 1, the messages", (got.returncode, got.stderr))

    got = run(qd + ["-all"] + names, cwd=tmp)
    check(got.returncode == 1 and got.stderr.decode("latin-1").splitlines() == messages,
          "file list -all: status 1, the messages", (got.returncode, got.stderr))
    text = got.stdout.decode("latin-1")
    check(text.count("Report ") == len(expected_reports) and "cannot" not in text,
          "file list -all: every report on standard output, no message", text[:300])


# File names as given: a UTF-8 name unchanged in JSON and CSV, other bytes
# as U+0080 to U+00FF; control bytes as '?' in the text headers and tables.
NAMES = [
    (b"caf\xc3\xa9.log", "caf\u00e9.log", b"caf\xc3\xa9.log"),
    (b"lat\xe9.log", "lat\u00e9.log", b"lat\xe9.log"),
    (b"esc\x1b[31m.log", "esc\x1b[31m.log", b"esc?[31m.log"),
    (b"new\nline.log", "new\nline.log", b"new?line.log"),
]


def check_names(qd, jq, tmp):
    paths = []
    for raw, _, _ in NAMES:
        path = os.path.join(os.fsencode(tmp), raw)
        Path(os.fsdecode(path)).write_bytes(TINY)
        paths.append(raw)
    got = run(qd + ["-all", "-json"] + [os.fsdecode(p) for p in paths], cwd=tmp)
    files = [json.loads(line)["file"] for line in got.stdout.decode("utf-8").splitlines()]
    check(files == [text for _, text, _ in NAMES], "names in JSON as given", files)
    got = run(qd + ["-csv"] + [os.fsdecode(p) for p in paths], cwd=tmp)
    rows = list(csv.reader(io.StringIO(got.stdout.decode("utf-8-sig"), newline="")))
    check([row[1] for row in rows[1:]] == [text for _, text, _ in NAMES], "names in CSV as given",
          [row[1] for row in rows[1:]])
    for mode in ("-all", "-calls"):
        got = run(qd + [mode] + [os.fsdecode(p) for p in paths], cwd=tmp)
        shown = [shown for _, _, shown in NAMES]
        lines = got.stdout.split(b"\n")
        check(not any(b"\x1b" in line for line in lines), "%s: no escape byte reaches the terminal" % mode)
        check(all(any(name in line for line in lines) for name in shown), "%s: names shown with '?'" % mode,
              got.stdout[-600:])
        # -all: the banner, then a header, two rows and the count for each
        # log; -calls: the titles, a call line each (its log named in the
        # File column), the summary.
        wanted = 3 + 4 * len(NAMES) if mode == "-all" else 1 + len(NAMES) + 1
        check(len(lines) == wanted + 1, "%s: a newline in a name splits no line" % mode, (len(lines), wanted))


def check_thousand_files(qd, jq, tmp):
    folder = os.path.join(tmp, "many")
    os.mkdir(folder)
    names = ["%04d.log" % i for i in range(1000)]
    for name in names:
        Path(folder, name).write_bytes(TINY)
    # Fewer descriptors than files: each is closed before the next is opened.
    got = run(qd + ["-json"] + names, cwd=folder, limit_files=16)
    objects = jq_objects(jq, got.stdout)
    check(got.returncode == 0 and not got.stderr, "1000 files: status 0, nothing said", got.stderr[:300])
    check(objects is not None and len(objects) == 1000 and all(o["report"] == 1 for o in objects),
          "1000 files: one report each", len(objects or []))


# --- gzip ----------------------------------------------------------------------

def gzip_members(*parts):
    return b"".join(gzip.compress(p) for p in parts)


def check_gzip(qd, tmp):
    Path(tmp, "calls.log").write_bytes(CALLS)
    plain = run(qd + ["-all", os.path.join(tmp, "calls.log")]).stdout
    whole = gzip.compress(CALLS)
    cut = whole[: len(whole) // 2]
    corrupt = bytearray(whole)
    corrupt[len(whole) // 2: len(whole) // 2 + 8] = b"\xff" * 8
    bad_check = bytearray(whole)
    bad_check[-8] ^= 0xFF   # the CRC of the inflated text
    # The same whole file fed as one member followed by a second one.
    two = gzip_members(CALLS, TINY)
    rows = [
        # name, data, status, standard error (%s: the file name)
        ("whole", whole, 0, ""),
        ("two members", two, 0, ""),
        ("cut short", cut, 1, "cannot read file %s: the compressed data is cut short\n"),
        ("only the magic", b"\x1f\x8b", 1, "cannot read file %s: the compressed data is cut short\n"),
        ("corrupt", bytes(corrupt), 1, None),
        ("wrong check value", bytes(bad_check), 1,
         "cannot read file %s: not valid gzip data (incorrect data check)\n"),
        ("text after the magic", b"\x1f\x8b" + CALLS, 1, None),
        ("text after a member", whole + b"NO CARRIER\n", 1, None),
    ]
    for name, data, status, message in rows:
        path = os.path.join(tmp, "log.gz")
        Path(path).write_bytes(data)
        for how, cmd, feed, label in (("file", qd + ["-all", path], None, "file " + path),
                                      ("pipe", qd + ["-all"], data, "input")):
            got = run(cmd, feed)
            err = got.stderr.decode("latin-1")
            what = "gzip %s (%s)" % (name, how)
            check(got.returncode == status, what + ": status %d" % status, (got.returncode, err))
            if message is not None:
                want = message.replace("file %s", label) if how == "pipe" else message.replace("%s", path)
                check(err == want, what + ": message", err)
            else:
                prefix = "cannot read %s: not valid gzip data (" % label
                check(err.startswith(prefix) and err.count("\n") == 1, what + ": message", err)
            if name == "whole":
                check(got.stdout == plain, what + ": the reports of the log itself", got.stdout[:300])
            if name == "two members":
                check(got.stdout.count(b"\nReport ") == plain.count(b"\nReport ") + 1,
                      what + ": the reports of both members", got.stdout[-300:])


def peak_rss_kib(cmd, path):
    """The peak resident size of one run of cmd on path, read from inside a
    fresh process that waits for nothing else."""
    probe = ("import resource, subprocess, sys\n"
             "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)\n"
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    got = subprocess.run([sys.executable, "-c", probe] + cmd + [path], capture_output=True, timeout=300,
                         check=True)
    return int(got.stdout)


def check_gzip_bomb(qd, jq, tmp):
    # A line of 256 MiB of NUL bytes between two reports, about 250 KB
    # compressed.
    bomb = os.path.join(tmp, "bomb.log.gz")
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)
    with open(bomb, "wb") as f:
        f.write(packer.compress(TINY))
        zeros = bytes(1 << 20)
        for _ in range(256):
            f.write(packer.compress(zeros))
        f.write(packer.compress(b"\n" + TINY) + packer.flush())
    check(os.path.getsize(bomb) < 1 << 20, "gzip bomb: small", os.path.getsize(bomb))
    small = os.path.join(tmp, "small.log.gz")
    Path(small).write_bytes(gzip.compress(TINY))
    objects = jq_objects(jq, run(qd + ["-all", "-json", bomb]).stdout) or []
    check([o["report"] for o in objects] == [1, 2], "gzip bomb: both reports", objects)
    flat, peak = peak_rss_kib(qd + ["-all", "-json"], small), peak_rss_kib(qd + ["-all", "-json"], bomb)
    check(peak < flat + 16 * 1024, "gzip bomb: memory flat (peak %d KiB, small log %d KiB)" % (peak, flat))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--qd", required=True)
    ap.add_argument("--jq", default="jq")
    opts = ap.parse_args()
    qd = [os.path.abspath(opts.qd)]
    with tempfile.TemporaryDirectory(prefix="qd-files-") as tmp:
        for step in (check_file_list, check_names, check_thousand_files, check_gzip_bomb):
            sub = os.path.join(tmp, step.__name__)
            os.mkdir(sub)
            step(qd, opts.jq, sub)
        sub = os.path.join(tmp, "gzip")
        os.mkdir(sub)
        check_gzip(qd, sub)
    for f in failures:
        print("FAIL " + f)
    checked = calls_csv_cases.checked
    print("many-files cases: %d passed, %d failed" % (checked - len(failures), len(failures)))
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
