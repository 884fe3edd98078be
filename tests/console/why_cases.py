#!/usr/bin/env python3
"""Checks of `qd -why` through the program, in every output it goes with.

- The text report with -why is the report without it plus "Finding (weight): " lines,
  which stand right under each report's rows (default mode and -all).
- Each JSON object with -why is the object without it plus a "findings"
  array whose texts are the text report's findings of the same report; each
  finding names a known rule, and its "items" are the items that rule rests
  on, each among the object's own items and quoted in the finding's text.
- Each finding carries its weight (failure, warning, note): in the text
  report "Finding (warning): ...", in JSON "weight", in CSV at the head of
  each of its lines; the Why column of -calls counts failures and warnings
  and names the heaviest finding, which stands first.
- Each JSON object's "call" holds what -calls shows of the same call.
- A log made to set off every rule gives each rule's finding.
- Over generated answers, no finding quotes a limit below a data rate that
  its own report holds in the same direction.

    python3 tests/console/why_cases.py --qd build/native/bin/qd

Standard library only.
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
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = sorted((ROOT / "examples").glob("*.log"))
FINDING = "Finding ("
FINDING_LINE = re.compile(r"Finding \((failure|warning|note)\): (.*)$")
WEIGHTS = ["failure", "warning", "note"]

# The items each rule may rest on; the rules with one set rest on all of it.
RULE_ITEMS = {
    "receive_level": {"signal_power_tx_rx"},
    "line_got_worse": {"tx_data_rate_last_init", "rx_data_rate_last_init", "rate_reneg_count",
                       "retrains_requested_granted", "renegs_requested_granted"},
    "error_control": {"ec_naks_received", "ec_timeouts_tx", "iframe_error_count_tx_rx", "termination_cause"},
    "who_ended": {"termination_cause"},
    "no_error_control": {"termination_cause", "protocol_compression"},
    "chars_lost": {"chars_lost_tx_rx"},
    "symbol_rate": {"symbol_rate_tx_rx", "negotiation_tx_rx"},
    "rate_held_down": {"tx_data_rate_last_init", "rx_data_rate_last_init", "symbol_rate_tx_rx"},
    "call_waiting": {"call_waiting_count", "termination_cause"},
    "v34_connection": {"negotiation_tx_rx"},
}
SOME_OF = {"line_got_worse", "error_control", "rate_held_down"}

# One answer per rule, or two where a rule rests on another's finding, and
# the rules whose findings each gives, heaviest first.
EVERY_RULE = [
    ("10=2C", ["receive_level"]),
    ("20=C 21=E 22=C80 34=5DC0", ["rate_held_down"]),
    ("34=6720 26=7080", ["line_got_worse"]),
    ("43=1", ["error_control"]),
    ("60=51", ["who_ended"]),
    ("60=3C 40=0", ["who_ended", "no_error_control"]),
    ("55=C", ["chars_lost"]),
    ("20=E 21=E 22=BB8 23=1F40 34=7080 35=C5AB", ["symbol_rate"]),
    ("60=3D 61=1", ["who_ended", "call_waiting"]),
    ("20=C 21=C", ["v34_connection"]),
    ("60=5D 43=2 10=2B", ["error_control", "who_ended", "receive_level"]),
    ("0=10 1=7", []),
]

failures = []


def fail(what, detail=""):
    failures.append("%s%s" % (what, ("\n    " + detail) if detail else ""))


def run(cmd):
    return subprocess.run(cmd, capture_output=True, timeout=120, check=False)


def text_findings(lines, all_mode):
    """The findings of each report in a text report, and whether each run of
    them stood right under rows (a row line: label, padding, ': ')."""
    reports, current, last = [], None, ""
    for line in lines:
        if (all_mode and line.startswith("Report ")) or (not all_mode and current is None):
            current = []
            reports.append(current)
        if line.startswith(FINDING):
            if not (last.startswith(FINDING) or last[31:33] == ": "):
                fail("a finding not under the rows", "%r after %r" % (line, last))
            found = FINDING_LINE.match(line)
            if not found:
                fail("a finding without its weight", repr(line))
                continue
            current.append((found.group(1), found.group(2)))
        last = line
    return reports


def check_text(name, path, all_mode):
    mode = ["-all"] if all_mode else []
    plain = run(QD + mode + [path])
    why = run(QD + mode + ["-why", path])
    label = "%s%s" % (name, " -all" if all_mode else "")
    lines = why.stdout.decode("latin-1").split("\n")
    kept = "\n".join(line for line in lines if not line.startswith(FINDING)).encode("latin-1")
    if kept != plain.stdout or why.returncode != plain.returncode:
        fail(label + ": -why changes more than the findings", why.stdout[:300].decode("latin-1"))
    return text_findings(lines, all_mode)


def check_json(name, path, all_mode, texts):
    mode = ["-all"] if all_mode else []
    plain = [json.loads(line) for line in run(QD + mode + ["-json", path]).stdout.splitlines()]
    why = [json.loads(line) for line in run(QD + mode + ["-json", "-why", path]).stdout.splitlines()]
    label = "%s%s -json" % (name, " -all" if all_mode else "")
    if len(plain) != len(why):
        fail(label + ": objects", "%d vs %d" % (len(why), len(plain)))
        return []
    rules = []
    for n, (p, w) in enumerate(zip(plain, why)):
        findings = w.pop("findings", None)
        if w != p or not isinstance(findings, list):
            fail("%s object %d: -why changes more than the findings" % (label, n + 1))
            continue
        if p["report"] is not None and n < len(texts) and [(f.get("weight"), f["text"]) for f in findings] != texts[n]:
            fail("%s object %d: weights and texts against the text report" % (label, n + 1),
                 "%r\n    %r" % ([f["text"] for f in findings], texts[n]))
        ranks = [WEIGHTS.index(f["weight"]) for f in findings if f.get("weight") in WEIGHTS]
        if ranks != sorted(ranks) or len(ranks) != len(findings):
            fail("%s object %d: findings by weight" % (label, n + 1), repr(findings))
        values = {i["id"]: [v for v in i["values"] if v is not None] for i in p["items"]}
        for f in findings:
            where = "%s object %d rule %r" % (label, n + 1, f.get("rule"))
            if sorted(f) != ["items", "rule", "text", "weight"] or f["rule"] not in RULE_ITEMS:
                fail(where + ": fields", repr(f))
                continue
            items = set(f["items"])
            allowed = RULE_ITEMS[f["rule"]]
            if len(items) != len(f["items"]) or not items or not items <= allowed or \
                    (f["rule"] not in SOME_OF and items != allowed):
                fail(where + ": items against the rule", repr(f["items"]))
            for item in f["items"]:
                if item not in values or not any(v in f["text"] for v in values[item]):
                    fail(where + ": item %s is not quoted from the report" % item, repr(f))
        rules.append([f["rule"] for f in findings])
    return rules


def check_options(log):
    """-why is an option word like the others, in any place and letter case."""
    def result(args):
        got = run(QD + args)
        return got.stdout, got.stderr, got.returncode

    reference = result(["-why", log])
    # Like the other mode words: the usage line on standard error when rejected.
    rejected = result(["-all", "-all", log])
    rows = [
        (["-WHY", log], reference),
        (["--why", log], reference),
        ([log, "-why"], reference),
        (["-why", "-why", log], (b"", rejected[1].replace(b"-all", b"-why", 1), 1)),
        (["-why", "-h"], result(["-all", "-h"])),
        (["-whyx"], (b"cannot open file -whyx: No such file or directory\n", b"", 1)),
        (["-prefix", "-why", log], result(["+-why", log])),
    ]
    if reference[2] != 0 or rejected[2] != 1 or not rejected[1].startswith(b"-all is given twice\nUsage: "):
        fail("options: the references", repr((reference[1:], rejected)))
    for args, want in rows:
        got = result(args)
        if got != want:
            fail("options %r" % args, "%r" % (got,))
    # The prefix stands before the findings' lines as before every other line.
    lines = run(QD + ["+AT", "-why", log]).stdout.decode("latin-1").split("\n")[:-1]
    if not any(line.startswith("AT " + FINDING) for line in lines) or not all(line.startswith("AT ") for line in lines):
        fail("+AT -why: the prefix before every line", repr(lines[-3:]))
    return len(rows) + 1


def check_files(every):
    """-all -why: each log's findings under its own reports; -why alone reads
    one log, as the default mode does."""
    def findings(args):
        return [l for l in run(QD + args).stdout.decode("latin-1").split("\n") if l.startswith(FINDING)]

    other = str(EXAMPLES[-1])
    both = findings(["-all", "-why", every, other])
    if not both or both != findings(["-all", "-why", every]) + findings(["-all", "-why", other]):
        fail("-all -why with two files", repr(both[:5]))
    alone = run(QD + ["-why", every, other])
    if alone.returncode != 1 or alone.stdout != b"" or not alone.stderr.startswith(
            b"-why takes one file in the default mode: add -all\nUsage: "):
        fail("-why with two files is rejected", repr((alone.stdout[:100], alone.stderr[:100])))
    return 2


def check_calls_csv(name, path):
    """-calls -why: the table with a last column "Why", the count and the
    first finding of each call; -csv -why: the records with a last field
    "findings", every finding a line of it. Both against the JSON findings."""
    objects = [json.loads(line) for line in run(QD + ["-all", "-json", "-why", path]).stdout.splitlines()]
    found = [o.get("findings", []) for o in objects if o["report"] is not None]

    plain = run(QD + ["-calls", path]).stdout.decode("latin-1").split("\n")
    why = run(QD + ["-calls", "-why", path]).stdout.decode("latin-1").split("\n")
    cells = []
    if len(plain) != len(why):
        fail("%s -calls -why: a line for each line of -calls" % name, "%d, %d" % (len(why), len(plain)))
    for p, w in zip(plain, why):
        if len(w) > 132:
            fail("%s -calls -why: a line wider than 132 columns" % name, repr(w))
        if not (w[:1] == " " and w.lstrip()[:1].isdigit()):   # header, name and summary lines
            if p[:1] != " " and w != p:
                fail("%s -calls -why: %r for %r" % (name, w, p))
            continue
        shown, full = why_cells(w), table_cells(p)
        if any(shown[title] != full[title] for title, _ in WHY_COLUMNS):
            fail("%s -calls -why: the cells of -calls" % name, "%r\n    %r" % (w, p))
        notes = full["Notes"] + "; " if full["Notes"] else ""
        if not shown["Why"].startswith(notes):
            fail("%s -calls -why: the notes first" % name, repr(w))
        cells.append((shown["Why"][len(notes):], len(w)))
    want = ["%d: %s: %s" % (sum(f["weight"] != "note" for f in t), t[0]["weight"], t[0]["text"]) if t else "0"
            for t in found]
    # The cell, or its start and "..." where the line would pass 132 columns.
    if len(cells) != len(want) or not all(
            cell == text or (width == 132 and cell.endswith("...") and text.startswith(cell[:-3]))
            for (cell, width), text in zip(cells, want)):
        fail("%s -calls -why: the Why column" % name, "%r\n    %r" % (cells, want))

    def records(args):
        return list(csv.reader(io.StringIO(run(QD + args + [path]).stdout.decode("utf-8-sig"), newline="")))

    plain, why = records(["-csv"]), records(["-csv", "-why"])
    if [r[:-1] for r in why] != plain or not why or why[0][-1] != "findings" or \
            [r[-1] for r in why[1:]] != ["\n".join("%s: %s" % (f["weight"], f["text"]) for f in t) for t in found]:
        fail("%s -csv -why: the findings column" % name, repr([r[-1] for r in why][:3]))
    return 2


# The columns of -calls, their widths, as the table lays them out; the last
# (notes) is not padded.
CALL_COLUMNS = [("#", 4), ("Line", 6), ("Time", 19), ("Setup", 11), ("TX mod", 9), ("RX mod", 9),
                ("TX bps L/I", 11), ("RX bps L/I", 11), ("Retr", 5), ("Reneg", 5), ("End", 6), ("Cause", 18),
                ("Notes", 0)]


# The columns of -calls -why: those that say how a call went, then the Why
# cell to the end of a 132-column line.
WHY_COLUMNS = [("#", 4), ("Line", 6), ("Time", 19), ("TX bps L/I", 11), ("RX bps L/I", 11), ("End", 6),
               ("Cause", 18)]


def why_cells(line):
    cells, at = {}, 0
    for title, width in WHY_COLUMNS:
        cells[title] = line[at:at + width].strip()
        at += width + 1
    cells["Why"] = line[at:].strip()
    return cells


def table_cells(line):
    cells, at = {}, 0
    for title, width in CALL_COLUMNS:
        cells[title] = (line[at:at + width] if width else line[at:]).strip()
        at += width + 1
    return cells


def number_or_none(text):
    return int(text) if text.isdigit() else None


def check_call_object(name, path):
    """The "call" object of each JSON report against the line -calls gives
    the same call."""
    objects = [json.loads(line) for line in run(QD + ["-all", "-json", path]).stdout.splitlines()]
    objects = [o for o in objects if o["report"] is not None]
    lines = run(QD + ["-calls", path]).stdout.decode("latin-1").split("\n")
    calls = [l for l in lines if l[:4].strip().isdigit()]
    if len(calls) != len(objects):
        fail("%s: -calls lines against JSON objects" % name, "%d vs %d" % (len(calls), len(objects)))
        return 1
    for o, line in zip(objects, calls):
        cells, call = table_cells(line), o.get("call")
        where = "%s report %d: the JSON call against -calls" % (name, o["report"])
        if not isinstance(call, dict) or sorted(call) != sorted(
                ["setup", "tx_mod", "rx_mod", "tx_bps", "rx_bps", "retrains", "renegs", "end", "cause",
                 "cause_code", "notes"]):
            fail(where + ": fields", repr(call))
            continue

        def pair(cell):
            parts = cell.split("/") if cell != "NA" else ["NA", "NA"]
            return [number_or_none(p) for p in parts]

        cause = {i["id"]: i for i in o["items"]}.get("termination_cause")
        want = {
            "setup": None if cells["Setup"] == "NA" else cells["Setup"],
            "tx_mod": None if cells["TX mod"] == "NA" else cells["TX mod"],
            "rx_mod": None if cells["RX mod"] == "NA" else cells["RX mod"],
            "tx_bps": pair(cells["TX bps L/I"]), "rx_bps": pair(cells["RX bps L/I"]),
            "retrains": pair(cells["Retr"]), "renegs": pair(cells["Reneg"]),
            "end": {"normal": "normal", "FAILED": "failed"}.get(cells["End"]),
            "cause": None if cells["Cause"] == "NA" else cells["Cause"],
            "cause_code": int(cause["raw"][0], 16) if cause and call["cause"] is not None else None,
            "notes": [n for n in cells["Notes"].split(", ") if n],
        }
        if call != want:
            fail(where, "%r\n    %r" % (call, want))
    return 1


# What V.34 allows at each symbol rate, as the findings must quote it.
CAPS = {2400: 21600, 2743: 26400, 2800: 26400, 3000: 28800, 3200: 31200, 3429: 33600}
LIMIT_WORDS = re.compile(r"allows|at most|limit|caps")
HELD = re.compile(r"\b(TX|RX) ran (\d+) where (\d+) symbols/s allows (\d+)")
NAMED = re.compile(r"\b(TX|RX) (\d+) \(")
CAPPED = re.compile(r"at (\d+) symbols/s (?:the line allows )?at most (\d+)")


def generated_answers(count, start):
    """Answers drawn over the values the rate rules read, near and far from
    the caps: the modulations, the symbol rates (V.34's, 0, 3100, 8000, NA)
    and the last and initial rates each way."""
    rng = random.Random(start)
    modulations = ["C", "D", "E", "F", "80", "81", "82", "B", "8", "0"]
    symbols = [2400, 2743, 2800, 3000, 3200, 3429, 0, 3100, 8000, 0xFFFF]
    answers = []
    for _ in range(count):
        pairs = {}
        for key in ("20", "21"):
            if rng.random() < 0.9:
                pairs[key] = rng.choice(modulations)
        for key in ("22", "23"):
            if rng.random() < 0.9:
                pairs[key] = "%X" % rng.choice(symbols)
        for key in ("34", "26", "35", "27"):
            if rng.random() < 0.8:
                rate = rng.choice([rng.randrange(0, 60000), 2400 * rng.randrange(1, 15), 0xFFFF])
                pairs[key] = "%X" % rate
        for key, values in (("32", range(0, 4)), ("33", range(0, 4)), ("60", [0x3C, 0x51, 0x3D]), ("10", [20, 44])):
            if rng.random() < 0.3:
                pairs[key] = "%X" % rng.choice(values)
        answers.append(" ".join("%s=%s" % kv for kv in pairs.items()))
    return answers


def check_limits(tmp):
    """No finding quotes a limit below a rate its own report holds: every cap
    a finding names for a direction is at least that direction's last and
    initial rates, and is V.34's cap of the direction's symbol rate."""
    log = os.path.join(tmp, "generated.log")
    answers = generated_answers(3000, 26)
    Path(log).write_text("".join("DIAG <2A4D3263 %s>\nOK\n" % a for a in answers))
    objects = [json.loads(line) for line in run(QD + ["-all", "-json", "-why", log]).stdout.splitlines()]
    if len(objects) != len(answers):
        fail("generated answers: one object each", "%d of %d" % (len(objects), len(answers)))
        return 1
    quoted = 0
    for answer, o in zip(answers, objects):
        items = {i["id"]: i["numbers"] for i in o["items"]}
        symbol = dict(zip(("TX", "RX"), items.get("symbol_rate_tx_rx", [None, None])))
        rates = {"TX": items.get("tx_data_rate_last_init", [None, None]),
                 "RX": items.get("rx_data_rate_last_init", [None, None])}
        for f in o.get("findings", []):
            text, limits = f["text"], []
            if f["rule"] == "rate_held_down":
                for way, ran, at, cap in HELD.findall(text):
                    limits.append((way, int(at), int(cap)))
            elif f["rule"] == "symbol_rate":
                caps = {int(at): int(cap) for at, cap in CAPPED.findall(text)}
                for way, at in NAMED.findall(text.split(": ")[0]):
                    limits.append((way, int(at), caps.get(int(at))))
            elif LIMIT_WORDS.search(text):
                fail("generated: a limit in a rule this check does not read", "%s: %s" % (answer, text))
            for way, at, cap in limits:
                quoted += 1
                held = [r for r in rates[way] if r is not None]
                if cap is None or symbol[way] != at or CAPS.get(at) != cap or any(r > cap for r in held):
                    fail("generated: a limit its own report exceeds", "%s\n    %s\n    %r" % (answer, text, rates))
            if f["rule"] in ("rate_held_down", "symbol_rate") and not limits:
                fail("generated: a rate finding without its limit", text)
    if quoted < 500:
        fail("generated: too few limits quoted to tell", str(quoted))
    return 1


def main():
    global QD
    ap = argparse.ArgumentParser()
    ap.add_argument("--qd", required=True)
    opts = ap.parse_args()
    QD = [os.path.abspath(opts.qd)]
    checked = 0
    with tempfile.TemporaryDirectory(prefix="qd-why-") as tmp:
        every = os.path.join(tmp, "every-rule.log")
        Path(every).write_text("".join("AT&V1\nDIAG <2A4D3263 %s>\nOK\n" % pairs for pairs, _ in EVERY_RULE))
        logs = [(p.name, str(p)) for p in EXAMPLES] + [("every rule", every)]
        for name, path in logs:
            for all_mode in (False, True):
                texts = check_text(name, path, all_mode)
                rules = check_json(name, path, all_mode, texts)
                checked += 1
                if all_mode:
                    checked += check_calls_csv(name, path)
                if name == "every rule":
                    want = [r for _, r in EVERY_RULE] if all_mode else [EVERY_RULE[0][1]]
                    if rules != want:
                        fail("every rule%s: the rules that fired" % (" -all" if all_mode else ""),
                             "%r\n    %r" % (rules, want))
        for name, path in logs:
            checked += check_call_object(name, path)
        checked += check_limits(tmp)
        checked += check_options(every)
        checked += check_files(every)
    sys.stdout.write("".join("FAIL %s\n" % f for f in failures))
    print("why cases: %d runs, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
