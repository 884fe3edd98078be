#!/usr/bin/env python3
"""End-to-end cases for the console program qd.

Runs qd once per row of CASES and compares its exact standard output bytes
and its exit status with the row's expectation.  Banner line 1 carries the
compile date, so it is checked against a pattern and then compared as a
placeholder; every other byte is compared as it is.

    python3 tests/console/console_cases.py --qd build/native/bin/qd \
        --facts build/native/generated/product_facts.h
    python3 tests/console/console_cases.py --qd qd.exe --emulator wine --crlf --tag W32 --facts ...

Standard library only.  Each case runs in a fresh temporary directory that
holds the files the row names, so file names in messages are stable.
"""

import argparse
import os
import pty
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE.parent))
from product_facts import read_product_facts  # noqa: E402
EXAMPLES = ROOT / "examples"
EXPECTED = HERE / "expected"

USAGE = "Usage: #qd [+prefix | -prefix string | -noprefix] {<stream | file}"
# Version and notice come from the build's product facts (--facts).
FACTS = {}
RULE = "-" * 76
NO_DATA = "no recognizable data found!"
ENOENT = "No such file or directory"

# A guard against a qd that waits for input it should never read; not a
# measure of speed.
HANG_GUARD_SECONDS = 60


class Banner1:
    """Expected banner line 1: matched by pattern, compared as placeholder."""

    def __init__(self, prefix):
        self.prefix = prefix


class Notice:
    """Expected banner line 2, the notice, known once the facts are read."""

    def __init__(self, prefix):
        self.prefix = prefix


class Tty:
    """Argument placeholder: the path of the pseudo-terminal made for the case."""


TTY = Tty()


def report(body, prefix=""):
    return ([Banner1(prefix), Notice(prefix), prefix + RULE]
            + [prefix + line for line in body])


def usage(prefix=""):
    return [prefix + USAGE]


def cannot_open(name, why):
    return ["cannot open file %s: %s" % (name, why)]


def example(name):
    return (EXAMPLES / (name + ".log")).read_bytes()


def example_report(name):
    return (EXPECTED / (name + ".report")).read_text(encoding="latin-1").splitlines()


def crlf(data):
    return data.replace(b"\n", b"\r\n")


# --- inputs and their reports ----------------------------------------------

V34, V90, BAD = "v34-timestamped", "v90-plain", "bad-pairs"
V34_LOG, V90_LOG, BAD_LOG = V34 + ".log", V90 + ".log", BAD + ".log"

TINY_IN = b"DIAG <2A4D3263 0=10>\nOK\n"
TINY = ["Diag Command Specification rev.: 1.0"]

# The worked example of the report format and its rows.
WORKED_IN = (EXAMPLES / "worked-example.txt").read_bytes()
WORKED = (EXAMPLES / "worked-example.report").read_text(encoding="latin-1").splitlines()

# Only the first line has a valid stamp: '/' and ',' are punctuation like
# '.', but '.' in place of ':' is not, two blanks after "Recv:" leave a blank
# before the marker, and "Send:" lines keep their stamp.
STAMPS_IN = (b"20/11/2002 22:29:14,00 - Recv: DIAG <2A4D3263 1=0>\n"
             b"20.11.2002 22.29.14.00 - Recv: DIAG <2A4D3263 2=1>\n"
             b"20.11.2002 22:29:14.00 - Recv:  DIAG <2A4D3263 3=1>\n"
             b"20.11.2002 22:29:14.00 - Send: DIAG <2A4D3263 60=3C>\n"
             b"20.11.2002 22:29:15.00 - Recv: OK\n"
             b"20.11.2002 22:29:15.10 - Recv: DIAG <2A4D3263 0=10>\n")
STAMPS = ["Call Setup Result code         : No previous call"]

# Reads stop after 511 characters.  Line 1 (600 characters) has the value of
# 53 cut to "123" at the boundary; line 2 has the key "5" of "53=7" cut off
# from its '='.  The rest of each line is a chunk without a marker.
_CUT1 = b"DIAG <2A4D3263 " + b"30=0 " * 98 + b"53=12345678 0=10 1=5" + b" 61=1" * 15
_CUT2 = b"DIAG <2A4D3263 " + b"31=1 " * 98 + b"52=9 53=7 0=10 1=5" + b" 61=1" * 15
assert len(_CUT1) == 600 and _CUT1[505:511] == b"53=123"
assert len(_CUT2) > 511 and _CUT2[505:511] == b"52=9 5"
CHUNK_IN = _CUT1 + b"\n" + _CUT2 + b"\nOK\n"
CHUNK = [
    "unrecognized format 'DIAG <2A4D3263 31=1'!",
    "Temporary carrier loss count   : 0",
    "Carrier Rate Re-neg count      : 1",
    "TX/RX chars sent               : 9/291",
]

CTRL_Z_IN = b"DIAG <2A4D3263 0=10>\n\x1a\nDIAG <2A4D3263 1=0>\nOK\n"
CTRL_Z = TINY + ["Call Setup Result code         : No previous call"]

# Report lines far longer than 128 characters come out whole.
_LONG_CM = '"' + " ".join(["C1054513"] * 50) + '"'
_LONG_MANU = "ABCDEFGH" * 40
LONG_IN = ("DIAG <2A4D3263 4=%s>\nDIAG <2A4D3263 FF=%s 41>\nOK\n"
           % (_LONG_CM, _LONG_MANU)).encode("latin-1")
LONG = [
    "unrecognized format 'DIAG <2A4D3263 FF=%s'!" % _LONG_MANU,
    "V.8 CM/JM octet string         : %s/NA" % _LONG_CM,
    "Manufacturer key               : %s" % _LONG_MANU,
]


# --- the table ---------------------------------------------------------------
#
# stdin: ("file", bytes) | ("pipe", bytes) | ("pty",) | ("null",) | ("closed",)
# files: name -> bytes, or None for a directory, made in the case's directory
# only:  None for every platform, "linux" or "windows" for one of them
# stdout: "pipe", or "full" (/dev/full; then only the status is compared)

# hold:   (mode, name): another program keeps the file open for "read" or
#         "write" while qd runs (Windows, where opens have sharing modes)

def case(name, args, stdin, expect, status, files=None, only=None, stdout="pipe", hold=None):
    return dict(name=name, args=args, stdin=stdin, expect=expect, status=status,
                files=files or {}, only=only, stdout=stdout, hold=hold)


HELP_FORMS = ["-h", "-help", "-H", "/?", "/h", "?x", "-home"]

CASES = [
    # Where the input comes from.
    case("stdin-tty", [], ("pty",), usage(), 1, only="linux"),
    case("stdin-tty-prefix", ["+x"], ("pty",), usage("x "), 1, only="linux"),
    case("named-file-is-tty", [TTY], ("pipe", TINY_IN), usage(), 1, only="linux"),
    case("worked-example-stdin-file", [], ("file", WORKED_IN), report(WORKED), 0),
    case("worked-example-stdin-pipe", [], ("pipe", WORKED_IN), report(WORKED), 0),
    case("empty-input", [], ("pipe", b""), report([NO_DATA]), 0),
    case("stdin-dev-null", [], ("null",), report([NO_DATA]), 0, only="linux"),
    # The Windows C library calls the null device a terminal.
    case("stdin-nul-device", [], ("null",), usage(), 1, only="windows"),
    case("stdin-closed", [], ("closed",),
         report([NO_DATA]) + ["cannot read input: Bad file descriptor"], 1, only="linux"),

    # Prefix options.
    case("plus-AT", ["+AT", V34_LOG], ("pipe", TINY_IN), report(example_report(V34), "AT "), 0,
         files={V34_LOG: example(V34)}),
    case("plus-alone", ["+"], ("pipe", TINY_IN), report(TINY, " "), 0),
    case("prefix-empty-text", ["-prefix", ""], ("pipe", TINY_IN), report(TINY, " "), 0),
    case("prefix-upper-case", ["-PREFIX", "x"], ("pipe", TINY_IN), report(TINY, "x "), 0),
    case("prefix-takes-next-word", ["-prefix", "-noprefix"], ("pipe", TINY_IN),
         report(TINY, "-noprefix "), 0),
    case("noprefix", ["-noprefix"], ("pipe", TINY_IN), report(TINY), 0),
    case("prefix-last", [V34_LOG, "-prefix"], ("pipe", TINY_IN), usage(), 1,
         files={V34_LOG: example(V34)}),
    case("two-prefix-options", ["+A", "-noprefix"], ("pipe", TINY_IN), usage(), 1),
    case("noprefix-twice", ["-noprefix", "-noprefix"], ("pipe", TINY_IN), usage(), 1),
    case("help-after-prefix", ["+AT", "-h"], ("pipe", TINY_IN), usage(), 1),
] + [
    case("help " + form, [form], ("pipe", TINY_IN), usage(), 1) for form in HELP_FORMS
] + [
    # File names.
    case("pre-is-a-file-name", ["-pre", V34_LOG], ("pipe", TINY_IN), usage(), 1,
         files={V34_LOG: example(V34)}),
    case("dash-word-missing-file", ["-xyz"], ("pipe", TINY_IN), cannot_open("-xyz", ENOENT), 1),
    case("dash-alone-is-a-file", ["-"], ("pipe", WORKED_IN), report(TINY), 0,
         files={"-": TINY_IN}),
    case("two-file-names", ["a.log", "b.log"], ("pipe", TINY_IN), usage(), 1,
         files={"a.log": TINY_IN, "b.log": TINY_IN}),
    case("empty-file-name", [""], ("pipe", TINY_IN), cannot_open("", ENOENT), 1),
    case("missing-file-no-prefix", ["+AT", "nosuch.log"], ("pipe", TINY_IN),
         cannot_open("nosuch.log", ENOENT), 1),
    case("directory", ["logs"], ("pipe", TINY_IN), cannot_open("logs", "Is a directory"), 1,
         files={"logs": None}, only="linux"),

    # The example logs.
    case("v34-file", [V34_LOG], ("pipe", b""), report(example_report(V34)), 0,
         files={V34_LOG: example(V34)}),
    case("v34-crlf-stdin-file", [], ("file", crlf(example(V34))), report(example_report(V34)), 0),
    case("v90-pipe", [], ("pipe", example(V90)), report(example_report(V90)), 0),
    case("v90-crlf-file-prefix-after", [V90_LOG, "/Prefix", "QD>"], ("pipe", b""),
         report(example_report(V90), "QD> "), 0, files={V90_LOG: crlf(example(V90))}),
    case("bad-pairs-file", ["/NOPREFIX", BAD_LOG], ("pipe", b""), report(example_report(BAD)), 0,
         files={BAD_LOG: example(BAD)}),
    case("bad-pairs-crlf-pipe", ["+qd"], ("pipe", crlf(example(BAD))),
         report(example_report(BAD), "qd "), 0),

    # Scanner details seen from the outside.
    case("time-stamp-forms", [], ("pipe", STAMPS_IN), report(STAMPS), 0),
    case("chunk-boundary", [], ("pipe", CHUNK_IN), report(CHUNK), 0),
    case("long-report-lines", [], ("pipe", LONG_IN), report(LONG), 0),

    # Failing input and output.
    case("read-error", ["/proc/self/mem"], ("pipe", TINY_IN),
         report([NO_DATA]) + ["cannot read input: Input/output error"], 1, only="linux"),
    case("output-full", [V34_LOG], ("pipe", b""), None, 1,
         files={V34_LOG: example(V34)}, only="linux", stdout="full"),

    # Ctrl-Z ends text-mode input on Windows; elsewhere it is an ordinary byte.
    case("ctrl-z-ends-file", ["z.log"], ("pipe", b""), report(TINY), 0,
         files={"z.log": CTRL_Z_IN}, only="windows"),
    case("ctrl-z-ends-stdin", [], ("file", CTRL_Z_IN), report(TINY), 0, only="windows"),
    case("ctrl-z-is-ordinary", ["z.log"], ("pipe", b""), report(CTRL_Z), 0,
         files={"z.log": CTRL_Z_IN}, only="linux"),

    # Others may read the file while qd does, but not write it.
    case("file-held-for-writing", ["busy.log"], ("pipe", b""),
         cannot_open("busy.log", "Permission denied"), 1,
         files={"busy.log": TINY_IN}, only="windows", hold=("write", "busy.log")),
    case("file-held-for-reading", ["busy.log"], ("pipe", b""), report(TINY), 0,
         files={"busy.log": TINY_IN}, only="windows", hold=("read", "busy.log")),
]


# --- running -----------------------------------------------------------------

MONTHS = "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec"


def banner1_pattern(tag, prefix):
    return re.compile(
        (re.escape(prefix) + re.escape("Qalimo Diagnostics/" + tag)
         + re.escape(", version " + FACTS["QD_VERSION_TEXT"]) + r", compiled at (?:%s) (?: [1-9]|[12][0-9]|3[01]) [0-9]{4}"
           r" [0-2][0-9]:[0-5][0-9]:[0-5][0-9]" % MONTHS).encode("latin-1"))


def placeholder(prefix):
    return ("<banner line 1 with prefix %r>" % prefix).encode("latin-1")


def expected_bytes(expect, eol):
    def text(item):
        if isinstance(item, Banner1):
            return placeholder(item.prefix)
        if isinstance(item, Notice):
            return (item.prefix + FACTS["QD_COPYRIGHT"]).encode("latin-1")
        return item.encode("latin-1")
    parts = [text(i) for i in expect]
    return b"".join(p + eol for p in parts)


def normalise_banner(got, expect, eol, tag):
    """Replace a banner line 1 that fits the pattern by the placeholder."""
    parts = got.split(eol)
    for i, item in enumerate(expect):
        if isinstance(item, Banner1) and i < len(parts):
            if banner1_pattern(tag, item.prefix).fullmatch(parts[i]):
                parts[i] = placeholder(item.prefix)
    return eol.join(parts)


def start_holder(holder_cmd, mode, path, cwd):
    """Starts the program that holds path open; returns it once the file is open."""
    proc = subprocess.Popen(holder_cmd + [mode, path], cwd=cwd, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    line = proc.stdout.readline()   # waits for "ready", or for its exit
    if line.strip() != b"ready":
        proc.kill()
        proc.wait()
        return None
    return proc


def stop_holder(proc):
    proc.stdin.close()
    proc.wait(timeout=HANG_GUARD_SECONDS)


def run_case(c, qd_cmd, tag, eol, check_stderr, holder_cmd):
    """Runs one case; returns a list of failure texts (empty when it passed)."""
    if c["hold"] and not holder_cmd:
        return ["this case needs --holder, the program that holds a file open"]
    with tempfile.TemporaryDirectory(prefix="qd-case-") as cwd:
        for name, data in c["files"].items():
            path = os.path.join(cwd, name)
            if data is None:
                os.mkdir(path)
            else:
                with open(path, "wb") as f:
                    f.write(data)

        kind = c["stdin"][0]
        to_close = []
        popen = dict(cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        feed = None
        tty_path = None
        if kind == "pipe":
            popen["stdin"] = subprocess.PIPE
            feed = c["stdin"][1]
        elif kind == "file":
            path = os.path.join(cwd, "stdin.input")
            with open(path, "wb") as f:
                f.write(c["stdin"][1])
            popen["stdin"] = open(path, "rb")
            to_close.append(popen["stdin"])
        elif kind == "null":
            popen["stdin"] = subprocess.DEVNULL
        elif kind == "closed":
            popen["stdin"] = subprocess.DEVNULL
            popen["preexec_fn"] = lambda: os.close(0)
        if kind == "pty" or TTY in c["args"]:
            master, slave = pty.openpty()
            to_close += [master, slave]
            tty_path = os.ttyname(slave)
            if kind == "pty":
                popen["stdin"] = slave
        if c["stdout"] == "full":
            popen["stdout"] = open("/dev/full", "wb")
            to_close.append(popen["stdout"])

        args = [tty_path if a is TTY else a for a in c["args"]]
        holder = None
        if c["hold"]:
            holder = start_holder(holder_cmd, c["hold"][0], c["hold"][1], cwd)
            if not holder:
                return ["the holder program could not open %s" % c["hold"][1]]
        try:
            proc = subprocess.Popen(qd_cmd + args, **popen)
            try:
                out, err = proc.communicate(feed, timeout=HANG_GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.communicate()
                return ["no exit within %d s (waiting for input?)" % HANG_GUARD_SECONDS]
        finally:
            if holder:
                stop_holder(holder)
            for x in to_close:
                if isinstance(x, int):
                    os.close(x)
                else:
                    x.close()

    failures = []
    if proc.returncode != c["status"]:
        failures.append("exit status: expected %d, got %d" % (c["status"], proc.returncode))
    if c["expect"] is not None:
        want = expected_bytes(c["expect"], eol)
        got = normalise_banner(out or b"", c["expect"], eol, tag)
        if got != want:
            failures.append("standard output differs:\n" + show_diff(want, got, eol))
    if err and check_stderr:
        failures.append("standard error is not empty:\n" + show_lines(err, b"\n"))
    return failures



def show_lines(data, eol, first_bad=None):
    parts = data.split(eol)
    tail = parts.pop() if parts else b""
    lines = []
    for n, p in enumerate(parts, 1):
        mark = ">" if n == first_bad else " "
        lines.append("   %s%3d |%s|" % (mark, n, p.decode("latin-1").encode("unicode_escape").decode()))
    if tail:
        lines.append("       (no line end) |%s|" % tail.decode("latin-1").encode("unicode_escape").decode())
    if not lines:
        lines.append("       (nothing)")
    return "\n".join(lines)


def show_diff(want, got, eol):
    w, g = want.split(eol), got.split(eol)
    first = next((i for i in range(max(len(w), len(g)))
                  if i >= len(w) or i >= len(g) or w[i] != g[i]), None)
    first = None if first is None else first + 1
    return ("  expected:\n" + show_lines(want, eol, first)
            + "\n  got:\n" + show_lines(got, eol, first))


def main():
    ap = argparse.ArgumentParser(description="End-to-end cases for qd.")
    ap.add_argument("--qd", required=True, help="path of the qd program")
    ap.add_argument("--emulator", help="command that runs qd, e.g. wine")
    ap.add_argument("--crlf", action="store_true", help="output lines end in CR LF")
    ap.add_argument("--tag", default="Linux", help="build tag in banner line 1")
    ap.add_argument("--platform", choices=["linux", "windows"],
                    help="which platform-only rows run (default: windows with --emulator)")
    ap.add_argument("--holder", help="program that holds a file open: HOLDER read|write PATH")
    ap.add_argument("--facts", required=True, help="the build's generated product_facts.h")
    ap.add_argument("-k", metavar="TEXT", help="run only cases whose name contains TEXT")
    opts = ap.parse_args()
    FACTS.update(read_product_facts(opts.facts))

    platform = opts.platform or ("windows" if opts.emulator else "linux")
    eol = b"\r\n" if opts.crlf else b"\n"
    qd_cmd = (shlex.split(opts.emulator) if opts.emulator else []) + [os.path.abspath(opts.qd)]
    # An emulator may print its own chatter on standard error.
    check_stderr = not opts.emulator
    holder_cmd = ((shlex.split(opts.emulator) if opts.emulator else []) + [os.path.abspath(opts.holder)]
                  if opts.holder else None)

    passed = failed = skipped = 0
    for c in CASES:
        if opts.k and opts.k not in c["name"]:
            continue
        if c["only"] and c["only"] != platform:
            skipped += 1
            continue
        failures = run_case(c, qd_cmd, opts.tag, eol, check_stderr, holder_cmd)
        if failures:
            failed += 1
            shown_args = " ".join(shlex.quote("<tty>" if a is TTY else a) for a in c["args"])
            print("FAIL %s: qd %s  (stdin: %s)" % (c["name"], shown_args, c["stdin"][0]))
            for f in failures:
                print("  " + f)
        else:
            passed += 1
    print("console cases (%s, %s): %d passed, %d failed, %d skipped"
          % (opts.tag, platform, passed, failed, skipped))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
