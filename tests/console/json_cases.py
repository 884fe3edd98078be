#!/usr/bin/env python3
"""Checks of `qd -json` against real JSON parsers and against the text report.

For every example log and for generated logs, with and without -all:
- every output line is parsed by Python's json module and by jq;
- each object equals the text report of the same run, report by report:
  header (number, line, "(no OK)", context), messages in order, and every
  item's label and value against the row line "label<padding>: value";
- "values" and "raw" agree with the value and the input.
The escaping of every byte value is checked through whole runs as well.

    python3 tests/console/json_cases.py --qd build/native/bin/qd [--jq jq]

Standard library only, besides the jq program.
"""

import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = sorted((ROOT / "examples").glob("*.log"))
LABEL_WIDTH = 31
HEADER = re.compile(r"Report (\d+) at line (\d+)( \(no OK\))?(?:: (.*))?$")

failures = []


def fail(what, detail=""):
    failures.append("%s%s" % (what, ("\n    " + detail) if detail else ""))


def run(cmd, data=None):
    return subprocess.run(cmd, input=data, capture_output=True, timeout=120, check=False)


def text_reports(out, all_mode):
    """The text report cut into reports: header fields, messages, rows."""
    lines = out.decode("latin-1").split("\n")[3:]   # banner
    assert lines[-1] == ""
    lines = lines[:-1]
    reports = []
    current = None
    for line in lines:
        m = HEADER.match(line) if all_mode else None
        if m:
            current = dict(number=int(m.group(1)), line=int(m.group(2)), ok=not m.group(3),
                           context=m.group(4), messages=[], rows=[])
            reports.append(current)
            continue
        if not all_mode and current is None:
            current = dict(messages=[], rows=[])
            reports.append(current)
        if all_mode and current is None:
            continue   # "no recognizable data found!"
        if (len(line) > LABEL_WIDTH + 1 and line[LABEL_WIDTH:LABEL_WIDTH + 2] == ": "
                and not line.startswith(("unrecognized ", "line "))):
            current["rows"].append((line[:LABEL_WIDTH].rstrip(" "), line[LABEL_WIDTH + 2:]))
        else:
            current["messages"].append(line)
    if all_mode and reports:
        last = reports[-1]
        count_line = last["messages"].pop() if last["messages"] else None
        want = "%d report%s found" % (len(reports), "" if len(reports) == 1 else "s")
        if count_line != want:
            fail("count line", "%r, expected %r" % (count_line, want))
    return reports


def latin1(s):
    return None if s is None else s.encode("latin-1").decode("latin-1")


def check_run(name, path, all_mode, jq):
    args = ["-all"] if all_mode else []
    text = run(QD + args + [path])
    js = run(QD + args + ["-json", "+AT", path])
    label = "%s%s" % (name, " -all" if all_mode else "")
    if js.returncode != text.returncode:
        fail(label + ": exit status", "%d vs %d" % (js.returncode, text.returncode))
    raw_lines = js.stdout.split(b"\n")
    if raw_lines[-1] != b"":
        fail(label + ": output does not end with a line end")
    raw_lines = raw_lines[:-1]
    objects = []
    for n, raw in enumerate(raw_lines, 1):
        try:
            objects.append(json.loads(raw.decode("utf-8")))
        except (UnicodeDecodeError, ValueError) as e:
            fail("%s: line %d is not JSON: %s" % (label, n, e), raw[:200].decode("latin-1"))
            return
    parsed = run([jq, "-c", "."], js.stdout)
    if parsed.returncode != 0 or len(parsed.stdout.split(b"\n")) - 1 != len(raw_lines):
        fail(label + ": jq does not read every line", parsed.stderr.decode(errors="replace")[:300])

    reports = text_reports(text.stdout, all_mode)
    if not reports or (not all_mode and not reports[0]["rows"] and
                       reports[0]["messages"] == ["no recognizable data found!"]):
        if len(objects) != 1 or objects[0]["items"] != [] or objects[0]["report"] is not None or \
                [m["text"] for m in objects[0]["messages"]] != ["no recognizable data found!"]:
            fail(label + ": an input without report gives one object that says so", repr(objects))
        return
    if len(objects) != len(reports):
        fail(label + ": objects and reports", "%d vs %d" % (len(objects), len(reports)))
        return
    for obj, rep in zip(objects, reports):
        where = "%s report %s" % (label, obj.get("report"))
        if all_mode:
            got = (obj["report"], obj["line"], obj["ok"], obj["context"])
            want = (rep["number"], rep["line"], rep["ok"], rep["context"])
            if got != want:
                fail(where + ": header", "%r vs %r" % (got, want))
        texts = [m["text"] for m in obj["messages"]]
        if texts != rep["messages"]:
            fail(where + ": messages", "%r vs %r" % (texts, rep["messages"]))
        if any(not isinstance(m["line"], int) or m["line"] < obj["line"] for m in obj["messages"]):
            fail(where + ": message lines", repr(obj["messages"]))
        items = [(i["label"], i["value"]) for i in obj["items"]]
        if items != rep["rows"]:
            fail(where + ": items against rows", "%r\n    %r" % (items, rep["rows"]))
        for item in obj["items"]:
            first, second = item["values"]
            shown = [v if v is not None else "NA" for v in (first, second)]
            if second is None and item["value"] == shown[0]:
                pass
            elif not re.fullmatch(re.escape(shown[0]) + r" ?/ ?" + re.escape(shown[1]), item["value"]):
                fail(where + ": values of " + item["id"], repr(item))
            if len(item["keys"]) != len(item["raw"]) or not all(re.fullmatch("[0-9A-F]+", k) for k in item["keys"]):
                fail(where + ": keys of " + item["id"], repr(item))
            if not re.fullmatch("[a-z0-9_]+", item["id"]):
                fail(where + ": id " + repr(item["id"]))


def generated_log(rng, index):
    keys = ["0", "1", "2", "3", "4", "5", "11", "10", "12", "18", "20", "21", "34", "26", "40", "44",
            "50", "51", "52", "60", "61", "FF", "9A", "7", "1AB"]
    lines = []
    for k in range(rng.randint(1, 8)):
        lines += rng.sample(["ATZ", "OK", "AT&V1", "RING", "NO CARRIER", "CONNECT 2400", ""], 3)
        stamp = rng.choice(["", "22.12.2026 12:31:44.20 - Recv: ", "[%d] " % k, "\x11\x00"])
        order = rng.sample(keys, len(keys))
        for _ in range(rng.randint(1, 4)):
            pairs = []
            for key in order[:rng.randint(1, 6)]:
                value = "".join(rng.choice("0123456789ABCDEF") for _ in range(rng.randint(1, 8)))
                if key in ("4", "FF", "9A") and rng.random() < 0.5:
                    value = '"%s"' % bytes(rng.randrange(0x20, 0x100) for _ in range(8)).decode("latin-1") \
                        .replace('"', "'").replace(">", ")")
                pairs.append("%s=%s" % (key, value))
            order = order[6:] or rng.sample(keys, len(keys))
            if rng.random() < 0.1:
                pairs.append("3")   # a format error
            lines.append(stamp + "DIAG <2A4D3263 " + " ".join(pairs) + ">")
        if rng.random() < 0.8:
            lines.append(stamp + "OK")
    return ("\n".join(lines) + "\n").encode("latin-1")


# Every byte value in a context, a value and a quoted format error.
EVERY_BYTE = b"".join(
    bytes([b, b ^ 0x55]) + b" DIAG <2A4D3263 FF=" + bytes([b if b not in b' \t\n\r\v\f>:"' else 0x41]) * 3
    + b" 4=" + bytes([b | 0x80]) + b" 3 >\nOK\n"
    for b in range(1, 256) if b not in b"\n\r")


def check_options(log):
    """-json is an option word like the others; prefix options are ignored.
    A rejected command line is said on standard error, as every message
    about the run is in this mode."""
    usage = run(QD + ["-h"]).stdout
    reference = run(QD + ["-json", log])
    rows = [
        (["-JSON", log], reference.stdout, 0),
        (["+AT", "-json", log], reference.stdout, 0),
        ([log, "-noprefix", "-json"], reference.stdout, 0),
        (["-json", "-json", log], b"", 1, b"-json: one format at most (-json, -csv, -calls or -summary)\n" + usage),
        (["-json", "-h"], b"", 1, usage),
        (["-all", "-json", log], run(QD + ["-json", "-all", log]).stdout, 0),
        (["-jsonx"], b"cannot open file -jsonx: No such file or directory\n", 1),
    ]
    for args, want, status, *errors in rows:
        got = run(QD + args)
        if got.stdout != want or got.returncode != status or errors and got.stderr != errors[0]:
            fail("options %r" % args, "%r / %d" % (got.stdout[:200], got.returncode))
    text = run(QD + ["-prefix", "-json", log]).stdout.decode("latin-1").split("\n")
    if not all(line.startswith("-json ") for line in text[:-1]):
        fail("-prefix -json: the word is the prefix text", text[0])
    return len(rows) + 1


# Without -all: the time stamp of the first marker line is its context, also
# where a lone CR ended a line before it within the same read.
STAMP = b"01.02.2026 10:11:12.13 - Recv: "
CONTEXT_ROWS = [
    (b"ATZ\nOK\n" + STAMP + b"DIAG <2A4D3263 0=10>\nOK\n", STAMP.decode().rstrip()),
    (STAMP + b"ATI\rDIAG <2A4D3263 0=10>\r\nOK\n", None),
    (b"ATI\r" + STAMP + b"DIAG <2A4D3263 0=10>\r\nOK\n", STAMP.decode().rstrip()),
]


def check_context(tmp):
    """The default decode's "context" is the first marker line's time stamp."""
    path = os.path.join(tmp, "context.log")
    for log, context in CONTEXT_ROWS:
        Path(path).write_bytes(log)
        obj = json.loads(run(QD + ["-json", path]).stdout)
        if obj["context"] != context:
            fail("context of %r" % log, repr(obj["context"]))
    return len(CONTEXT_ROWS)


def check_ids_documented():
    """Every item id the program reports is named in the manual page and the README.

    An answer with every key from 0 to FF fills every reported row, so the
    program itself lists its ids.
    """
    pairs = " ".join("%X=0" % key for key in range(0x100))
    every_key = ("DIAG <2A4D3263 %s>\nOK\n" % pairs).encode()
    ids = [item["id"] for item in json.loads(run(QD + ["-json"], every_key).stdout)["items"]]
    man = (ROOT / "console" / "qd.1.in").read_text().replace("\\-", "-")
    readme = (ROOT / "README.md").read_text()
    if not ids:
        fail("ids of an answer with every key", repr(ids))
    for i in ids:
        if ("\n.B %s\n" % i) not in man or ("| `%s` |" % i) not in readme:
            fail("id %s is not in the manual page or the README" % i)
    return 1


def check_million(tmp, jq):
    """A million short reports: a million objects, every one read by both parsers."""
    path = os.path.join(tmp, "million.log")
    Path(path).write_bytes(b"DIAG <2A4D3263 0=10 7=1 FF=\x80\"\\>\nOK\n" * 1000000)
    out = run(QD + ["-all", "-json", path]).stdout
    lines = out.split(b"\n")[:-1]
    if len(lines) != 1000000:
        fail("million reports: %d objects" % len(lines))
        return 1
    for n, line in enumerate(lines, 1):
        obj = json.loads(line)
        if obj["report"] != n or obj["items"][1]["value"] != "\x80\"\\":
            fail("million reports: object %d" % n, line[:200].decode("latin-1"))
            break
    parsed = run([jq, "-n", "reduce inputs as $o (0; . + 1)"], out)
    if parsed.returncode != 0 or parsed.stdout.strip() != b"1000000":
        fail("million reports: jq", parsed.stdout[:100].decode("latin-1"))
    return 1


def main():
    global QD
    ap = argparse.ArgumentParser()
    ap.add_argument("--qd", required=True)
    ap.add_argument("--jq", default="jq")
    opts = ap.parse_args()
    QD = [os.path.abspath(opts.qd)]
    rng = random.Random(12)
    checked = bad = 0
    with tempfile.TemporaryDirectory(prefix="qd-json-") as tmp:
        logs = [(p.name, str(p)) for p in EXAMPLES]
        for i in range(25):
            path = os.path.join(tmp, "generated-%d.log" % i)
            Path(path).write_bytes(generated_log(rng, i))
            logs.append(("generated %d" % i, path))
        path = os.path.join(tmp, "every-byte.log")
        Path(path).write_bytes(EVERY_BYTE)
        logs.append(("every byte", path))
        path = os.path.join(tmp, "empty.log")
        Path(path).write_bytes(b"NO CARRIER\n")
        logs.append(("no report", path))
        for name, path in logs:
            for all_mode in (False, True):
                before = len(failures)
                check_run(name, path, all_mode, opts.jq)
                checked += 1
                bad += len(failures) > before
        before = len(failures)
        checked += check_options(str(EXAMPLES[0])) + check_ids_documented() + check_context(tmp)
        checked += check_million(tmp, opts.jq)
        bad += len(failures) - before
    for f in failures:
        print("FAIL " + f)
    print("json cases: %d passed, %d failed" % (checked - bad, bad))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
