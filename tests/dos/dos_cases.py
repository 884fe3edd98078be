#!/usr/bin/env python3
"""The console program's case table run against qdd2.exe inside DOSBox.

Every row of tests/console/console_cases.py that applies to DOS, plus the
rows below that only DOS has, runs from one batch file in one DOSBox start:
each case in a folder of its own with its files (8.3 names), standard input
redirected from a file (DOS has no pipes), standard output to a file, the
exit status written out by the batch file. Output lines end in CR LF.

    dos_cases.py --exe build/dos/bin/qdd2.exe --facts build/dos/generated/product_facts.h --work DIR
    dos_cases.py --exe build/dos/bin/qdd2stk.exe --facts ... --work DIR --stack-limit 1024

Rows that differ by platform take the Windows form on DOS: both keep '/' as
an option character. Rows that need what DOS lacks (a second program on the
same standard input, pipes, valgrind, stack limits) are left out, and so are
the rows of the -all mode, which the DOS build does not have: its buffers
alone are larger than the program's 64 KB segment.

With --stack-limit the program is the build that paints its stack; every
case's high-water mark is read back, the deepest case is named, and the run
fails when any case reaches the limit.
"""

import argparse
import re
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "console"))
import console_cases as cc  # noqa: E402
from dosbox import DosDrive, DosboxError  # noqa: E402

EOL = b"\r\n"
TAG = "DOS"
DEADLINE_SECONDS = 120   # the whole batch (about 2 s); a hang is stopped, not waited out
STACK_SIZE = 2048


def dos_name(name):
    """An 8.3 name for a file of the table: stem and extension cut to fit."""
    stem, dot, ext = name.rpartition(".")
    if not dot:
        stem, ext = name, ""
    if len(stem) <= 8 and len(ext) <= 3:
        return name
    return stem[:8] + ("." + ext[:3] if ext else "")


def quoted(arg):
    """An argument as the batch line carries it; quotes keep blanks and < > |."""
    if arg == b"" or any(ch in arg for ch in b" \t<>|"):
        return b'"' + arg + b'"'
    return arg


def latin1(text):
    return text.encode("latin-1")


# --- rows that only DOS has --------------------------------------------------
#
# DOS hands a program at most 127 characters of command line; DOSBox cuts a
# longer line to what fits. What arrives must be used as it arrived.

LONG_PREFIX = re.compile(rb"(x{100,126}) ")
LONG_NAME = re.compile(rb"cannot open file (y{100,127}): No such file or directory\r\n")


def check_long_prefix(out):
    m = LONG_PREFIX.match(out)
    if not m:
        return ["no prefix of 100 to 126 x's in front of the first line"]
    return compare(out, cc.report(cc.TINY, m.group(1).decode() + " "))


def check_long_name(out):
    return [] if LONG_NAME.fullmatch(out) else ["not one cannot-open line with the cut name"]


def full_floppy(path):
    """A 160 KB FAT12 floppy image on which every cluster is marked bad, so
    that nothing can be written to it: a full drive."""
    sector = 512
    image = bytearray(320 * sector)
    boot = bytearray(sector)
    boot[0:3] = b"\xeb\x3c\x90"
    boot[3:11] = b"QDTEST  "
    bpb = (sector.to_bytes(2, "little") + b"\x01" + (1).to_bytes(2, "little") + b"\x02"
           + (64).to_bytes(2, "little") + (320).to_bytes(2, "little") + b"\xfe"
           + (1).to_bytes(2, "little") + (8).to_bytes(2, "little") + (1).to_bytes(2, "little")
           + (0).to_bytes(4, "little"))
    boot[11:11 + len(bpb)] = bpb
    boot[510:512] = b"\x55\xaa"
    image[0:sector] = boot
    clusters = 320 - 1 - 2 - 4          # data sectors, one cluster each
    entries = [0xFFE, 0xFFF] + [0xFF7] * clusters
    if len(entries) % 2:
        entries.append(0)
    fat = bytearray()
    for a, b in zip(entries[0::2], entries[1::2]):
        fat += bytes((a & 0xFF, (a >> 8) | ((b & 0x0F) << 4), b >> 4))
    for copy in (1, 2):
        image[copy * sector:copy * sector + len(fat)] = fat
    Path(path).write_bytes(image)


def uses_all_mode(c):
    return any(isinstance(a, str) and a[1:].lower() == "all" and a[:1] in "-/" for a in c["args"])


def dos_rows():
    v34 = cc.V34_LOG
    return [
        # Without the -all mode its word is a file name like any other.
        row("all-is-a-file-name", [b"-all"], ("pipe", cc.TINY_IN), status=1,
            expect=cc.cannot_open("-all", cc.ENOENT)),
        row("all-and-a-file-are-two-names", [b"-all", latin1(dos_name(v34))], ("pipe", cc.TINY_IN),
            status=1, expect=cc.usage(), files={dos_name(v34): cc.example(cc.V34)}),
        row("overlong-command-tail-prefix", [b"+" + b"x" * 150], ("pipe", cc.TINY_IN),
            status=0, check=check_long_prefix),
        row("overlong-command-tail-file-name", [b"y" * 150], ("pipe", cc.TINY_IN),
            status=1, check=check_long_name),
        # Output redirected to a drive with no free cluster.
        row("output-full", [latin1(dos_name(v34))], ("pipe", b""), status=1,
            files={dos_name(v34): cc.example(cc.V34)}, out=b"A:\\FULL.OUT"),
    ]


def row(name, args, stdin, status, expect=None, check=None, files=None, out=None):
    return dict(name=name, args=args, stdin=stdin, status=status, expect=expect, check=check,
                files=files or {}, out=out)


def for_dos(value):
    return value["windows"] if isinstance(value, dict) else value


def table_rows():
    """The shared table's rows for DOS, with 8.3 names and byte arguments."""
    rows = []
    for n, c in enumerate(cc.CASES, 1):
        stdin = for_dos(c["stdin"])
        if (not cc.runs_on(c, "dos") or c["hold"] or c["stdout"] != "pipe" or c["then"]
                or c["heap_baseline"] is not None or c["stack_kib"] or c["max_read"]
                or stdin[0] not in ("pipe", "file", "null", "pty") or uses_all_mode(c)):
            continue
        names = {name: dos_name(name) for name in c["files"]}

        def arg(a, names=names, n=len(rows) + 1):
            if a is cc.TTY:
                return b"CON"
            if isinstance(a, cc.InCase):
                return latin1("C:\\%s\\%s" % (case_folder(n), names[a.name]))
            return latin1(names.get(a, a))
        files = {names[name]: data for name, data in c["files"].items()}
        rows.append(row(c["name"], [arg(a) for a in c["args"]], stdin, for_dos(c["status"]),
                        expect=for_dos(c["expect"]), files=files))
    return rows


def case_folder(n):
    return "C%03d" % n


def compare(out, expect):
    want = cc.expected_bytes(expect, EOL)
    got = cc.normalise_banner(out, expect, EOL, TAG)
    return [] if got == want else ["standard output differs:\n" + cc.show_diff(want, got, EOL)]


# --- running -------------------------------------------------------------------

def build_batch(drive, rows, exe_name):
    lines = []
    for n, r in enumerate(rows, 1):
        folder = drive.root / case_folder(n)
        folder.mkdir()
        for name, data in r["files"].items():
            if data is None:
                (folder / name).mkdir()
            else:
                (folder / name).write_bytes(data)
        kind = r["stdin"][0]
        if kind in ("pipe", "file"):
            (folder / "STDIN.IN").write_bytes(r["stdin"][1])
            stdin = b"STDIN.IN"
        elif kind == "null":
            stdin = b"NUL"
        elif kind == "pty":
            stdin = b"CON"
        else:
            raise ValueError("no DOS form for standard input %r" % kind)
        out = r["out"] or b"C:\\OUT\\%03d.OUT" % n
        command = b" ".join([b"C:\\" + exe_name] + [quoted(a) for a in r["args"]])
        lines += [b"CD \\" + latin1(case_folder(n)),
                  command + b" <" + stdin + b" >" + out,
                  b"IF ERRORLEVEL 1 ECHO %03d 1>> C:\\OUT\\STATUS.TXT" % n,
                  b"IF ERRORLEVEL 2 ECHO %03d 2>> C:\\OUT\\STATUS.TXT" % n,
                  b"ECHO %03d ran>> C:\\OUT\\RAN.TXT" % n]
    lines.append(b"CD \\")
    return EOL.join(lines) + EOL


def read_statuses(drive):
    statuses, ran = {}, set()
    status_file = drive.root / "OUT" / "STATUS.TXT"
    if status_file.exists():
        for entry in re.findall(r"(\d{3}) (\d)", status_file.read_text("latin-1")):
            n, level = int(entry[0]), int(entry[1])
            statuses[n] = max(statuses.get(n, 0), level)
    ran_file = drive.root / "OUT" / "RAN.TXT"
    if ran_file.exists():
        ran = {int(x) for x in re.findall(r"(\d{3}) ran", ran_file.read_text("latin-1"))}
    return statuses, ran


def main():
    ap = argparse.ArgumentParser(description="The console cases against qdd2.exe in DOSBox.")
    ap.add_argument("--exe", required=True, help="the DOS program")
    ap.add_argument("--work", required=True, help="folder for the DOS drive (emptied first)")
    ap.add_argument("--facts", required=True, help="the build's generated product_facts.h")
    ap.add_argument("--stack-limit", type=int,
                    help="the program paints its stack: fail when a case uses this many bytes")
    ap.add_argument("-k", metavar="TEXT", help="run only cases whose name contains TEXT")
    opts = ap.parse_args()
    cc.FACTS.update(cc.read_product_facts(opts.facts))

    rows = table_rows() + dos_rows()
    if opts.k:
        rows = [r for r in rows if opts.k in r["name"]]
    exe = Path(opts.exe).read_bytes()
    exe_name = b"QDD2.EXE"

    with DosDrive(opts.work) as drive:
        (drive.root / "QDD2.EXE").write_bytes(exe)
        (drive.root / "OUT").mkdir()
        if any(r["out"] and r["out"].startswith(b"A:") for r in rows):
            full_floppy(drive.workdir / "full.img")
            drive.mount_image("a", drive.workdir / "full.img")
        batch = build_batch(drive, rows, exe_name)
        try:
            seconds = drive.run(batch, DEADLINE_SECONDS)
        except DosboxError as e:
            print("FAIL: %s" % e)
            return 1
        statuses, ran = read_statuses(drive)

        failed = 0
        stack = []
        for n, r in enumerate(rows, 1):
            failures = []
            if n not in ran:
                failures.append("the batch file did not reach this case")
            status = statuses.get(n, 0)
            if status != r["status"]:
                failures.append("exit status: expected %d, got %d" % (r["status"], status))
            out_file = drive.root / "OUT" / ("%03d.OUT" % n)
            if not r["out"]:
                out = out_file.read_bytes() if out_file.exists() else b""
                if r["expect"] is not None:
                    failures += compare(out, r["expect"])
                if r["check"]:
                    failures += r["check"](out)
            if opts.stack_limit:
                log = drive.root / case_folder(n) / "STACK.LOG"
                used = re.findall(rb"\d+", log.read_bytes()) if log.exists() else []
                if len(used) != 1:
                    failures.append("no stack figure written")
                else:
                    stack.append((int(used[0]), r["name"]))
            if failures:
                failed += 1
                print("FAIL %s: qdd2 %s  (stdin: %s)" % (
                    r["name"], b" ".join(quoted(a) for a in r["args"]).decode("latin-1"),
                    r["stdin"][0]))
                for f in failures:
                    print("  " + f)

    print("DOS console cases: %d passed, %d failed, one DOSBox start of %.1f s"
          % (len(rows) - failed, failed, seconds))
    if opts.stack_limit and stack:
        stack.sort(reverse=True)
        deepest, name = stack[0]
        print("stack high-water mark: %d of %d bytes, deepest case %s; next %s"
              % (deepest, STACK_SIZE, name,
                 ", ".join("%s %d" % (n, u) for u, n in stack[1:4])))
        if deepest >= opts.stack_limit:
            print("FAIL: a case used %d bytes of stack, the limit is %d" % (deepest, opts.stack_limit))
            return 1
    return 1 if failed or not rows else 0


if __name__ == "__main__":
    sys.exit(main())
