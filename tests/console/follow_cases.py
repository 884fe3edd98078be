#!/usr/bin/env python3
"""`qd --follow`: logs read as they grow, like `tail -F`.

Each case writes a log in steps while qd follows it, waits after each step
for the call lines that step completes (a call line is `#`, the input line,
...), and ends qd by SIGINT or SIGTERM, after which it must write the answer
it was reading as cut, the summary, and end with status 0. Growth,
truncation, rotation (with the rest of an answer written to the old file
after the rename), a log created late, two logs at once; each case through
inotify and through the look every second (QD_FOLLOW_POLL=1). Then the CPU
time that qd takes over idle seconds, which must be small: no busy waiting.

    python3 tests/console/follow_cases.py --qd build/native/bin/qd
    python3 tests/console/follow_cases.py --qd build/windows/bin/qd.exe --emulator wine

qd.exe under Wine looks every second, and is ended by SIGINT, which Wine
hands to it as Ctrl-C.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from live_cases import DEADLINE, Output, answer, end_process, qd_command   # noqa: E402
from calls_csv_cases import check, failures  # noqa: E402
import calls_csv_cases  # noqa: E402




def append(path, text):
    with open(path, "ab") as f:
        f.write(text.encode())


def call(number, line, cut=False):
    """A call line of the table: its number, its input line, "no OK" for a cut answer."""
    return r"^ +%d +%d .*%s" % (number, line, "no OK" if cut else r"[^K]$")


# A case: the logs to follow (created before qd starts, or not), then steps:
# a function of the folder that changes the logs, and the call lines due
# after it (patterns). The last step's calls are due after the signal.
CASES = [
    ("growth", ["a.log"], [
        (lambda d: append(d / "a.log", answer("0")), [call(1, 1)]),
        (lambda d: append(d / "a.log", "later\r\n" + answer("0")), [call(2, 5)]),
    ]),
    ("truncation", ["a.log"], [
        (lambda d: append(d / "a.log", "x\r\n" * 20 + answer("0")), [call(1, 21)]),
        # Read again from its start: a new generation, its lines from 1.
        (lambda d: (d / "a.log").write_bytes(answer("0").encode()), [call(1, 1)]),
    ]),
    ("rotation", ["a.log"], [
        (lambda d: append(d / "a.log", "x\r\n" + answer("0")), [call(1, 2)]),
        (lambda d: append(d / "a.log", "x\r\n" + answer("0", closed=False)), []),
        # Renamed away, the rest of the answer still written there, then a
        # new log under the name.
        (lambda d: ((d / "a.log").rename(d / "a.log.1"), append(d / "a.log.1", "OK\r\n"),
                    (d / "a.log").write_bytes(("y\r\ny\r\n" + answer("0")).encode())),
         [call(2, 6), call(1, 3)]),
    ]),
    ("late file", [], [
        (lambda d: None, []),
        (lambda d: append(d / "a.log", answer("0")), [call(1, 1)]),
    ]),
    ("cut answer at the signal", ["a.log"], [
        (lambda d: append(d / "a.log", answer("0") + "x\r\n" + answer("0", closed=False)), [call(1, 1)]),
        (None, [call(2, 5, cut=True), r"^2 calls: .*1 without OK"]),
    ]),
    # Several logs: each call line begins with its log's name.
    ("two logs", ["a.log", "b.log"], [
        (lambda d: append(d / "a.log", answer("0")), [r"^a\.log +1 +1 "]),
        (lambda d: append(d / "b.log", "x\r\n" + answer("0")), [r"^b\.log +1 +2 "]),
        (lambda d: append(d / "a.log", answer("0")), [r"^a\.log +2 +4 "]),
    ]),
]


emulator = None   # set for qd.exe under Wine


def out_has(out, pattern):
    return re.search(pattern.encode(), out.replace(b"\r\n", b"\n"), re.M) is not None


def run_case(qd, name, made, steps, env, stop):
    what = "qd --follow -calls: %s (%s, %s)" % (name, "polled" if "QD_FOLLOW_POLL" in env or emulator else "inotify",
                                                 signal.Signals(stop).name)
    folder = Path(tempfile.mkdtemp(prefix="qd-follow-"))
    try:
        for log in made:
            (folder / log).write_bytes(b"")
        logs = made or ["a.log"]
        proc = subprocess.Popen(qd + ["--follow", "-calls"] + logs, cwd=folder, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = Output(proc.stdout)
        check(out.wait_for(lambda d: d.startswith(b"   #   Line" if len(logs) == 1 else b"File ")),
              what + ": the header at once", out.data)
        time.sleep(0.2)   # qd is waiting now, or soon: the steps must not depend on which
        signalled = False
        for change, due in steps:
            if change is None:
                proc.send_signal(stop)
                signalled = True
            else:
                change(folder)
            for pattern in due:
                check(out.wait_for(lambda d: out_has(d, pattern)), "%s: %r out" % (what, pattern), out.data)
        if not signalled:
            proc.send_signal(stop)
        status = proc.wait(DEADLINE)
        out.thread.join(DEADLINE)
        check(status == 0, what + ": status 0 after the signal", "%s %s" % (status, proc.stderr.read()))
        check(out_has(out.data, r"^\d+ calls?: "), what + ": the summary at the end", out.data)
    finally:
        end_process(proc)
        shutil.rmtree(folder)


def check_not_regular(qd, env):
    """A name that leads to a FIFO is said once and waited on, without holding up the run."""
    folder = Path(tempfile.mkdtemp(prefix="qd-follow-"))
    try:
        os.mkfifo(folder / "pipe")
        (folder / "a.log").write_bytes(answer("0").encode())
        proc = subprocess.Popen(qd + ["--follow", "-calls", "pipe", "a.log"], cwd=folder, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = Output(proc.stdout)
        check(out.wait_for(lambda d: out_has(d, r"^a\.log +1 +1 ")), "qd --follow: a log beside a FIFO is followed",
              out.data)
        proc.send_signal(signal.SIGINT)
        status = proc.wait(DEADLINE)
        err = proc.stderr.read().replace(b"\r\n", b"\n")
        check(status == 0 and err == b"cannot follow file pipe: it is not a regular file (waiting for it)\n",
              "qd --follow: a FIFO said once, the run ended by SIGINT", "%s %r" % (status, err))
        proc.stdout.close()
        proc.stderr.close()
    finally:
        shutil.rmtree(folder)


def cpu_seconds(pid):
    fields = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(qd, env, seconds=3.0):
    """The share of one CPU that qd takes while the logs it follows do not change."""
    folder = Path(tempfile.mkdtemp(prefix="qd-idle-"))
    try:
        for log in ("a.log", "b.log"):
            (folder / log).write_bytes(answer("0").encode())
        proc = subprocess.Popen(qd + ["--follow", "-calls", "a.log", "b.log", "c.log"], cwd=folder, env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = Output(proc.stdout)
        out.wait_for(lambda d: d.count(b"\n") >= 5)
        time.sleep(0.5)
        start = cpu_seconds(proc.pid)
        time.sleep(seconds)
        used = cpu_seconds(proc.pid) - start
        proc.send_signal(signal.SIGINT)
        proc.wait(DEADLINE)
        proc.stdout.close()
        proc.stderr.close()
        return used / seconds
    finally:
        shutil.rmtree(folder)


def main():
    global emulator
    args, qd = qd_command()
    emulator = args.emulator
    base = dict(os.environ)
    base.pop("QD_FOLLOW_POLL", None)
    ways = [base] if emulator else [base, dict(base, QD_FOLLOW_POLL="1")]
    names = ("polled",) if emulator else ("inotify", "polled")
    for env in ways:
        for i, (name, made, steps) in enumerate(CASES):
            run_case(qd, name, made, steps, env, signal.SIGTERM if i % 2 and not emulator else signal.SIGINT)
    if not emulator:   # Wine's FIFOs are no Windows pipes
        check_not_regular(qd, ways[0])
    for env, way in zip(ways, names):
        share = idle_cpu(qd, env)
        print("idle CPU while following three logs (%s): %.3f %%" % (way, share * 100))
        # A generous bound: busy waiting takes a whole CPU.
        check(share < 0.05, "qd --follow idle (%s): %.3f %% of a CPU" % (way, share * 100))
    return calls_csv_cases.tally("follow cases")


if __name__ == "__main__":
    sys.exit(main())
