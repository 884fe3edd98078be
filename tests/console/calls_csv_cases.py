#!/usr/bin/env python3
"""Checks of `qd -calls` and `qd -csv`, with the JSON fields that go with them.

- A table of runs on the example logs with the exact standard output and
  status expected (tests/console/expected/*.calls and *.csv).
- Generated logs with every form of time stamp, under file names with
  blanks, quotes, commas, a leading '=' and 8-bit bytes, decoded in one run:
  the CSV is read by Python's csv module (RFC 4180: CR LF after every record,
  a byte-order mark, UTF-8) and the JSON by jq; both give back every file
  name, every report, the same time and the same values, and each number
  where the value is one; the CSV's end, cause and cause_code are the JSON
  object's "call" fields.

    python3 tests/console/calls_csv_cases.py --qd build/native/bin/qd [--jq jq]

Standard library only, besides the jq program.
"""

import argparse
import csv
import io
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
EXAMPLES = ROOT / "examples"
EXPECTED = HERE / "expected"

failures = []
checked = 0


def check(ok, what, detail=""):
    global checked
    checked += 1
    if not ok:
        failures.append("%s%s" % (what, ("\n    " + str(detail)[:3000]) if detail else ""))


def tally(title):
    """Prints each failure and the count of checks; the exit status."""
    for f in failures:
        print("FAIL " + f)
    print("%s: %d checks, %d failed" % (title, checked, len(failures)))
    return 1 if failures or not checked else 0


def run(cmd, data=None, cwd=None):
    return subprocess.run(cmd, input=data, capture_output=True, timeout=120, check=False, cwd=cwd)


# Runs in examples/, so that the file names are the short ones: arguments,
# standard input (or None), expected output file, status.
RUNS = [(["-calls", log.name], None, log.stem + ".calls", 0) for log in sorted(EXAMPLES.glob("*.log"))] + \
       [(["-csv", log.name], None, log.stem + ".csv", 0) for log in sorted(EXAMPLES.glob("*.log"))] + [
    (["--calls", "calls.log", "missing.log", "v90-plain.log"], None, "several.calls", 1),
    (["-CSV", "calls.log", "missing.log", "v90-plain.log"], None, "several.csv", 1),
    (["-calls"], "calls.log", "calls-stdin.calls", 0),
    (["-calls", "-all", "+MDM"], "calls.log", None, 0),   # the prefix in front of every line
    (["-calls"], "worked-example.report", b"no recognizable data found!\n", 0),
    (["-csv"], "worked-example.report", None, 0),
]


def check_runs(qd):
    for args, stdin, expect, status in RUNS:
        data = (EXAMPLES / stdin).read_bytes() if stdin else None
        got = run(qd + args, data, cwd=EXAMPLES)
        what = "qd %s%s" % (" ".join(args), " < " + stdin if stdin else "")
        if "+MDM" in args:
            want = (EXPECTED / "calls-stdin.calls").read_bytes().replace(b"\n", b"\nMDM ")
            want = b"MDM " + want[:-len(b"MDM ")]
        elif expect is None:   # a CSV text with its header alone
            want = got.stdout if got.stdout.count(b"\r\n") == 1 and got.stdout.startswith(b"\xef\xbb\xbfreport,") \
                else b"a header alone"
        else:
            want = expect if isinstance(expect, bytes) else (EXPECTED / expect).read_bytes()
        check(got.stdout == want and got.returncode == status, what,
              "status %d, output:\n%s\nexpected:\n%s" % (got.returncode, got.stdout.decode("latin-1"),
                                                         want.decode("latin-1")))
        if status == 1:
            check(b"missing.log" in got.stderr and b"missing.log" not in got.stdout, what + ": message on stderr",
                  got.stderr)


def widest_lines(qd):
    """A terminal of 132 columns holds every line of the table."""
    for log in sorted(EXAMPLES.glob("*.log")):
        out = run(qd + ["-calls", str(log)]).stdout.decode("latin-1")
        longest = max(len(line) for line in out.splitlines())
        check(longest <= 132, "qd -calls %s: lines of at most 132 characters" % log.name, longest)


# --- generated logs under hostile names -------------------------------------

NAMES = ["plain.log", "a b.log", 'say "hi".log', "x,y.log", "=cmd.log", "-dash.log", "new\nline.log",
         os.fsdecode(b"\xe9t\xe9 \xff.log"), "semi;colon.log"]

STAMPS = [
    ("22.12.2026 12:31:44.20 - Recv: ", "2026-12-22T12:31:44.20"),
    ("[2026-12-21 09:40:19] < ", "2026-12-21T09:40:19"),
    ("2026/12/21 14:02:11.204 RX: ", "2026-12-21T14:02:11.204"),
    ("[09:40:19] ", "09:40:19"),
    ("Dec  5 09:40:19 modem: ", "2026-12-05T09:40:19"),   # the year of the file's last change, below
    ("", None),
    ("31.02.2026 10:00:00.00 - Recv: ", None),
]

KEYS = ["0", "1", "2", "3", "4", "5", "10", "11", "12", "18", "20", "21", "26", "27", "32", "33", "34", "35",
        "40", "44", "50", "51", "52", "53", "60", "61", "9A", "FF"]


def generated_log(rng):
    lines, times = [], []
    for _ in range(rng.randint(1, 5)):
        lines += ["ATZ", "OK", "NO CARRIER"]
        stamp, iso = rng.choice(STAMPS)
        pairs = []
        for key in rng.sample(KEYS, rng.randint(1, 12)):
            value = "".join(rng.choice("0123456789ABCDEF") for _ in range(rng.randint(1, 8)))
            if key in ("4", "FF", "9A") and rng.random() < 0.5:
                value = rng.choice(['"a, b"', '"=1+2"', "-5", "\xe9\xff", '"x""y"'])
            pairs.append("%s=%s" % (key, value))
        lines.append(stamp + "DIAG <2A4D3263 " + " ".join(pairs) + ">")
        if rng.random() < 0.8:
            lines.append(stamp + "OK")
        times.append((stamp, iso))
    return ("\r\n".join(lines) + "\r\n").encode("latin-1"), times


def as_text(name):
    return os.fsencode(name).decode("latin-1")


def spreadsheet_text(text):
    """A text as the CSV holds it: one that would be a formula is kept text."""
    return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r") else text


def csv_records(out):
    """Header and rows; None when the text is not UTF-8 CSV with a BOM and CR LF records."""
    if not out.startswith(b"\xef\xbb\xbf") or not out.endswith(b"\r\n"):
        return None
    text = out.decode("utf-8-sig")
    # Outside quoted fields every line end is CR LF.
    outside = re.sub(r'"(?:[^"]|"")*"', "", text)
    if re.search(r"(?<!\r)\n|\r(?!\n)", outside):
        return None
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    if not rows or any(len(r) != len(rows[0]) for r in rows):
        return None
    return rows[0], rows[1:]


def csv_value(value, number):
    """What the CSV holds for a JSON item value."""
    if value is None:
        return ""
    if number is not None:
        return json.dumps(number) if isinstance(number, int) else value.lstrip("+")
    return spreadsheet_text(value)


def check_hostile(qd, jq, tmp):
    rng = random.Random(19)
    times = {}
    for name in NAMES:
        data, stamps = generated_log(rng)
        Path(tmp, name).write_bytes(data)
        # Changed early in January: a December stamp without year is of the
        # year before.
        changed = time.mktime((2027, 1, 3, 12, 0, 0, 0, 0, -1))
        os.utime(Path(tmp, name), (changed, changed))
        times[as_text(name)] = stamps

    js = run(qd + ["-json"] + NAMES, cwd=tmp)
    parsed = run([jq, "-c", "."], js.stdout)
    check(js.returncode == 0 and parsed.returncode == 0, "hostile names -json: jq reads it", js.stderr + parsed.stderr)
    objects = [json.loads(line) for line in js.stdout.decode("utf-8").splitlines()]
    check([o.get("file") for o in objects] == [as_text(n) for n in NAMES], "-json: every file named",
          [o.get("file") for o in objects])
    for o in objects:
        # The default reading passes over the modem log stamp only: behind
        # any other, the marker does not begin its line.
        first = [iso for stamp, iso in times[o.get("file")] if stamp in ("", STAMPS[0][0], STAMPS[-1][0])][:1]
        if first:
            check(o.get("time") == first[0], "-json %r: the time of its first call" % o["file"], o)
        else:
            check(o["report"] is None and "time" not in o, "-json %r: no report" % o["file"], o)

    js = run(qd + ["-all", "-json"] + NAMES, cwd=tmp)
    check(run([jq, "-e", "all(.items[]; (.numbers | length) == 2)"], js.stdout).returncode == 0,
          "-all -json: jq reads it, two numbers per item")
    objects = [json.loads(line) for line in js.stdout.decode("utf-8").splitlines()]
    for o in objects:
        where = "-all -json %r report %d" % (o["file"], o["report"])
        check(o["time"] == times[o["file"]][o["report"] - 1][1], where + ": time", (o["time"], o["context"]))
        for item in o["items"]:
            for value, number in zip(item["values"], item["numbers"]):
                if number is not None:
                    check(value is not None and float(value) == number, where + ": number of " + item["id"], item)

    got = run(qd + ["-csv"] + NAMES, cwd=tmp)
    records = csv_records(got.stdout)
    check(got.returncode == 0 and records is not None, "hostile names -csv: RFC 4180 CSV", got.stdout[:400])
    if records is None:
        return
    header, rows = records
    check(len(rows) == len(objects), "-csv: one row per report", (len(rows), len(objects)))
    for row, o in zip(rows, objects):
        cells = dict(zip(header, row))
        where = "-csv %r report %s" % (o["file"], cells.get("report"))
        head = (cells["report"], cells["file"], cells["line"], cells["time"], cells["ok"])
        want = (str(o["report"]), spreadsheet_text(o["file"]), str(o["line"]), o["time"] or "",
                "yes" if o["ok"] else "no")
        check(head == want, where + ": report, file, line, time, ok", (head, want))
        check(cells["messages"] == spreadsheet_text("\n".join(m["text"] for m in o["messages"])),
              where + ": messages", cells["messages"])
        call = o["call"]
        facts = (cells["end"], cells["cause"], cells["cause_code"])
        want = (call["end"] or "", spreadsheet_text(call["cause"] or ""),
                "" if call["cause_code"] is None else str(call["cause_code"]))
        check(facts == want, where + ": end, cause, cause_code as the JSON call", (facts, want))
        shown = {}
        for item in o["items"]:
            values = [(v, n) for v, n in zip(item["values"], item["numbers"])]
            shown[item["id"]] = values
        for column, cell in cells.items():
            if column in ("report", "file", "line", "time", "context", "ok", "messages", "end", "cause",
                          "cause_code"):
                continue
            item, slot = next(((i, s) for i in shown for s in (0, 1)
                               if column == csv_column(i, s)), (None, None))
            want = csv_value(*shown[item][slot]) if item else ""
            check(cell == want, where + ": " + column, (cell, want))


PAIRS = [("_tx_rx", "_tx", "_rx"), ("_round_trip_far", "_round_trip", "_far"), ("_near_far", "_near", "_far"),
         ("_caller_answer", "_caller", "_answer"), ("_last_init", "_last", "_init"),
         ("_requested_granted", "_requested", "_granted"), ("_cm_jm", "_cm", "_jm"),
         ("protocol_compression", "protocol", "compression")]


def csv_column(item_id, slot):
    """The CSV column of a JSON item's value."""
    for suffix, first, second in PAIRS:
        if item_id.endswith(suffix):
            return item_id[:-len(suffix)] + (first, second)[slot]
    return item_id if slot == 0 else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qd", required=True)
    ap.add_argument("--jq", default="jq")
    opts = ap.parse_args()
    qd = [os.path.abspath(opts.qd)]
    check_runs(qd)
    widest_lines(qd)
    with tempfile.TemporaryDirectory(prefix="qd-calls-csv-") as tmp:
        check_hostile(qd, opts.jq, tmp)
    for f in failures:
        print("FAIL " + f)
    print("calls and csv cases: %d checks, %d failed" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
