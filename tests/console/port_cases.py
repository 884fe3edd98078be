#!/usr/bin/env python3
"""`qd --port=DEVICE`: the modem asked on a serial port, here a simulator on
a pseudo-terminal that answers the command the way modems do.

- Answers that must decode (status 0): echo on and off, CR LF and a lone CR,
  the answer in small pieces with pauses, noise (RING, NO CARRIER) before it,
  blank lines in it; in the default mode the output is that of `qd` on a
  file of the answer, in the other modes the report is named by the port.
- Answers that must fail with status 1 and their message: ERROR, silence, an
  answer without OK, OK without a report.
- The lock: a lock file of a living process (busy, its pid named, the file
  left alone), a stale one (taken over), a missing device, SIGINT while the
  modem is silent.
- After every run the lock file is gone and the port has the settings it
  had before.
- --port --follow: two answers, sent later by the modem, each out as it
  ends; SIGINT ends it with the summary and status 0.

With --emulator (Wine), qd.exe asks COM9, a link in the prefix's dosdevices
to the simulator's pseudo-terminal: the answers, the failures and a missing
port. Wine keeps no lock files, lets a second program open a port, and
brings back only what a Windows port's settings hold (its speed and frame).

    python3 tests/console/port_cases.py --qd build/native/bin/qd
    python3 tests/console/port_cases.py --qd build/windows/bin/qd.exe --emulator wine
"""

import json
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from live_cases import DEADLINE, Output, end_process, qd_command   # noqa: E402
from calls_csv_cases import check, failures  # noqa: E402
import calls_csv_cases  # noqa: E402


ANSWER = [b"DIAG <2A4D3263 0=10 1=7 2=0 3=0>", b"DIAG <2A4D3263 10=12 11=0E 20=C 21=C>",
          b"DIAG <2A4D3263 22=C80 23=C80 60=1 61=2>"]



WINDOWS_PORT = "COM9"
emulator = None   # set for qd.exe under Wine


class Modem:
    """Answers the command on the master side of a pseudo-terminal; under
    Wine it is COM9 of the prefix."""

    def __init__(self, echo=True, end=b"\r\n", piece=0, noise=b"", lines=ANSWER, close=b"OK", command=b"AT+QDIAG",
                 blank=False):
        self.echo, self.end, self.piece, self.noise = echo, end, piece, noise
        self.lines, self.close, self.command, self.blank = lines, close, command, blank
        self.master, slave = pty.openpty()
        self.name = os.ttyname(slave)
        if emulator:
            link = Path(os.environ["WINEPREFIX"]) / "dosdevices" / WINDOWS_PORT.lower()
            if link.is_symlink():
                link.unlink()
            link.symlink_to(self.name)
            self.name = WINDOWS_PORT
        self.slave = slave   # held open, so that the settings can be read before and after
        self.heard = b""
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _send(self, data):
        if not self.piece:
            os.write(self.master, data)
            return
        for i in range(0, len(data), self.piece):
            os.write(self.master, data[i:i + self.piece])
            time.sleep(0.03)

    def _serve(self):
        try:
            while b"\r" not in self.heard:
                self.heard += os.read(self.master, 256)
        except OSError:
            return
        if self.heard.split(b"\r")[0] != self.command:
            return
        text = self.noise
        if self.echo:
            text += self.command + b"\r"
        text += self.end
        for i, line in enumerate(self.lines):
            text += line + self.end + (self.end if self.blank and i == 0 else b"")
        if self.close:
            text += self.end + self.close + self.end
        try:
            self._send(text)
        except OSError:
            pass

    def settings(self):
        got = termios.tcgetattr(self.slave)
        if emulator:   # the speeds and the character size
            return got[4:6] + [got[2] & termios.CSIZE]
        return got

    def shut(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


def answer_file_output(qd, args, folder):
    """What qd writes for the answer as a log file, the reference of the default mode."""
    log = folder / "answer.log"
    log.write_bytes(b"".join(line + b"\n" for line in ANSWER) + b"OK\n")
    with open(log, "rb") as f:
        return subprocess.run(qd + args, stdin=f, capture_output=True, timeout=60).stdout


# Answers that decode: the simulator's settings and the modes to try.
GOOD = [
    ("echo on, CR LF", {}),
    ("echo off", {"echo": False}),
    ("a lone CR", {"end": b"\r"}),
    ("small pieces with pauses", {"piece": 7}),
    ("noise before the answer", {"noise": b"\r\nRING\r\n\r\nNO CARRIER\r\n"}),
    ("a blank line inside", {"blank": True}),
]
MODES = [[], ["-why"], ["-all"], ["-json"], ["-calls"]]

# Answers that fail: settings, extra arguments, the message expected.
BAD = [
    ("ERROR", {"lines": [], "close": b"ERROR"}, [], r"answered ERROR: it does not know the command AT\+QDIAG"),
    ("silence", {"lines": [], "close": None, "echo": False, "end": b""}, ["--timeout=1"],
     r"no answer from the modem on .* within 1 seconds"),
    ("an answer without OK", {"close": None}, ["--timeout=1"], r"ended without OK"),
    ("OK without a report", {"lines": []}, [], r"answered OK without a diagnostics report"),
    ("another command asked", {"command": b"AT&V9"}, ["--command=AT&V9"], None),
]


def run(qd, modem, args, lockdir, signal_after=None):
    env = dict(os.environ, QD_LOCK_DIR=str(lockdir))
    proc = subprocess.Popen(qd + ["--port=" + modem.name] + args, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if signal_after is not None:
        time.sleep(signal_after)
        proc.send_signal(signal.SIGINT)
    out, err = proc.communicate(timeout=DEADLINE + 10)
    return proc.returncode, out, err.decode("latin-1")


def check_after(what, modem, before, lockdir):
    check(modem.settings() == before, what + ": the port's settings back as they were")
    check(not any(lockdir.iterdir()), what + ": the lock file removed", list(lockdir.iterdir()))


def lines_of(out):
    return out.replace(b"\r\n", b"\n") if emulator else out


def check_good(qd, folder, lockdir):
    for name, settings in GOOD:
        for mode in MODES:
            modem = Modem(**settings)
            before = modem.settings()
            what = "qd --port %s: %s" % (" ".join(mode), name)
            status, out, err = run(qd, modem, mode, lockdir)
            out = lines_of(out) if mode not in ([], ["-why"]) else out
            check(status == 0 and err == "", what + ": status 0, nothing on standard error", "%d %s" % (status, err))
            if mode in ([], ["-why"]):
                want = answer_file_output(qd, mode, folder)
                check(out == want, what + ": the report of the answer", "got:\n%s\nwant:\n%s" % (out, want))
            elif mode == ["-all"]:
                check(re.search(rb"^Report 1 at line \d+ of %s\n" % re.escape(modem.name.encode()), out, re.M)
                      and b"1 report found" in out, what + ": the report named by its port", out)
            elif mode == ["-json"]:
                objects = [json.loads(line) for line in out.splitlines()] if status == 0 else []
                check(len(objects) == 1 and objects[0].get("ok") is True and objects[0].get("file") == modem.name
                      and len(objects[0]["items"]) > 5, what + ": one object, closed, named by its port", out)
            else:
                check(re.search(rb"^ +1 +\d+ NA +data answer ", out, re.M) and b"1 call: " in out,
                      what + ": one call and the summary", out)
            check_after(what, modem, before, lockdir)
            modem.shut()


def check_bad(qd, lockdir):
    for name, settings, args, message in BAD:
        modem = Modem(**settings)
        before = modem.settings()
        what = "qd --port: %s" % name
        status, out, err = run(qd, modem, args, lockdir)
        if message is None:
            check(status == 0 and b"Call Setup Result code" in out, what + ": decoded", err)
        else:
            check(status == 1 and out == b"" and re.search(message, err), what + ": status 1 and its message",
                  "%d %r %s" % (status, out, err))
        check_after(what, modem, before, lockdir)
        modem.shut()


def dead_pid():
    proc = subprocess.Popen(["true"])
    proc.wait()
    return proc.pid


def check_locks(qd, lockdir):
    # A lock of a living process: busy, the holder named, its file left.
    holder = subprocess.Popen(["sleep", "60"])
    try:
        modem = Modem()
        lock = lockdir / ("LCK.." + os.path.basename(modem.name))
        lock.write_text("%10d\n" % holder.pid)
        status, out, err = run(qd, modem, [], lockdir)
        check(status == 1 and "busy: process %d holds its lock file %s" % (holder.pid, lock) in err,
              "qd --port: a lock held by a living process", "%d %s" % (status, err))
        check(lock.read_text() == "%10d\n" % holder.pid and modem.heard == b"",
              "qd --port: the living holder's lock left alone, the port not touched")
        lock.unlink()
        modem.shut()
    finally:
        holder.kill()
        holder.wait()
    # A stale one: its process is gone.
    modem = Modem()
    before = modem.settings()
    lock = lockdir / ("LCK.." + os.path.basename(modem.name))
    lock.write_text("%10d\n" % dead_pid())
    status, out, err = run(qd, modem, [], lockdir)
    check(status == 0 and b"Call Setup Result code" in out, "qd --port: a stale lock taken over", err)
    check_after("qd --port: a stale lock", modem, before, lockdir)
    modem.shut()
    # A missing device.
    env = dict(os.environ, QD_LOCK_DIR=str(lockdir))
    got = subprocess.run(qd + ["--port=/dev/qd-no-such-port"], env=env, capture_output=True, timeout=60)
    check(got.returncode == 1 and b"cannot open port /dev/qd-no-such-port: No such file or directory" in got.stderr
          and got.stdout == b"", "qd --port: a missing device", got.stderr)
    # Permission denied, the port's group named: as root, qd runs as nobody
    # on a port of a group that nobody is not in.
    setpriv = shutil.which("setpriv")
    if os.geteuid() == 0 and setpriv:
        modem = Modem()
        os.chown(modem.name, 0, 5)   # group 5, "tty" on Debian; the message names whatever it is
        os.chmod(modem.name, 0o660)
        import grp
        group = grp.getgrgid(5).gr_name
        lockdir.chmod(0o1777)
        lockdir.parent.chmod(0o755)
        got = subprocess.run([setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] + qd +
                             ["--port=" + modem.name], env=env, capture_output=True, timeout=60)
        check(got.returncode == 1 and ("cannot open port %s: Permission denied; the user must be in the port's group %s"
                                       % (modem.name, group)).encode() in got.stderr,
              "qd --port: permission denied names the group", got.stderr)
        check(not any(lockdir.iterdir()), "qd --port: no lock left after permission denied")
        modem.shut()
    else:
        print("permission denied not tried: needs root to run qd as another user")
    # SIGINT while the modem is silent.
    modem = Modem(lines=[], close=None, echo=False, end=b"")
    before = modem.settings()
    status, out, err = run(qd, modem, ["--timeout=30"], lockdir, signal_after=0.5)
    check(status == 1 and "interrupted" in err, "qd --port: SIGINT while waiting", "%d %s" % (status, err))
    check_after("qd --port: SIGINT", modem, before, lockdir)
    modem.shut()


# Command lines refused before any port is touched: arguments, what standard
# error must hold.
REFUSED = [
    (["--port=/dev/null", "--speed=fast"], "Usage: "),
    (["--port=/dev/null", "--speed=12345"], "the speed 12345 bps is not one the system offers"),
    (["--port=/dev/null", "--flow=xonxoff"], "Usage: "),
    (["--port=/dev/null", "--timeout=0"], "Usage: "),
    (["--port=/dev/null", "--command="], "Usage: "),
    (["--speed=9600"], "--speed, --flow, --command and --timeout go with --port=DEVICE"),
    (["--follow"], "--follow: name the log files to follow"),
    (["--port=/dev/null", "a.log"], "--port reads the modem, not files: a.log"),
]


def check_refused(qd, lockdir):
    env = dict(os.environ, QD_LOCK_DIR=str(lockdir))
    for args, message in REFUSED:
        got = subprocess.run(qd + args, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        check(got.returncode == 1 and message.encode() in got.stderr and got.stdout == b"",
              "qd %s: refused" % " ".join(args), "%d %r %r" % (got.returncode, got.stdout, got.stderr))
        check(not any(lockdir.iterdir()), "qd %s: no lock left" % " ".join(args))


def check_windows(qd):
    """A port that is not there."""
    link = Path(os.environ["WINEPREFIX"]) / "dosdevices" / "com8"
    if link.is_symlink():
        link.unlink()
    for args, message in [(["--port=COM8"], rb"cannot open port COM8: ")]:
        got = subprocess.run(qd + args, capture_output=True, timeout=60)
        check(got.returncode == 1 and re.search(message, got.stderr) and got.stdout == b"",
              "qd.exe %s: status 1 and its message" % " ".join(args), got.stderr)


def check_follow(qd, lockdir, command):
    """--port --follow: answers written later by "another program"; with
    --command, the first answer is the modem's to qd's own command."""
    modem = Modem() if command else Modem(command=b"no command is sent")
    master, name = modem.master, modem.name
    before = modem.settings()
    env = dict(os.environ, QD_LOCK_DIR=str(lockdir))
    args = ["--port=" + name, "--follow", "-calls"] + (["--command=AT+QDIAG"] if command else [])
    proc = subprocess.Popen(qd + args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = Output(proc.stdout)
    what = "qd " + " ".join(args)
    try:
        check(out.wait_for(lambda d: d.startswith(b"   #   Line")), what + ": the header at once", out.data)
        for n in (1, 2):
            if n > 1 or not command:
                os.write(master, b"\r\n".join(ANSWER) + b"\r\n\r\nOK\r\n")
            check(out.wait_for(lambda d: re.search(rb"^ +%d +\d+ " % n, d, re.M)), "%s: answer %d out" % (what, n),
                  out.data)
        os.write(master, ANSWER[0] + b"\r\n")   # cut by the signal
        time.sleep(0.3)
        proc.send_signal(signal.SIGINT)
        status = proc.wait(DEADLINE)
        out.thread.join(DEADLINE)
        check(status == 0 and re.search(rb"^ +3 .*no OK\n3 calls: .*1 without OK", lines_of(out.data), re.M),
              what + ": the cut answer and the summary after SIGINT", "%s %s" % (status, out.data))
        check(modem.settings() == before and not any(lockdir.iterdir()), what + ": settings back, lock removed")
        check((modem.heard == b"AT+QDIAG\r") == command, what + ": the command sent only when given", modem.heard)
    finally:
        end_process(proc)
        modem.shut()


def main():
    global emulator
    args, qd = qd_command()
    emulator = args.emulator
    folder = Path(tempfile.mkdtemp(prefix="qd-port-"))
    lockdir = folder / "lock"
    lockdir.mkdir()
    try:
        check_good(qd, folder, lockdir)
        check_bad(qd, lockdir)
        if emulator:
            check_windows(qd)
        else:
            check_locks(qd, lockdir)
            check_refused(qd, lockdir)
        for command in (False, True):
            check_follow(qd, lockdir, command)
    finally:
        shutil.rmtree(folder)
    return calls_csv_cases.tally("port cases")


if __name__ == "__main__":
    sys.exit(main())
