#!/usr/bin/env python3
"""qdd2.exe under DOSBox against qd on generated logs.

Makes COUNT logs from a start value (the same value gives the same logs),
decodes each with the host's qd and, all from one batch file in one DOSBox
start, with qdd2.exe, and compares output and exit status. The outputs must
be equal apart from banner line 1 (the build tag and compile time) and the
line ends (CR LF from qdd2.exe). Half of the logs are named on the command
line, half arrive on redirected standard input; some runs carry a prefix.

    differential.py --qd build/native/bin/qd --exe build/dos/bin/qdd2.exe --work DIR
"""

import argparse
import random
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from dosbox import DosDrive, DosboxError  # noqa: E402

DEADLINE_SECONDS = 120   # the whole batch takes about 4 s
KEYS = (list(range(0x00, 0x06)) + list(range(0x10, 0x1A)) + list(range(0x20, 0x28))
        + list(range(0x30, 0x38)) + list(range(0x40, 0x46)) + list(range(0x50, 0x62)) + [0x99])
WORDS = b"ATZ OK CONNECT 33600/ARQ NO CARRIER RING ATI3 AT+MS? DIAG diag <2A4D3263 > = : \"".split()
# Forms that Linux and DOS read alike ('/' begins a file name on Linux).
PREFIXES = [None, b"+AT", b"+", b"-prefix QD", b"-NOPREFIX", b"+\xe9x"]


def hex_text(rng, value):
    forms = ["%x", "%X", "0x%x", "%08x"]
    text = (rng.choice(forms) % value).encode()
    return b"-" + text if rng.random() < 0.05 else text


def value(rng):
    r = rng.random()
    if r < 0.6:
        return hex_text(rng, rng.choice([0, 1, 2, 3, 7, 0xC, 0x10, 0x3C, 0xFF, 0x1234, 0xFFFF]))
    if r < 0.75:
        return hex_text(rng, rng.getrandbits(rng.choice([4, 8, 16, 32])))
    if r < 0.8:
        return b"1" * rng.randint(9, 20)                       # beyond 32 bits
    if r < 0.9:
        words = [bytes(rng.choice(b"C1054513 :=ab")) for _ in range(rng.randint(0, 12))]
        return b'"' + b"".join(words) + (b'"' if rng.random() < 0.8 else b"")
    return bytes(rng.choice(b"ZzG\xe9\xff?") for _ in range(rng.randint(0, 4)))


def pair(rng):
    key = rng.choice(KEYS) if rng.random() < 0.85 else rng.getrandbits(rng.choice([4, 8, 12]))
    sep = rng.choice([b"=", b"=", b"=", b" = ", b" =", b"= ", b"", b"=="])
    return hex_text(rng, key) + sep + value(rng)


def stamp(rng):
    if rng.random() < 0.7:
        return b"20.11.2002 22:%02d:%02d.%02d - Recv: " % (rng.randint(0, 59), rng.randint(0, 59),
                                                          rng.randint(0, 99))
    return rng.choice([b"20/11/2002 22:29:14,00 - Recv: ", b"20.11.2002 22.29.14.00 - Recv: ",
                       b"20.11.2002 22:29:14.00 - Send: ", b"1.11.2002 22:29:14.00 - Recv: "])


def noise(rng):
    r = rng.random()
    if r < 0.6:
        return b" ".join(rng.choice(WORDS) for _ in range(rng.randint(0, 10)))
    if r < 0.8:
        # 8-bit bytes, tabs, the odd NUL; never Ctrl-Z, which ends DOS input
        return bytes(rng.choice([9, 0x20, 0x41, 0x7F, 0x80, 0xB3, 0xE9, 0xFF, 0])
                     for _ in range(rng.randint(1, 40)))
    return b"x" * rng.randint(400, 1200)                      # across the 511-character reads


def marker_line(rng):
    marker = b"DIAG <2A4D3263 " if rng.random() < 0.85 else b"DIAG<2A4D3263 "
    seps = [b" ", b" ", b":", b"  ", b"\t"]
    body = b"".join(pair(rng) + rng.choice(seps) for _ in range(rng.randint(0, 14)))
    line = b" " * rng.choice([0, 0, 0, 2]) + marker + body + rng.choice([b">", b">", b"", b"> trailing"])
    if rng.random() < 0.05:
        line = b"D" * rng.randint(300, 500) + line         # a marker that a read cuts
    return line


def make_log(rng):
    lines = []
    stamped = rng.random() < 0.4
    for _ in range(rng.randint(0, 8)):
        lines.append(noise(rng))
    for _ in range(rng.randint(0, 6)):
        lines.append(marker_line(rng))
        if rng.random() < 0.2:
            lines.append(noise(rng))
    if rng.random() < 0.8:
        lines.append(rng.choice([b"OK", b"OK", b"OKAY", b"  OK"]))
    for _ in range(rng.randint(0, 3)):
        lines.append(rng.choice([marker_line(rng), noise(rng)]))
    if stamped:
        lines = [stamp(rng) + line for line in lines]
    eol = b"\r\n" if rng.random() < 0.5 else b"\n"
    text = eol.join(lines) + (eol if rng.random() < 0.9 else b"")
    return text


def comparable(out, crlf):
    lines = out.split(b"\r\n" if crlf else b"\n")
    return lines[1:] if lines and b"Qalimo Diagnostics/" in lines[0] else lines


def main():
    ap = argparse.ArgumentParser(description="qdd2.exe against qd on generated logs.")
    ap.add_argument("--qd", required=True)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--count", type=int, default=400)
    ap.add_argument("--start", type=int, default=14, help="start value of the generator")
    opts = ap.parse_args()
    if not Path(opts.qd).exists():
        print("FAIL: no qd at %s (build the native preset first)" % opts.qd)
        return 1

    rng = random.Random(opts.start)
    runs = []
    for n in range(1, opts.count + 1):
        prefix = rng.choice(PREFIXES)
        runs.append((n, make_log(rng), prefix.split(b" ") if prefix else [], rng.random() < 0.5))

    with DosDrive(opts.work) as drive:
        (drive.root / "QDD2.EXE").write_bytes(Path(opts.exe).read_bytes())
        (drive.root / "LOGS").mkdir()
        (drive.root / "OUT").mkdir()
        batch = []
        for n, log, args, named in runs:
            name = b"%04d.LOG" % n
            (drive.root / "LOGS" / name.decode()).write_bytes(log)
            source = [b"LOGS\\" + name] if named else []
            redirect = b"" if named else b" <LOGS\\" + name
            batch += [b" ".join([b"QDD2.EXE"] + args + source) + redirect + b" >OUT\\%04d.OUT" % n,
                      b"IF ERRORLEVEL 1 ECHO %04d>> OUT\\STATUS.TXT" % n]
        try:
            seconds = drive.run(b"\r\n".join(batch) + b"\r\n", DEADLINE_SECONDS)
        except DosboxError as e:
            print("FAIL: %s" % e)
            return 1
        status_file = drive.root / "OUT" / "STATUS.TXT"
        failing = set(status_file.read_text().split()) if status_file.exists() else set()

        differ = 0
        lines = 0
        for n, log, args, named in runs:
            log_path = drive.root / "LOGS" / ("%04d.LOG" % n)
            host = subprocess.run([opts.qd] + args + ([str(log_path)] if named else []),
                                  input=None if named else log, capture_output=True, timeout=60)
            dos_out = (drive.root / "OUT" / ("%04d.OUT" % n)).read_bytes()
            dos_status = 1 if ("%04d" % n) in failing else 0
            lines += len(comparable(host.stdout, False))
            if comparable(host.stdout, False) != comparable(dos_out, True) or host.returncode != dos_status:
                differ += 1
                if differ <= 5:
                    print("DIFFER log %04d (%s, args %r): qd status %d, qdd2 status %d"
                          % (n, "named" if named else "stdin", args, host.returncode, dos_status))
                    print("  qd:   %r" % comparable(host.stdout, False)[:12])
                    print("  qdd2: %r" % comparable(dos_out, True)[:12])
    print("differential: %d logs (%d output lines from qd), %d equal, %d differ; DOSBox start %.1f s"
          % (len(runs), lines, len(runs) - differ, differ, seconds))
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
