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
import gzip
import os
import pty
import re
import resource
import select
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
STDIN_TTY = "standard input is a terminal: name a log file or redirect one"
ENOENT = "No such file or directory"
IS_DIR = "Is a directory"

# The search settings (Linux): digits only, within their bounds.
SETTING_BOUNDS = {"QD_SEARCH_RANGE": "the bytes of a range, in digits, from 262144 to 1073741824",
                  "QD_SEARCH_THREADS": "the number of threads, in digits, from 1 to 64"}


def refused(env):
    """The message of each setting of env that is refused, in qd's order."""
    return ["setting %s=%s refused: %s" % (name, env[name], SETTING_BOUNDS[name])
            for name in ("QD_SEARCH_THREADS", "QD_SEARCH_RANGE") if name in env]


# (name, the settings, whether they are refused)
SEARCH_SETTINGS = [
    ("range-zero", {"QD_SEARCH_RANGE": "0"}, True),
    ("range-negative", {"QD_SEARCH_RANGE": "-1"}, True),
    ("range-unit", {"QD_SEARCH_RANGE": "1k"}, True),
    ("range-trailing-blank", {"QD_SEARCH_RANGE": "300000 "}, True),
    ("range-leading-plus", {"QD_SEARCH_RANGE": "+300000"}, True),
    ("range-below-block", {"QD_SEARCH_RANGE": "262143"}, True),
    ("range-above-1-gib", {"QD_SEARCH_RANGE": "1073741825"}, True),
    ("range-beyond-64-bits", {"QD_SEARCH_RANGE": "99999999999999999999999"}, True),
    ("range-one-block", {"QD_SEARCH_RANGE": "262144"}, False),
    ("range-1-gib", {"QD_SEARCH_RANGE": "1073741824"}, False),
    ("range-leading-zero", {"QD_SEARCH_RANGE": "0300000"}, False),
    ("range-empty-is-unset", {"QD_SEARCH_RANGE": ""}, False),
    ("threads-zero", {"QD_SEARCH_THREADS": "0"}, True),
    ("threads-trailing-junk", {"QD_SEARCH_THREADS": "2x"}, True),
    ("threads-65", {"QD_SEARCH_THREADS": "65"}, True),
    ("threads-one", {"QD_SEARCH_THREADS": "1"}, False),
    ("threads-64", {"QD_SEARCH_THREADS": "64"}, False),
    ("both-refused", {"QD_SEARCH_THREADS": "four", "QD_SEARCH_RANGE": "8M"}, True),
]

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


class InCase:
    """Argument placeholder: the absolute path of a file in the case's directory."""

    def __init__(self, name):
        self.name = name


class Qd:
    """Command placeholder in a row's "then": qd itself, with no arguments."""


QD = Qd()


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


class ProductVersion:
    """Expected line of --version: product and version, known once the facts are read."""


VERSION = [ProductVersion(), Notice("")]
# Every option --help must show, each on a line of its own.
HELP_OPTIONS = ["+TEXT", "-prefix TEXT", "-noprefix", "-all, --all", "-json, --json", "-csv, --csv",
                "-calls, --calls", "-summary, --summary", "--by=GROUP", "--line=REGEX", "--failed", "--cause=CAUSE",
                "--since=DATE", "--until=DATE", "--finding=RULE", "--sort=KEY", "--year=YYYY", "-why, --why",
                "--color=WHEN", "-h, -?, ?", "--help", "--version"]


# --- inputs and their reports ----------------------------------------------

V34, V90, BAD, CALLS = "v34-timestamped", "v90-plain", "bad-pairs", "calls"
V34_LOG, V90_LOG, BAD_LOG, CALLS_LOG = V34 + ".log", V90 + ".log", BAD + ".log", CALLS + ".log"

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

# Two reports, the second after text that is not part of the first.
TWO_REPORTS_IN = (b"DIAG <2A4D3263 0=10>\nOK\nafter the first\n"
                  b"DIAG <2A4D3263 1=0>\nOK\nafter the second\n")
AFTER_FIRST_OK = ["after the first", "DIAG <2A4D3263 1=0>", "OK", "after the second"]
SECOND = ["Call Setup Result code         : No previous call"]
# The same with the first OK line beyond the first 64 KiB, the second report
# right after it and much text after that, all of it within reach of a
# read-ahead.
LONG_TWO_REPORTS_IN = (b"noise\n" * 20000 + b"DIAG <2A4D3263 0=10>\nOK\n"
                       + b"DIAG <2A4D3263 1=0>\nOK\n" + b"after\n" * 50000)

MANY_KEYS_IN = (b"DIAG <2A4D3263 " + b"7=1 " * 200 + b">\n") * 20000 + b"OK\n"
assert len(MANY_KEYS_IN) > 16 * 10**6

# -all on the V34 log: its first answer is the default report, its second one
# (after the second AT&V1) is the call that failed to train.
ALL_V34 = (["Report 1 at line 17: 22.12.2026 12:31:44.20 - Recv:"] + example_report(V34)
           + ["Report 2 at line 29: 22.12.2026 12:31:50.25 - Recv:",
              "Diag Command Specification rev.: 1.0",
              "Call Setup Result code         : No recognized signal detected",
              "Termination Cause              : Training Failed",
              "2 reports found"])


def all_report(name):
    return (EXPECTED / (name + ".all.report")).read_text(encoding="latin-1").splitlines()


CALLS_GZ = gzip.compress(example(CALLS), mtime=0)

# An abnormal end (carrier lost) after a TX rate fallen from 28800 to 9600; a
# normal end with a small fall; a normal end with the RX rate fallen.
COLOUR_IN = (b"DIAG <2A4D3263 0=10 34=2580 26=7080 60=3C>\nOK\n"
             b"DIAG <2A4D3263 0=10 34=6720 26=7080 60=51>\nOK\n"
             b"DIAG <2A4D3263 0=10 35=2580 27=7080 60=51>\nOK\n")
RED, YELLOW, PLAIN = "\x1b[31m", "\x1b[33m", "\x1b[0m"
COLOUR_ALL = [
    "Report 1 at line 1", "Diag Command Specification rev.: 1.0",
    YELLOW + "TX data rate (Last/Init)       : 9600/28800" + PLAIN,
    RED + "Termination Cause              : Carrier Lost" + PLAIN,
    "Report 2 at line 3", "Diag Command Specification rev.: 1.0",
    "TX data rate (Last/Init)       : 26400/28800",
    "Termination Cause              : Dte Hangup Command",
    "Report 3 at line 5", "Diag Command Specification rev.: 1.0",
    YELLOW + "RX data rate (Last/Init)       : 9600/28800" + PLAIN,
    "Termination Cause              : Dte Hangup Command",
    "3 reports found",
]
COLOUR_CALLS = [
    "   #   Line Time                Setup       TX mod    RX mod     TX bps L/I  RX bps L/I  Retr Reneg End    Cause"
    "              Notes",
    RED + "   1      1 NA                  NA          NA        NA         9600/28800          NA    NA    NA FAILED"
    " carrier lost" + PLAIN,
    "   2      3 NA                  NA          NA        NA        26400/28800          NA    NA    NA normal"
    " DTE hangup",
    YELLOW + "   3      5 NA                  NA          NA        NA                 NA  9600/28800    NA    NA normal"
    " DTE hangup" + PLAIN,
    "3 calls: 1 FAILED (carrier lost 1), 2 normal, 0 without cause",
]


def uncoloured(lines):
    return [x.replace(RED, "").replace(YELLOW, "").replace(PLAIN, "") if isinstance(x, str) else x for x in lines]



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


# Bytes 0x80 to 0xFF are ordinary token characters; a NUL ends what the
# scanner sees of its line, so key 1 after it and the whole third line (which
# begins with one) are not decoded.
NUL_8BIT_IN = (b"DIAG <2A4D3263 99=\xe9t\xfc\xff>\n"
               b"DIAG <2A4D3263 0=10\x00 1=0>\n"
               b"\x00DIAG <2A4D3263 2=1>\n"
               b"DIAG <2A4D3263 3=0>\nOK\n")
NUL_8BIT = [
    "Diag Command Specification rev.: 1.0",
    "DTE-DCE interface mode         : Async data",
    "Manufacturer key               : \xe9t\xfc\xff",
]


# --- the table ---------------------------------------------------------------
#
# stdin: ("file", bytes) | ("pipe", bytes) | ("pty",) | ("null",) | ("closed",)
# files: name -> bytes, or None for a directory, made in the case's directory
# only:  None for every platform, else the platform ("linux", "windows",
#        "dos") or a tuple of them; on DOS a pty is the console device CON
# stdout: "pipe", or "full" (/dev/full; then only the status is compared)

# hold:   (mode, name): another program keeps the file open for "read" or
#         "write" while qd runs (Windows, where opens have sharing modes)
# stdin, expect, status: either one value, or a dict by platform ("linux",
#         "windows")
# then:   a second command that shares qd's standard input, as in the shell's
#         { qd; cat; } < file; QD stands for qd without arguments.  The output
#         compared is that of both, the status that of the second.
# heap_baseline: arguments of a second run under valgrind that must make as
#         many heap allocations as the row's own arguments
# stack_kib: the run's stack limit (ulimit -s)
# max_read: at most this many bytes of a "file" standard input may be
#         consumed (its offset when qd has ended)
# errors: the lines expected on standard error (by default none); under an
#         emulator, which may add its own, each must be among them
# lines_with: with expect None, texts that must each begin a line of the
#         output, in this order (and in the rows of help, no line is longer
#         than 80 characters)
# env:    variables set for the run
# (stdout may also be "pty": a terminal, Linux only, whose CR LF are read
# back as LF)

def case(name, args, stdin, expect, status, files=None, only=None, stdout="pipe", hold=None,
         then=None, heap_baseline=None, stack_kib=None, max_read=None, errors=None, lines_with=None,
         env=None):
    return dict(name=name, args=args, stdin=stdin, expect=expect, status=status,
                files=files or {}, only=only, stdout=stdout, hold=hold, then=then,
                heap_baseline=heap_baseline, stack_kib=stack_kib, max_read=max_read,
                errors=errors, lines_with=lines_with, env=env)


def by_platform(linux, windows):
    return {"linux": linux, "windows": windows}


HELP_FORMS = ["-h", "-help", "-H", "-?", "?x", "-home"]
# '/' begins an option on Windows; on Linux it begins every absolute path.
SLASH_HELP_FORMS = ["/?", "/h", "/Help", "/home/alice/call.log"]

CASES = [
    # Where the input comes from.
    case("stdin-tty", [], ("pty",), usage(), 1, only=("linux", "dos")),
    case("stdin-tty-prefix", ["+x"], ("pty",), usage("x "), 1, only=("linux", "dos")),
    case("named-file-is-tty", [TTY], ("pipe", TINY_IN), usage(), 1, only=("linux", "dos")),
    case("worked-example-stdin-file", [], ("file", WORKED_IN), report(WORKED), 0),
    case("worked-example-stdin-pipe", [], ("pipe", WORKED_IN), report(WORKED), 0),
    case("empty-input", [], ("pipe", b""), report([NO_DATA]), 0),
    case("stdin-dev-null", [], ("null",), report([NO_DATA]), 0, only="linux"),
    # The Windows C library calls the null device a terminal; on DOS every
    # character device counts as interactive.
    case("stdin-nul-device", [], ("null",), usage(), 1, only=("windows", "dos")),
    case("named-nul-device", ["NUL"], ("pipe", TINY_IN), usage(), 1, only="dos"),
    case("named-nul-device-prefix", ["+x", "nul"], ("pipe", TINY_IN), usage("x "), 1, only="dos"),
    case("stdin-closed", [], ("closed",),
         report([NO_DATA]) + ["cannot read input: Bad file descriptor"], 1, only="linux"),

    # Prefix options.
    case("plus-AT", ["+AT", V34_LOG], ("pipe", TINY_IN), report(example_report(V34), "AT "), 0,
         files={V34_LOG: example(V34)}),
    case("plus-alone", ["+"], ("pipe", TINY_IN), report(TINY, " "), 0),
    case("prefix-empty-text", ["-prefix", ""], ("pipe", TINY_IN), report(TINY, " "), 0),
    # One argument with a blank in it; on DOS the quotes of the command line
    # group it.
    case("prefix-with-blank", ["+a b"], ("pipe", TINY_IN), report(TINY, "a b "), 0),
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
    case("slash " + form, [form], ("pipe", TINY_IN),
         by_platform(cannot_open(form, ENOENT), usage()), 1) for form in SLASH_HELP_FORMS
] + [
    case("slash-prefix", ["/prefix", "x"], ("pipe", TINY_IN),
         by_platform(usage(), report(TINY, "x ")), by_platform(1, 0)),
    case("slash-noprefix", ["/NOPREFIX"], ("pipe", TINY_IN),
         by_platform(cannot_open("/NOPREFIX", ENOENT), report(TINY)), by_platform(1, 0)),
    case("absolute-path", [InCase(V90_LOG)], ("pipe", b""), report(example_report(V90)), 0,
         files={V90_LOG: example(V90)}),
    case("absolute-path-and-prefix", ["+AT", InCase(V90_LOG)], ("pipe", b""),
         report(example_report(V90), "AT "), 0, files={V90_LOG: example(V90)}),
    # The longest argument Linux passes (32 pages of 4 KiB with its
    # terminator): the prefix costs no more heap than no prefix at all.
    case("longest-prefix", ["-prefix", "p" * (32 * 4096 - 1), V34_LOG], ("pipe", b""),
         report(example_report(V34), "p" * (32 * 4096 - 1) + " "), 0,
         files={V34_LOG: example(V34)}, only="linux", heap_baseline=[V34_LOG]),
    case("long-prefix-heap", ["-prefix", "a_prefix_longer_than_fifteen_chars", V34_LOG], ("pipe", b""),
         report(example_report(V34), "a_prefix_longer_than_fifteen_chars "), 0,
         files={V34_LOG: example(V34)}, only="linux", heap_baseline=["-noprefix", V34_LOG]),
] + [
    # File names.
    case("pre-is-a-file-name", ["-pre", V34_LOG], ("pipe", TINY_IN), usage(), 1,
         files={V34_LOG: example(V34)}),
    case("dash-word-missing-file", ["-xyz"], ("pipe", TINY_IN), cannot_open("-xyz", ENOENT), 1),
    # GNU habits: "-" names standard input, "--" ends the options.
    case("dash-alone-is-standard-input", ["-"], ("pipe", WORKED_IN), report(WORKED), 0,
         files={"-": TINY_IN}),
    case("file-named-dash", ["./-"], ("pipe", WORKED_IN), report(TINY), 0, files={"-": TINY_IN}),
    case("dash-dash-ends-the-options", ["--", "+AT"], ("pipe", WORKED_IN), report(TINY), 0,
         files={"+AT": TINY_IN}),
    case("dash-dash-then-dash", ["+AT", "--", "-"], ("pipe", TINY_IN), report(TINY, "AT "), 0),
    case("dash-dash-twice", ["--", "--"], ("pipe", TINY_IN), cannot_open("--", ENOENT), 1),
    case("two-file-names", ["a.log", "b.log"], ("pipe", TINY_IN), usage(), 1,
         files={"a.log": TINY_IN, "b.log": TINY_IN}),
    case("empty-file-name", [""], ("pipe", TINY_IN), cannot_open("", ENOENT), 1),
    case("missing-file-no-prefix", ["+AT", "nosuch.log"], ("pipe", TINY_IN),
         cannot_open("nosuch.log", ENOENT), 1),
    case("directory", ["logs"], ("pipe", TINY_IN), cannot_open("logs", "Is a directory"), 1,
         files={"logs": None}, only="linux"),
    case("directory-denied", ["logs"], ("pipe", TINY_IN), cannot_open("logs", "Permission denied"), 1,
         files={"logs": None}, only="dos"),
    # Bytes that a DOS command line carries through to the program.
    case("unprintable-prefix", ["+\x1b\x7f\xff"], ("pipe", TINY_IN), report(TINY, "\x1b\x7f\xff "), 0,
         only="dos"),
    case("unprintable-file-name", ["\x08\xe9.log"], ("pipe", TINY_IN),
         cannot_open("\x08\xe9.log", ENOENT), 1, only="dos"),

    # The example logs.
    case("v34-file", [V34_LOG], ("pipe", b""), report(example_report(V34)), 0,
         files={V34_LOG: example(V34)}),
    case("v34-crlf-stdin-file", [], ("file", crlf(example(V34))), report(example_report(V34)), 0),
    case("v90-pipe", [], ("pipe", example(V90)), report(example_report(V90)), 0),
    case("v90-crlf-file-prefix-after", [V90_LOG, "-Prefix", "QD>"], ("pipe", b""),
         report(example_report(V90), "QD> "), 0, files={V90_LOG: crlf(example(V90))}),
    case("bad-pairs-file", ["-NOPREFIX", BAD_LOG], ("pipe", b""), report(example_report(BAD)), 0,
         files={BAD_LOG: example(BAD)}),
    case("bad-pairs-crlf-pipe", ["+qd"], ("pipe", crlf(example(BAD))),
         report(example_report(BAD), "qd "), 0),

    # Every report of a log: -all.
    case("all-v34-file", ["-all", V34_LOG], ("pipe", b""), report(ALL_V34), 0,
         files={V34_LOG: example(V34)}),
    case("all-calls-pipe", ["-ALL"], ("pipe", example(CALLS)), report(all_report(CALLS)), 0),
    case("all-calls-crlf-file", ["-All", CALLS_LOG], ("pipe", b""), report(all_report(CALLS)), 0,
         files={CALLS_LOG: crlf(example(CALLS))}),
    case("all-with-prefix-in-any-order", [CALLS_LOG, "-all", "+AT"], ("pipe", b""),
         report(all_report(CALLS), "AT "), 0, files={CALLS_LOG: example(CALLS)}),
    case("all-after-prefix-option", ["-prefix", "x", "-all"], ("file", example(V34)), report(ALL_V34, "x "), 0),
    # -all reads its input to the end: nothing is left for the next program.
    case("all-leaves-nothing", ["-all"], ("file", example(V34)), report(ALL_V34), 0, then=["cat"],
         only=("linux", "windows")),
    case("all-slash-form", ["/all"], ("pipe", example(V34)), report(ALL_V34), 0, only="windows"),
    case("calls-default-mode", [CALLS_LOG], ("pipe", b""), report(example_report(CALLS)), 0,
         files={CALLS_LOG: example(CALLS)}),
    # In the modes beyond the default one, what is said about the run goes to
    # standard error, and standard output holds reports alone.
    # A rejected command line says why before the usage line.
    case("all-twice", ["-all", "-ALL"], ("pipe", TINY_IN), [], 1, errors=["-ALL is given twice"] + usage()),
    case("all-stdin-twice", ["-all", "-", "-"], ("pipe", TINY_IN), [], 1,
         errors=["standard input (-) may be named once"] + usage()),
    case("all-second-prefix", ["-all", "+A", "-noprefix"], ("pipe", TINY_IN), [], 1,
         errors=["-noprefix: a prefix is already given; one at most"] + usage()),
    case("all-prefix-without-text", ["-all", "-prefix"], ("pipe", TINY_IN), [], 1,
         errors=["-prefix needs a text after it"] + usage()),
    case("calls-plus-file-after-dash-dash", ["-calls", "--", "+plus.log"], ("pipe", b""),
         ["   #   Line Time                Setup       TX mod    RX mod     TX bps L/I  RX bps L/I  Retr Reneg End"
          "    Cause              Notes", "+plus.log:",
          "   1      1 NA                  NA          NA        NA                 NA          NA    NA    NA NA"
          "     NA", "1 call: 0 FAILED, 0 normal, 1 without cause"], 0, files={"+plus.log": TINY_IN},
         only=("linux", "windows")),
    case("all-stdin-among-files", ["-all", "a.log", "-"], ("pipe", TINY_IN),
         report(["Report 1 at line 1 of a.log", "Diag Command Specification rev.: 1.0", "1 report found",
                 "Report 1 at line 1", "Diag Command Specification rev.: 1.0", "1 report found"]), 0,
         files={"a.log": TINY_IN}),
    case("all-is-prefix-text", ["-prefix", "-all"], ("pipe", TINY_IN), report(TINY, "-all "), 0),
    case("file-named-all", ["./-all"], ("pipe", b""), report(TINY), 0, files={"-all": TINY_IN}),
    case("allx-is-a-file-name", ["-allx"], ("pipe", TINY_IN), cannot_open("-allx", ENOENT), 1),
    case("all-empty-input", ["-all"], ("pipe", b""), report([NO_DATA]), 0),
    case("all-help", ["-all", "-h"], ("pipe", TINY_IN), [], 1, errors=usage()),
    case("help-then-all", ["-h", "-all"], ("pipe", TINY_IN), [], 1, errors=usage()),
    case("all-stdin-tty", ["-all"], ("pty",), [], 1, only="linux", errors=[STDIN_TTY]),
    case("all-named-tty", ["-all", TTY, V34_LOG], ("pipe", b""),
         report([line.replace(": 22.12", " of %s: 22.12" % V34_LOG)
                 if line.startswith("Report ") else line for line in ALL_V34]), 1, only="linux",
         files={V34_LOG: example(V34)}, errors=["cannot read file <tty>: it is a terminal"]),
    case("all-read-error", ["-all", "/proc/self/mem"], ("pipe", TINY_IN),
         report([NO_DATA]), 1, only="linux", errors=["cannot read file /proc/self/mem: Input/output error"]),
    case("all-read-error-stdin", ["-all"], ("closed",), report([NO_DATA]), 1, only="linux",
         errors=["cannot read input: Bad file descriptor"]),
    case("all-output-full", ["-all", V34_LOG], ("pipe", b""), None, 1,
         files={V34_LOG: example(V34)}, only="linux", stdout="full",
         errors=["cannot write output: No space left on device"]),
    case("json-output-full", ["-json", V34_LOG], ("pipe", b""), None, 1,
         files={V34_LOG: example(V34)}, only="linux", stdout="full",
         errors=["cannot write output: No space left on device"]),
    case("json-stdin-tty", ["--json"], ("pty",), [], 1, only="linux", errors=[STDIN_TTY]),

    # Options of the modes, in both forms; --help and --version.
    case("help-long", ["--help"], ("pipe", TINY_IN), None, 0, only=("linux", "windows"),
         lines_with=[USAGE, "       #qd [-all]"] + ["  " + o for o in HELP_OPTIONS]),
    case("help-long-wins", ["-all", "--help", "nosuch.log"], ("pty",), None, 0, only="linux",
         lines_with=[USAGE]),
    case("version-long", ["--version"], ("pipe", TINY_IN), VERSION, 0, only=("linux", "windows")),
    case("all-long", ["--all", CALLS_LOG], ("pipe", b""), report(all_report(CALLS)), 0,
         files={CALLS_LOG: example(CALLS)}, only=("linux", "windows")),
    case("all-long-any-case", ["--ALL"], ("pipe", example(CALLS)), report(all_report(CALLS)), 0,
         only=("linux", "windows")),
    case("all-short-and-long", ["-all", "--all"], ("pipe", TINY_IN), [], 1,
         errors=["--all is given twice"] + usage(), only=("linux", "windows")),
    case("json-and-csv", ["-json", "--csv"], ("pipe", TINY_IN), [], 1,
         errors=["--csv: one format at most (-json, -csv, -calls or -summary)"] + usage(), only=("linux", "windows")),
    case("color-bad-word", ["-all", "--color=sometimes"], ("pipe", TINY_IN), [], 1,
         errors=["--color=sometimes: the colour is auto, never or always"] + usage(), only=("linux", "windows")),
    case("colour-spelt-so", ["-all", "--colour=never"], ("pipe", TINY_IN),
         report(["Report 1 at line 1", "Diag Command Specification rev.: 1.0", "1 report found"]), 0,
         only=("linux", "windows")),
    case("color-never-default-mode", ["--color=never"], ("pipe", TINY_IN), report(TINY), 0,
         only=("linux", "windows")),
    case("file-named-dash-dash-all", ["./--all"], ("pipe", b""), report(TINY), 0,
         files={"--all": TINY_IN}, only="linux"),
    # The default mode keeps one file and standard output for everything.
    case("default-mode-two-files-usage", ["a.log", "--color=never", "b.log"], ("pipe", TINY_IN), usage(), 1,
         files={"a.log": TINY_IN, "b.log": TINY_IN}, only=("linux", "windows")),

    # Several files: each report names its log; a file that cannot be read is
    # said on standard error, the others are decoded, the status is 1.
    case("all-several-files", ["-all", "a.log", "missing.log", "logs", "b.log"], ("pipe", TINY_IN),
         report(["Report 1 at line 1 of a.log"] + TINY + ["1 report found",
                 "Report 1 at line 1 of b.log", SECOND[0], "1 report found"]), 1,
         files={"a.log": TINY_IN, "b.log": b"DIAG <2A4D3263 1=0>\nOK\n", "logs": None},
         errors=by_platform([cannot_open("missing.log", ENOENT)[0], cannot_open("logs", IS_DIR)[0]],
                            [cannot_open("missing.log", ENOENT)[0], cannot_open("logs", "Permission denied")[0]]),
         only=("linux", "windows")),
    case("all-several-files-one-held", ["-json", "a.log", "busy.log", "b.log"], ("pipe", b""), None, 1,
         files={"a.log": TINY_IN, "busy.log": TINY_IN, "b.log": TINY_IN}, hold=("write", "busy.log"),
         errors=cannot_open("busy.log", "Permission denied"),
         lines_with=['{"report":1,"line":1,', '{"report":1,"line":1,'], only="windows"),
    case("all-no-file-readable", ["-all", "missing.log"], ("pipe", TINY_IN), [], 1,
         errors=cannot_open("missing.log", ENOENT), only=("linux", "windows")),
    # Windows programs expand wildcards themselves; the default mode still
    # takes its one argument as it is.
    case("all-wildcards", ["-all", "*.log"], ("pipe", TINY_IN),
         by_platform([], report(["Report 1 at line 1 of a.log"] + TINY + ["1 report found",
                                 "Report 1 at line 1 of b.log", SECOND[0], "1 report found"])),
         by_platform(1, 0), files={"b.log": b"DIAG <2A4D3263 1=0>\nOK\n", "a.log": TINY_IN,
                                   "c.txt": TINY_IN, "d.log": None},
         errors=by_platform(cannot_open("*.log", ENOENT), []), only=("linux", "windows")),
    case("all-wildcards-in-folder", ["-all", "logs\\?.log"], ("pipe", TINY_IN),
         report(["Report 1 at line 1 of logs\\x.log"] + TINY + ["1 report found"]), 0,
         files={"logs": None, "logs/x.log": TINY_IN, "logs/xy.log": TINY_IN}, only="windows"),
    case("all-wildcards-no-match", ["-json", "*.none"], ("pipe", TINY_IN), [], 1,
         errors=cannot_open("*.none", ENOENT), only=("linux", "windows")),
    case("default-mode-wildcard", ["*.log"], ("pipe", TINY_IN), cannot_open("*.log", "Invalid argument"), 1,
         files={"a.log": TINY_IN}, only="windows"),

    # gzip-compressed logs in the default mode: the text inside, as in the
    # other modes; damaged data said as a read error.
    case("gzip-default-file", ["calls.log.gz"], ("pipe", b""), report(example_report(CALLS)), 0,
         files={"calls.log.gz": CALLS_GZ}, only=("linux", "windows")),
    case("gzip-default-pipe", [], ("pipe", CALLS_GZ), report(example_report(CALLS)), 0,
         only=("linux", "windows")),
    case("gzip-default-cut", ["cut.gz"], ("pipe", b""),
         report([NO_DATA, "cannot read input: the compressed data is cut short"]), 1,
         files={"cut.gz": CALLS_GZ[:20]}, only=("linux", "windows")),
    # gzip-compressed logs, in the modes beyond the default one.
    case("all-gzip-file", ["-all", "calls.log.gz"], ("pipe", b""), report(all_report(CALLS)), 0,
         files={"calls.log.gz": CALLS_GZ}, only=("linux", "windows")),
    case("all-gzip-pipe", ["-all"], ("pipe", CALLS_GZ), report(all_report(CALLS)), 0,
         only=("linux", "windows")),
    case("all-gzip-stdin-file", ["-all"], ("file", CALLS_GZ), report(all_report(CALLS)), 0,
         only=("linux", "windows")),
    # The gzip test looks at the first bytes of a pipe: the text after them
    # reads as before, CR LF line ends and all.
    case("all-crlf-pipe", ["-all"], ("pipe", crlf(example(CALLS))), report(all_report(CALLS)), 0,
         only=("linux", "windows")),
    case("all-gzip-cut", ["-all", "cut.gz"], ("pipe", b""), report([NO_DATA]), 1,
         files={"cut.gz": CALLS_GZ[:20]}, errors=["cannot read file cut.gz: the compressed data is cut short"],
         only=("linux", "windows")),
    case("all-gzip-magic-then-text", ["-all"], ("pipe", b"\x1f\x8b" + TINY_IN), report([NO_DATA]), 1,
         errors=["cannot read input: not valid gzip data (unknown compression method)"],
         only=("linux", "windows")),
    # One byte 1F alone is no gzip magic; as a control character before the
    # marker it is passed over.
    case("all-byte-1f-then-text", ["-all"], ("pipe", b"\x1f" + TINY_IN),
         report(["Report 1 at line 1"] + TINY + ["1 report found"]), 0, only=("linux", "windows")),

    # Colour: on a terminal, or when asked for; never into a pipe by itself.
    case("all-colour-always", ["-all", "--color=always"], ("pipe", COLOUR_IN), report(COLOUR_ALL), 0,
         only=("linux", "windows")),
    case("all-colour-always-beats-no-color", ["-all", "--color=always"], ("pipe", COLOUR_IN), report(COLOUR_ALL), 0,
         env={"NO_COLOR": "1"}, only=("linux", "windows")),
    case("all-colour-auto-pipe", ["-all"], ("pipe", COLOUR_IN), report(uncoloured(COLOUR_ALL)), 0,
         only=("linux", "windows")),
    case("all-colour-auto-terminal", ["-all"], ("pipe", COLOUR_IN), report(COLOUR_ALL), 0,
         stdout="pty", only="linux"),
    case("all-colour-no-color-terminal", ["-all"], ("pipe", COLOUR_IN), report(uncoloured(COLOUR_ALL)), 0,
         stdout="pty", env={"NO_COLOR": "1"}, only="linux"),
    case("all-colour-never-terminal", ["-all", "--color=never"], ("pipe", COLOUR_IN),
         report(uncoloured(COLOUR_ALL)), 0, stdout="pty", only="linux"),
    case("calls-colour-always", ["-calls", "--color=always"], ("pipe", COLOUR_IN), COLOUR_CALLS, 0,
         only=("linux", "windows")),
    case("calls-colour-auto-terminal", ["-calls"], ("pipe", COLOUR_IN), COLOUR_CALLS, 0,
         stdout="pty", only="linux"),
    case("calls-colour-auto-pipe", ["-calls"], ("pipe", COLOUR_IN), uncoloured(COLOUR_CALLS), 0,
         only=("linux", "windows")),
    case("json-never-coloured", ["-json", "--color=always"], ("pipe", TINY_IN), None, 0,
         lines_with=['{"report":1,"line":1,"context":null,"ok":true,"items":[{"id":"revision"'],
         only=("linux", "windows")),

    # The search settings: a refused one is said, naming it, and nothing is
    # decoded; in the default mode on standard output, in -json and -why on
    # standard error. -all does not search and does not read them.
    *[case("search-" + name, [], ("file", TINY_IN), refused(env) if bad else report(TINY), 1 if bad else 0,
           env=env, only="linux") for name, env, bad in SEARCH_SETTINGS],
    *[case("search-%s-json" % name, ["-json"], ("file", TINY_IN), [] if bad else None, 1 if bad else 0,
           errors=refused(env) if bad else None, lines_with=None if bad else ['{"report":1,"line":1,'],
           env=env, only="linux") for name, env, bad in SEARCH_SETTINGS],
    case("search-range-refused-why", ["-why"], ("file", TINY_IN), [], 1, env={"QD_SEARCH_RANGE": "1k"},
         errors=refused({"QD_SEARCH_RANGE": "1k"}), only="linux"),
    case("search-range-not-read-by-all", ["-all"], ("file", TINY_IN),
         report(["Report 1 at line 1"] + TINY + ["1 report found"]), 0, env={"QD_SEARCH_RANGE": "1k"},
         only="linux"),

    # Scanner details seen from the outside.
    case("time-stamp-forms", [], ("pipe", STAMPS_IN), report(STAMPS), 0),
    case("chunk-boundary", [], ("pipe", CHUNK_IN), report(CHUNK), 0),
    case("long-report-lines", [], ("pipe", LONG_IN), report(LONG), 0),
    case("nul-and-8-bit-bytes", ["odd.log"], ("pipe", b""), report(NUL_8BIT), 0,
         files={"odd.log": NUL_8BIT_IN}),
    case("nul-and-8-bit-bytes-stdin", [], ("file", NUL_8BIT_IN), report(NUL_8BIT), 0),

    # Failing input and output.
    case("read-error", ["/proc/self/mem"], ("pipe", TINY_IN),
         report([NO_DATA]) + ["cannot read input: Input/output error"], 1, only="linux"),
    case("output-full", [V34_LOG], ("pipe", b""), None, 1,
         files={V34_LOG: example(V34)}, only="linux", stdout="full"),
    # The first write that fails ends the run: of 16 MiB of unrecognised keys
    # (800 000 message lines) little more than the read-ahead is consumed.
    case("output-full-stops-reading", [], ("file", MANY_KEYS_IN), None, 1,
         only="linux", stdout="full", max_read=1 << 20),

    # Little stack: the large buffers are static. (The kernel shifts the
    # start of the stack by up to 8 KiB at random, within the same limit.)
    case("small-stack-file", [V34_LOG], ("pipe", b""), report(example_report(V34)), 0,
         files={V34_LOG: example(V34)}, only="linux", stack_kib=32),
    case("small-stack-pipe", ["+AT"], ("pipe", example(V90)), report(example_report(V90), "AT "), 0,
         only="linux", stack_kib=32),

    # Input after the closing OK line is left for whoever reads on; on
    # Windows with CR LF line ends, which text-mode reading shortens.
    case("rest-after-ok-for-cat", [], by_platform(("file", TWO_REPORTS_IN), ("file", crlf(TWO_REPORTS_IN))),
         report(TINY) + AFTER_FIRST_OK, 0, then=["cat"]),
    case("two-reports-two-runs", [], ("file", TWO_REPORTS_IN), report(TINY) + report(SECOND), 0,
         then=[QD]),
    case("rest-after-ok-past-block", ["+x"],
         by_platform(("file", LONG_TWO_REPORTS_IN), ("file", crlf(LONG_TWO_REPORTS_IN))),
         report(TINY, "x ") + report(SECOND), 0, then=[QD]),
    # A live capture: the pipe stays open after OK, and qd ends all the same.
    case("open-pipe-ends-at-ok", [], ("open-pipe", TINY_IN), report(TINY), 0),

    # Ctrl-Z ends text-mode input on Windows and DOS; elsewhere it is an
    # ordinary byte.
    case("ctrl-z-ends-file", ["z.log"], ("pipe", b""), report(TINY), 0,
         files={"z.log": CTRL_Z_IN}, only=("windows", "dos")),
    case("ctrl-z-ends-stdin", [], ("file", CTRL_Z_IN), report(TINY), 0, only=("windows", "dos")),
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

def runs_on(c, platform):
    only = c["only"]
    return only is None or platform == only or (isinstance(only, tuple) and platform in only)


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
        if isinstance(item, ProductVersion):
            return (FACTS["QD_PRODUCT_NAME"] + " " + FACTS["QD_VERSION_TEXT"]).encode("latin-1")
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


def heap_allocations(cmd, cwd, stdin_data):
    """The number of heap allocations valgrind counts in one run of cmd."""
    log = os.path.join(cwd, "valgrind.log")
    subprocess.run(["valgrind", "--log-file=" + log] + cmd, cwd=cwd, input=stdin_data,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=HANG_GUARD_SECONDS)
    with open(log, encoding="latin-1") as f:
        found = re.search(r"total heap usage: ([0-9,]+) allocs", f.read())
    return int(found.group(1).replace(",", "")) if found else None


def run_case(c, qd_cmd, tag, eol, check_stderr, holder_cmd, platform):
    """Runs one case; returns a list of failure texts (empty when it passed)."""
    def for_platform(value):
        return value[platform] if isinstance(value, dict) else value

    c = dict(c, stdin=for_platform(c["stdin"]), errors=for_platform(c["errors"]))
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
        elif kind == "open-pipe":
            # Written at once, closed only after qd has ended.
            read_end, write_end = os.pipe()
            os.write(write_end, c["stdin"][1])
            popen["stdin"] = read_end
            to_close += [read_end, write_end]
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
        out_pty = None
        if c["stdout"] == "pty":
            out_pty = pty.openpty()
            to_close += list(out_pty)
            popen["stdout"] = out_pty[1]
        if c["env"]:
            popen["env"] = dict(os.environ, **c["env"])
        if c["stdout"] == "full":
            popen["stdout"] = open("/dev/full", "wb")
            to_close.append(popen["stdout"])

        if c["stack_kib"]:
            limit = c["stack_kib"] * 1024
            popen["preexec_fn"] = lambda: resource.setrlimit(resource.RLIMIT_STACK, (limit, limit))

        def actual(a):
            if a is TTY:
                return tty_path
            return os.path.join(cwd, a.name) if isinstance(a, InCase) else a

        args = [actual(a) for a in c["args"]]
        cmd = qd_cmd + args
        if c["then"]:
            second = [shlex.join(qd_cmd) if a is QD else shlex.quote(a) for a in c["then"]]
            cmd = ["sh", "-c", shlex.join(cmd) + "; " + " ".join(second)]
        holder = None
        if c["hold"]:
            holder = start_holder(holder_cmd, c["hold"][0], c["hold"][1], cwd)
            if not holder:
                return ["the holder program could not open %s" % c["hold"][1]]
        try:
            proc = subprocess.Popen(cmd, **popen)
            try:
                out, err = proc.communicate(feed, timeout=HANG_GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.communicate()
                return ["no exit within %d s (waiting for input?)" % HANG_GUARD_SECONDS]
            if out_pty:
                os.close(out_pty[1])
                to_close.remove(out_pty[1])
                out = b""
                while select.select([out_pty[0]], [], [], 0)[0]:
                    try:
                        piece = os.read(out_pty[0], 65536)
                    except OSError:   # EIO: every writer has gone
                        break
                    if not piece:
                        break
                    out += piece
                out = out.replace(b"\r\n", b"\n")
            consumed = os.lseek(popen["stdin"].fileno(), 0, os.SEEK_CUR) if kind == "file" else None
            allocations = None
            if c["heap_baseline"] is not None:
                allocations = (heap_allocations(qd_cmd + args, cwd, feed),
                               heap_allocations(qd_cmd + c["heap_baseline"], cwd, feed))
        finally:
            if holder:
                stop_holder(holder)
            for x in to_close:
                if isinstance(x, int):
                    os.close(x)
                else:
                    x.close()

    failures = []
    status, expect = for_platform(c["status"]), for_platform(c["expect"])
    if proc.returncode != status:
        failures.append("exit status: expected %d, got %d" % (status, proc.returncode))
    if expect is not None:
        want = expected_bytes(expect, eol)
        got = normalise_banner(out or b"", expect, eol, tag)
        if got != want:
            failures.append("standard output differs:\n" + show_diff(want, got, eol))
    if c["lines_with"]:
        lines = (out or b"").decode("latin-1").split(eol.decode())
        at = 0
        for text in c["lines_with"]:
            at = next((i for i in range(at, len(lines)) if lines[i].startswith(text)), None)
            if at is None:
                failures.append("no line begins with %r (in this order)" % text)
                break
        if c["name"].startswith("help") and any(len(line) > 80 for line in lines):
            failures.append("a line is longer than 80 characters")
    if c["max_read"] is not None and consumed > c["max_read"]:
        failures.append("read %d bytes of standard input, more than %d" % (consumed, c["max_read"]))
    if allocations is not None:
        if None in allocations:
            failures.append("valgrind gave no heap summary")
        elif allocations[0] != allocations[1]:
            failures.append("heap allocations: %d, against %d with %s"
                            % (allocations[0], allocations[1], " ".join(c["heap_baseline"])))
    errors = [line.replace("<tty>", tty_path or "<tty>") for line in c["errors"] or []]
    want_err = "".join(line + "\n" for line in errors).encode("latin-1")
    if check_stderr and err != want_err:
        failures.append("standard error differs:\n" + show_diff(want_err, err, b"\n"))
    elif not check_stderr:
        got_err = set(err.replace(b"\r\n", b"\n").split(b"\n"))
        failures += ["not on standard error: %s" % line for line in errors
                     if line.encode("latin-1") not in got_err]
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
    ap.add_argument("--sanitized", action="store_true",
                    help="qd was built with sanitizers: skip the heap and stack rows")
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
        if (not runs_on(c, platform)
                or opts.sanitized and (c["heap_baseline"] is not None or c["stack_kib"])):
            skipped += 1
            continue
        failures = run_case(c, qd_cmd, opts.tag, eol, check_stderr, holder_cmd, platform)
        if failures:
            failed += 1
            shown_args = " ".join(shlex.quote("<tty>" if a is TTY else "<dir>/" + a.name
                                              if isinstance(a, InCase) else a[:60]) for a in c["args"])
            stdin = c["stdin"][platform] if isinstance(c["stdin"], dict) else c["stdin"]
            print("FAIL %s: qd %s  (stdin: %s)" % (c["name"], shown_args, stdin[0]))
            for f in failures:
                print("  " + f)
        else:
            passed += 1
    print("console cases (%s, %s): %d passed, %d failed, %d skipped"
          % (opts.tag, platform, passed, failed, skipped))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
