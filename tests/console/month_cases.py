#!/usr/bin/env python3
"""Checks of `qd -summary`, the filters of the calls listed and --sort, on a
generated month of logs.

The month: a file per line and day under names of several forms, with every
form of time stamp (a full date, a date without year, a time alone), some
gzip-compressed, some without any report, some cut in the middle of a
report, several calls each. The test keeps what it wrote into each call (the
cause, the rates, the retrains, the stamp) and computes from that:

- the groups of -summary in every --by (file, line with and without --line,
  day with and without --year, cause, finding) and in each form (the text
  table, -csv, -json): calls, failed, share, median and lowest rates,
  retrains, the commonest causes of failure, the order worst first;
- which calls each filter leaves (--failed, --cause by text and by code,
  --since, --until, --finding), in -calls, -csv, -json and -summary;
- the order of each --sort in -calls and -csv, and of the groups;
- a filter that leaves nothing: the header and "0 calls", status 0.

The findings are qd's own (from -all -json -why): the test checks how the
summary groups and counts them, not the rules.

    python3 tests/console/month_cases.py --qd build/native/bin/qd

Standard library only.
"""

import argparse
import csv
import gzip
import io
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import time
from fractions import Fraction
from pathlib import Path

# The checks are counted and their failures gathered as the -calls and -csv
# cases do it.
sys.path.insert(0, str(Path(__file__).resolve().parent))
from calls_csv_cases import check, failures  # noqa: E402
import calls_csv_cases  # noqa: E402


def run(cmd, cwd=None):
    return subprocess.run(cmd, capture_output=True, timeout=120, check=False, cwd=cwd)


# The causes the month's calls end with: code, short text as -calls writes
# it, whether the call failed.
CAUSES = [(0x3C, "carrier lost", True), (0x3D, "training failed", True), (0x2F, "no dial tone", True),
          (0x51, "DTE hangup", False), (0x41, "remote cleardown", False), (None, None, False)]
RATES = [9600, 14400, 21600, 24000, 26400, 28800, 31200, 33600]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
YEAR = 2026


# Stamp forms: the text in front of a line, and the call's day as the
# summary groups it (None: a stamp without year; "NA": no date).
def stamp_full(day, h, m, s):
    return "%02d.12.%d %02d:%02d:%02d.%02d - Recv: " % (day, YEAR, h, m, s, (h + m) % 100)


def stamp_iso(day, h, m, s):
    return "[%d-12-%02d %02d:%02d:%02d] < " % (YEAR, day, h, m, s)


def stamp_slash(day, h, m, s):
    return "%d/12/%02d %02d:%02d:%02d.%03d RX: " % (YEAR, day, h, m, s, s * 7)


def stamp_syslog(day, h, m, s):
    return "Dec %2d %02d:%02d:%02d modem: " % (day, h, m, s)


def stamp_clock(day, h, m, s):
    return "[%02d:%02d:%02d] " % (h, m, s)


STAMPS = [(stamp_full, "full"), (stamp_iso, "full"), (stamp_slash, "full"), (stamp_syslog, "noyear"),
          (stamp_clock, "clock")]
# The line's name in each form of file name; the default rule takes the
# name up to its first '-', '_' or '.'.
NAME_FORMS = ["{line}-{year}-12-{day:02d}.log", "{line}_{day:02d}12.log", "{line}.12-{day:02d}.log"]
LINES = ["berlin", "paris", "rome", "oslo"]


def make_month(tmp, rng):
    """Writes the month; returns the files in order and the calls of each."""
    files = []
    for day in range(1, 31):
        for line in rng.sample(LINES, rng.randint(1, 3)):
            name = rng.choice(NAME_FORMS).format(line=line, year=YEAR, day=day)
            stamp, kind = rng.choice(STAMPS)
            calls, text = [], []
            h = rng.randint(0, 6)
            kind_of_file = rng.choice(["calls"] * 6 + ["empty", "cut"])
            count = 0 if kind_of_file == "empty" else rng.randint(1, 5)
            for n in range(count):
                h, m, s = h + rng.randint(1, 3), rng.randint(0, 59), rng.randint(0, 59)
                prefix = stamp(day, h, m, s)
                text += [prefix + "ATDT5550172", prefix + "CONNECT", prefix + "NO CARRIER", prefix + "AT&V1"]
                cut = kind_of_file == "cut" and n == count - 1
                fraction = {stamp_full: "%02d" % ((h + m) % 100), stamp_slash: "%03d" % (s * 7)}.get(stamp, "")
                call = {"file": name, "report": n + 1, "kind": kind, "day": day, "time": (h, m, s, fraction)}
                if cut:
                    # The file ends within the answer: the last rate is not there.
                    text.append(prefix + "DIAG <2A4D3263 0=10 1=7 26=%X 34=" % rng.choice(RATES))
                    call.update(cause=None, text=None, failed=False, tx=None, rx=None, retrains=None)
                    calls.append(call)
                    break
                code, cause, failed = rng.choice(CAUSES)
                tx, rx = rng.choice(RATES), rng.choice(RATES + [None])
                retrains = rng.choice([None, 0, 1, 2, 5])
                pairs = ["0=10", "1=7", "26=%X" % 33600, "34=%X" % tx]
                if rx is not None:
                    pairs += ["27=%X" % 33600, "35=%X" % rx]
                if retrains is not None:
                    pairs += ["32=%X" % retrains, "33=%X" % retrains]
                if code is not None:
                    pairs.append("60=%X" % code)
                rng.shuffle(pairs)
                text.append(prefix + "DIAG <2A4D3263 " + " ".join(pairs) + ">")
                text.append(prefix + "OK")
                call.update(cause=code, text=cause, failed=failed, tx=tx, rx=rx, retrains=retrains)
                calls.append(call)
            if count == 0:
                text = ["ATZ", "OK", "ATDT5550172", "BUSY"]
            data = ("\r\n".join(text) + ("" if kind_of_file == "cut" else "\r\n")).encode("latin-1")
            if rng.random() < 0.3:
                name += ".gz"
                data = gzip.compress(data, mtime=0)
                for call in calls:
                    call["file"] = name
            if any(f[0] == name for f in files):
                continue
            Path(tmp, name).write_bytes(data)
            # A stamp without year takes the latest year in which its date
            # is not after the file's last change: most files changed in
            # January, some on the day before their own stamps.
            year = YEAR
            changed = (YEAR + 1, 1, 2, 12, 0, 0)
            if kind == "noyear" and day > 1 and rng.random() < 0.4:
                changed, year = (YEAR, 12, day - 1, 12, 0, 0), YEAR - 1
            when = time.mktime(changed + (0, 0, -1))
            os.utime(Path(tmp, name), (when, when))
            for call in calls:
                call["fileyear"] = year
            files.append((name, calls))
    return files


def call_day(call, year):
    if call["kind"] == "clock":
        return "NA"
    if call["kind"] == "noyear":
        return "%d-12-%02d" % (year or call["fileyear"], call["day"])
    return "%d-12-%02d" % (YEAR, call["day"])


def line_of(name, rule=None):
    if rule:
        found = re.search(rule, name)
        if not found:
            return name
        return found.group(1) if found.re.groups and found.group(1) is not None else found.group(0)
    end = min([name.find(c) for c in "-_." if name.find(c) > 0] or [len(name)])
    return name[:end]


def lower_median(values):
    values = sorted(values)
    return (values[(len(values) - 1) // 2], values[0]) if values else (None, None)


CAUSE_ORDER = {code: i for i, (code, _, _) in enumerate(sorted(CAUSES[:-1], key=lambda c: c[0]))}
CAUSE_TEXT = {code: text for code, text, _ in CAUSES}


def expected_groups(files, by, rules=None, year=0, line_rule=None):
    """Group name -> what the summary says of it, and the order worst first."""
    groups = {}

    def group(name):
        return groups.setdefault(name, {"calls": [], "name": name})

    for name, calls in files:
        if by == "file" and not calls:
            group(name)
        for c in calls:
            if by == "file":
                keys = [name]
            elif by == "line":
                keys = [line_of(name, line_rule)]
            elif by == "day":
                keys = [call_day(c, year)]
            elif by == "cause":
                keys = [c["text"] or "NA"]
            else:
                keys = sorted(set(rules[(c["file"], c["report"])])) or ["none"]
            for key in keys:
                group(key)["calls"].append(c)
    out = {}
    for name, g in groups.items():
        calls = g["calls"]
        failed = [c for c in calls if c["failed"]]
        causes = {}
        for c in failed:
            causes[c["cause"]] = causes.get(c["cause"], 0) + 1
        top = sorted(causes.items(), key=lambda kv: (-kv[1], CAUSE_ORDER[kv[0]]))[:3]
        tx = lower_median([c["tx"] for c in calls if c["tx"] is not None])
        rx = lower_median([c["rx"] for c in calls if c["rx"] is not None])
        out[name] = {"calls": len(calls), "failed": len(failed),
                     "share": Fraction(len(failed), len(calls)) if calls else Fraction(0),
                     "tx": tx, "rx": rx, "retrains": sum(c["retrains"] or 0 for c in calls),
                     "causes": [(CAUSE_TEXT[code], n) for code, n in top]}
    order = sorted(out, key=lambda n: (-out[n]["share"], -out[n]["calls"], n))
    return out, order


def rounded(share, scale):
    """The share in units of 1/scale, rounded half up, as qd writes it."""
    return (share.numerator * scale * 2 + share.denominator) // (share.denominator * 2)


# --- the three forms of the summary, read back -------------------------------

def text_groups(out):
    lines = out.decode("latin-1").splitlines()
    rows = {}
    order = []
    for line in lines[1:-1]:
        name = line[:28].rstrip()
        cells = line[29:85].split()
        causes = line[85:].strip()
        order.append(name)
        rows.setdefault("", {})[name] = causes
        rows[name] = {"calls": int(cells[0]), "failed": int(cells[1]), "share": cells[2],
                      "tx": tuple(None if v == "NA" else int(v) for v in cells[3:5]),
                      "rx": tuple(None if v == "NA" else int(v) for v in cells[5:7]),
                      "retrains": int(cells[7]),
                      "causes": [(m.group(1), int(m.group(2)))
                                 for m in re.finditer(r"([^,]+?) (\d+)(?:, |$)", causes)]}
    cells = rows.pop("", {})
    for name, causes in cells.items():
        rows[name]["cell"] = causes
    return rows, order, lines


def csv_groups(out):
    text = out.decode("utf-8-sig")
    records = list(csv.DictReader(io.StringIO(text, newline="")))
    rows = {}
    for r in records:
        number = lambda k: int(r[k]) if r[k] else None   # noqa: E731
        # A text that a spreadsheet would take for a formula is kept text.
        if r["group"][:1] == "'" and r["group"][1:2] in ("=", "+", "-", "@"):
            r["group"] = r["group"][1:]
        rows[r["group"]] = {"calls": int(r["calls"]), "failed": int(r["failed"]), "share": r["failed_share"],
                            "tx": (number("tx_rate_median"), number("tx_rate_lowest")),
                            "rx": (number("rx_rate_median"), number("rx_rate_lowest")),
                            "retrains": int(r["retrains"]),
                            "causes": [(r["cause_%d" % i], int(r["cause_%d_calls" % i]))
                                       for i in (1, 2, 3) if r["cause_%d" % i]],
                            "by": r["by"]}
    return rows, [r["group"] for r in records]


def json_groups(out):
    objects = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    rows = {o["group"]: {"calls": o["calls"], "failed": o["failed"], "share": o["failed_share"],
                         "tx": (o["tx_rate_median"], o["tx_rate_lowest"]),
                         "rx": (o["rx_rate_median"], o["rx_rate_lowest"]),
                         "retrains": o["retrains"], "causes": [(c["cause"], c["calls"]) for c in o["causes"]],
                         "by": o["by"]} for o in objects}
    return rows, [o["group"] for o in objects]


def check_summary(qd, tmp, names, files, rules):
    variants = [("file", [], {}), ("line", [], {}), ("line", ["--line=^([a-z]+)[-_.]"], {"line_rule": r"^([a-z]+)[-_.]"}),
                ("line", ["--line=_(\\d\\d)"], {"line_rule": r"_(\d\d)"}), ("day", [], {}),
                ("day", ["--year=%d" % YEAR], {"year": YEAR}), ("cause", [], {}), ("finding", [], {})]
    for by, extra, model in variants:
        want, order = expected_groups(files, by, rules, **model)
        what = "-summary --by=%s %s" % (by, " ".join(extra))
        base = ["-summary", "--by=" + by] + extra + (["-why"] if by == "finding" else [])
        text = run(qd + base + names, cwd=tmp)
        rows, got_order, lines = text_groups(text.stdout)
        check(text.returncode == 0, what + ": status", text.stderr)
        check(all(len(line) <= 132 for line in lines), what + ": lines within 132 columns",
              max(len(line) for line in lines))
        total = sum(len(calls) for _, calls in files)
        check(lines[-1].startswith("%d calls: " % total), what + ": the total line", lines[-1])
        check(got_order == order, what + ": groups worst first", (got_order, order))
        for form, read in (("text", None), ("-csv", csv_groups), ("-json", json_groups)):
            if read:
                out = run(qd + base + [form] + names, cwd=tmp)
                rows, got_order = read(out.stdout)
                check(got_order == order, "%s %s: groups worst first" % (what, form), (got_order, order))
                check(all(r["by"] == by for r in rows.values()), "%s %s: by" % (what, form))
            for name, w in want.items():
                g = rows.get(name)
                where = "%s %s group %r" % (what, form, name)
                if g is None:
                    check(False, where + ": missing", sorted(rows))
                    continue
                share = ("%d.%d%%" % divmod(rounded(w["share"], 1000), 10) if form == "text" else
                         "%d.%04d" % divmod(rounded(w["share"], 10000), 10000))
                if form == "-json":
                    share = float(share)
                got = (g["calls"], g["failed"], g["share"], g["tx"], g["rx"], g["retrains"])
                expect = (w["calls"], w["failed"], share, w["tx"], w["rx"], w["retrains"])
                check(got == expect, where + ": calls, failed, share, rates, retrains", (got, expect))
                if form != "text":
                    check(g["causes"] == w["causes"], where + ": causes of failure", (g["causes"], w["causes"]))
                elif by != "finding":   # with -why the table's last columns share their room
                    cell = ", ".join("%s %d" % c for c in w["causes"])
                    cell = cell if len(cell) <= 47 else cell[:44] + "..."
                    check(g["cell"] == cell, where + ": causes of failure", (g["cell"], cell))


# --- the filters and the orders ---------------------------------------------

def listed(qd, tmp, args):
    """(file, report) of each call -all -json lists with args."""
    out = run(qd + ["-all", "-json"] + args, cwd=tmp)
    return [(o["file"], o["report"]) for o in map(json.loads, out.stdout.decode("utf-8").splitlines())
            if o["report"] is not None]


def csv_calls(out):
    records = list(csv.DictReader(io.StringIO(out.decode("utf-8-sig"), newline="")))
    return [(r["file"], int(r["report"])) for r in records], records


def check_filters(qd, tmp, names, files, rules):
    calls = [c for _, cs in files for c in cs]
    dated = lambda c, year=0: call_day(c, year)[:1] == "2"   # noqa: E731
    filters = [
        (["--failed"], lambda c: c["failed"]),
        (["--cause=carrier lost"], lambda c: c["cause"] == 0x3C),
        (["--cause=0x3D"], lambda c: c["cause"] == 0x3D),
        (["--cause=81"], lambda c: c["cause"] == 0x51),
        (["--since=2026-12-10"], lambda c: dated(c) and call_day(c, 0) >= "2026-12-10"),
        (["--until=2026-12-05"], lambda c: dated(c) and call_day(c, 0) <= "2026-12-05"),
        (["--since=2026-12-10", "--until=2026-12-12", "--year=2026"],
         lambda c: dated(c, YEAR) and "2026-12-10" <= call_day(c, YEAR) <= "2026-12-12"),
        (["--failed", "--since=2026-12-20"], lambda c: c["failed"] and dated(c) and call_day(c, 0) >= "2026-12-20"),
        (["--finding=who_ended"], lambda c: "who_ended" in rules[(c["file"], c["report"])]),
        (["--finding=line_got_worse", "--failed"],
         lambda c: c["failed"] and "line_got_worse" in rules[(c["file"], c["report"])]),
    ]
    for args, keep in filters:
        want = [(c["file"], c["report"]) for c in calls if keep(c)]
        what = " ".join(args)
        check(want and len(want) < len(calls), what + ": the month has calls on both sides", len(want))
        check(listed(qd, tmp, args + names) == want, "-all -json " + what, (listed(qd, tmp, args + names), want))
        got, _ = csv_calls(run(qd + ["-csv"] + args + names, cwd=tmp).stdout)
        check(got == want, "-csv " + what, (got, want))
        table = [line for line in run(qd + ["-calls"] + args + names, cwd=tmp).stdout.decode("latin-1").splitlines()
                 if not line.endswith(": no recognizable data found!")]
        check(len(table) == len(want) + 2 and table[-1].startswith("%d call" % len(want)), "-calls " + what,
              table[-1:])
        summary = run(qd + ["-summary", "-json"] + args + names, cwd=tmp)
        counts = {o["group"]: o["calls"] for o in map(json.loads, summary.stdout.decode().splitlines())}
        per_file = {}
        for f, _ in want:
            per_file[f] = per_file.get(f, 0) + 1
        check({f: n for f, n in counts.items() if n} == per_file, "-summary -json " + what, (counts, per_file))

    # Nothing left: the header and "0 calls", status 0.
    for mode in (["-calls"], ["-summary"]):
        got = run(qd + mode + ["--cause=power loss"] + names, cwd=tmp)
        lines = [line for line in got.stdout.decode("latin-1").splitlines()
                 if not line.endswith(": no recognizable data found!")]
        check(got.returncode == 0 and len(lines) == 2 and lines[1] == "0 calls" and lines[0].split()[1] in ("#", "Calls"),
              "%s --cause=power loss: header and 0 calls" % mode[0], got.stdout)
    got = run(qd + ["-csv", "--cause=power loss"] + names, cwd=tmp)
    check(got.returncode == 0 and got.stdout.count(b"\r\n") == 1, "-csv with no call left: the header", got.stdout[:200])
    for bad in ["--cause=lost", "--since=2026-13-01", "--until=yesterday", "--finding=nosuch", "--sort=size",
                "--by=week", "--line=(", "--year=26"]:
        got = run(qd + ["-summary", bad] + names, cwd=tmp)
        check(got.returncode == 1 and got.stdout == b"" and bad.encode() in got.stderr, bad + ": refused", got.stderr)
    for args in (["--by=day", "-calls"], ["--sort=time", "-json"], ["--failed"], ["--line=x", "-summary"]):
        got = run(qd + args + names, cwd=tmp)
        check(got.returncode == 1 and got.stdout == b"", " ".join(args) + ": refused", got.stderr)


def sort_key(c, sort, names_order):
    if sort == "time":
        # A time alone sorts as day 0.
        date = {"full": (YEAR, 12, c["day"]), "noyear": (c["fileyear"], 12, c["day"]), "clock": (0, 0, 0)}[c["kind"]]
        return date + c["time"]
    if sort == "file":
        return (c["file"].encode("latin-1"), c["report"])
    if sort == "rate":
        return (0, c["tx"]) if c["tx"] is not None else (1, 0)
    return (0, c["text"].lower()) if c["text"] else (1, "")


def check_sorts(qd, tmp, names, files):
    calls = [c for _, cs in files for c in cs]
    order = {n: i for i, n in enumerate(names)}
    for sort in ("time", "file", "rate", "cause"):
        # Python's sort is stable, as qd's: equal keys keep the input's order.
        want = [(c["file"], c["report"]) for c in sorted(calls, key=lambda c: sort_key(c, sort, order))]
        got, _ = csv_calls(run(qd + ["-csv", "--sort=" + sort] + names, cwd=tmp).stdout)
        check(got == want, "-csv --sort=%s: the order" % sort, (got[:10], want[:10]))
        table = [line for line in run(qd + ["-calls", "--sort=" + sort] + names, cwd=tmp).stdout.decode("latin-1")
                 .splitlines() if not line.endswith(": no recognizable data found!")]
        rows = [(line[:16].rstrip(), int(line[17:21])) for line in table[1:-1]]
        shown = [(f if len(f) <= 16 else "..." + f[-13:], n) for f, n in want]
        check(rows == shown, "-calls --sort=%s: the order, a File column" % sort, (rows[:5], shown[:5]))
    # Colour marks the line of a FAILED call in red, with a File column and
    # in any order.
    for args in (["-calls"], ["-calls", "--sort=time"]):
        lines = run(qd + args + ["--color=always"] + names, cwd=tmp).stdout.decode("latin-1").splitlines()
        red = [line.startswith("\x1b[31m") for line in lines if " FAILED " in line and " calls: " not in line]
        check(red and all(red), " ".join(args) + " --color=always: FAILED lines in red", sum(red))
    files_sorted = run(qd + ["-summary", "-csv", "--sort=file"] + names, cwd=tmp)
    _, got = csv_groups(files_sorted.stdout)
    check(got == sorted(got) and len(got) == len(names), "-summary --sort=file: by name", got[:5])


def check_years(qd, tmp, names, files):
    """The year of each call's time and where it came from: the stamp, --year, the file."""
    for option in (None, 2023):
        args = ["-all", "-json"] + (["--year=%d" % option] if option else [])
        out = run(qd + args + names, cwd=tmp)
        got = {(o["file"], o["report"]): (o["time"][:10], o.get("year_from"))
               for o in map(json.loads, out.stdout.decode("utf-8").splitlines()) if o["report"] is not None}
        for _, calls in files:
            for c in calls:
                source = {"full": "stamp", "noyear": "option" if option else "file", "clock": None}[c["kind"]]
                day = call_day(c, option)
                want = (day if day != "NA" else "%02d:%02d:%02d" % c["time"][:3], source)
                check(got.get((c["file"], c["report"])) == want, "%s: year of %s %d" % (" ".join(args), c["file"],
                      c["report"]), (got.get((c["file"], c["report"])), want))
    check(any(c["fileyear"] == YEAR - 1 for _, cs in files for c in cs if c["kind"] == "noyear"),
          "the month has a stamp of the year before its file's change")
    # Standard input has no time of change: the year stays unknown, and
    # nothing says where it came from.
    plain = next(n for n, cs in files if cs and cs[0]["kind"] == "noyear" and not n.endswith(".gz"))
    with open(Path(tmp, plain), "rb") as log:
        out = subprocess.run(qd + ["-all", "-json"], stdin=log, capture_output=True, timeout=60, check=False)
    first = json.loads(out.stdout.decode("utf-8").splitlines()[0])
    check(first["time"].startswith("--12-") and "year_from" not in first, "standard input: no year", first)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qd", required=True)
    args = parser.parse_args()
    qd = [str(Path(args.qd).resolve())]
    with tempfile.TemporaryDirectory() as tmp:
        files = make_month(tmp, random.Random(28))
        names = [name for name, _ in files]
        # The findings as qd gives them, per call.
        out = run(qd + ["-all", "-json", "-why"] + names, cwd=tmp)
        rules = {(o["file"], o["report"]): [f["rule"] for f in o.get("findings", [])]
                 for o in map(json.loads, out.stdout.decode("utf-8").splitlines()) if o["report"] is not None}
        month = [c for _, cs in files for c in cs]
        check(len(rules) == len(month), "-all -json -why: every call of the month", (len(rules), len(month)))
        check(any(n.endswith(".gz") for n in names) and any(not cs for _, cs in files), "the month's kinds of file")
        check_years(qd, tmp, names, files)
        check_summary(qd, tmp, names, files, rules)
        check_filters(qd, tmp, names, files, rules)
        check_sorts(qd, tmp, names, files)
    for f in failures:
        print("FAIL " + f)
    print("month cases: %d checks, %d failed" % (calls_csv_cases.checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
