"""Terminal logs for the benchmark: time-stamped modem sessions.

A handful of blocks of about 1 MiB each are built once, with a placeholder
where each line's date goes; the log is those blocks written over and over,
a new date for every block written. That keeps generation at disk speed while
no two blocks of the log are alike. The same arguments always give the same
bytes, so a log can be reused when its size matches.

Run directly: genlog.py SIZE NOISE_FILE [DIAG_FILE]
"""

import datetime
import os
import random
import re
import sys

DATE_SLOT = b"@@DATE@@@@"  # as long as "20.11.2002"; never occurs in the text
FIRST_DAY = datetime.date(2002, 11, 20)
BLOCK_SIZE = 1 << 20
BLOCK_COUNT = 8
DAY_CS = 24 * 3600 * 100
LONG_LINE = re.compile(rb"^.{512,}$", re.M)
EMPTY_LINE = re.compile(rb"^(?:.{22} - (?:Recv|Send): )?$", re.M)

WORDS = (
    "the message base area file files new read reply quit menu main help door "
    "mail user users online chat sysop node nodes upload download protocol "
    "transfer zmodem ymodem xmodem kermit batch list scan search goodbye logoff "
    "time left today minutes bulletin bulletins conference join who is calling "
    "from city state last on calls total ratio bytes free space drive network "
    "echo netmail packet toss scanned imported exported please enter your choice "
    "press return to continue more yes no password handle real name phone number "
    "welcome back this system runs since weather news games archive gif zip arc"
).split()

ANSI = ("\x1b[0m", "\x1b[1;33m", "\x1b[1;37;44m", "\x1b[2J", "\x1b[H", "\x1b[0;36m", "\x1b[1;32m", "\x1b[K")
TRANSFER = b"!#$%&()*+,-./0123456789:;<=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~"
# Line drawing and accented letters of an 8-bit code page.
HIGH = bytes(range(0xB0, 0xE0)) + bytes((0x81, 0x82, 0x84, 0x8E, 0x94, 0x99, 0x9A, 0xE1))

RESULTS = (
    "CONNECT 28800/ARQ/V34/LAPM/V42BIS", "CONNECT 33600/ARQ/V34/LAPM/V42BIS",
    "CONNECT 26400/ARQ/V34/LAPM/V42BIS", "CONNECT 14400/ARQ/V32/LAPM/V42BIS",
    "CONNECT 50666/ARQ/V90/LAPM/V42BIS", "CONNECT 2400/NONE", "CONNECT 115200",
)
FAILURES = ("NO CARRIER", "BUSY", "NO DIALTONE", "NO ANSWER", "ERROR")
INIT = (
    ("ATZ", ["OK"]),
    ("AT&F&C1&D2", ["OK"]),
    ("ATE1 V1 Q0 X4 M1 L2", ["OK"]),
    ("ATS0=0 S7=60 S10=20", ["OK"]),
    ("ATI3", ["V.90/K56 Data Fax Voice Modem Rev 3.12", "OK"]),
    ("ATI4", ["Settings: B0 E1 L2 M1 Q0 V1 X4 &C1 &D2 &K3", "S00=000 S01=000 S02=043 S03=013", "OK"]),
    ("AT+MS?", ["+MS: V34,1,300,33600,300,33600", "OK"]),
    ("AT+FCLASS=?", ["0,1,2.0,8", "OK"]),
    ("ATI11", ["ERROR"]),
    ("AT&V", ["ACTIVE PROFILE:", "B0 E1 L2 M1 N1 Q0 T V1 W0 X4 Y0 &C1 &D2 &G0 &J0 &K3 &Q5 &R1 &S0 &T5 &X0 &Y0",
              "S00:000 S01:000 S02:043 S03:013 S04:010 S05:008 S06:002 S07:060 S08:002 S09:006", "OK"]),
)


class Session:
    """The lines of one block as (delay in 1/100 s, direction, text), then
    the block's bytes. A text of None is an empty line without stamp."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.size = 0

    def add(self, text, direction="Recv", delay=None):
        rng = self.rng
        if delay is None:
            delay = rng.choice((1, 2, 3, 5, 8, 12, 20, 35, 60))
        self.lines.append((delay, direction, text))
        self.size += 1 if text is None else 32 + len(text)

    def command(self, text, answers):
        rng = self.rng
        self.add(text, "Send", rng.randint(50, 900))
        self.add(text, "Recv", rng.randint(5, 15))  # the modem's echo
        for answer in answers:
            self.add(answer, "Recv", rng.randint(2, 30))

    def words(self, count):
        rng = self.rng
        return " ".join(rng.choice(WORDS) for _ in range(count))

    def data_line(self):
        """One line received while connected; the shares add up over the kinds."""
        rng = self.rng
        kind = rng.random()
        if kind < 0.03:
            return None  # an empty line, not even stamped
        if kind < 0.08:
            return ""  # the logger's stamp on an empty line
        if kind < 0.092:
            # A long received stretch without a line end (file transfer noise,
            # an unwrapped paragraph): more than one 511-character read.
            n = rng.randint(520, 4000)
            if rng.random() < 0.5:
                return self.words(n // 6)[:n]
            return bytes(rng.choice(TRANSFER) for _ in range(n)).decode("latin-1")
        if kind < 0.14:
            # Menu frame or separator, drawn with 8-bit characters.
            n = rng.randint(10, 79)
            return rng.choice(ANSI) + bytes(rng.choice(HIGH) for _ in range(n)).decode("latin-1")
        if kind < 0.40:
            return rng.choice(ANSI) + self.words(rng.randint(1, 12)) + rng.choice(ANSI)
        if kind < 0.401:
            # Text a careless scanner might take for a report.
            return rng.choice(("Modem DIAG: line quality good", "DIAG mode off", "see DIAG <help> for more"))
        line = self.words(rng.randint(1, 16))
        if rng.random() < 0.1:
            line += "\r"  # a CR the logger kept
        return line

    def call(self):
        rng = self.rng
        for command, answers in rng.sample(INIT, rng.randint(1, 4)):
            self.command(command, answers)
        number = "".join(rng.choice("0123456789") for _ in range(rng.randint(7, 12)))
        self.add("ATDT" + number, "Send", rng.randint(100, 1500))
        self.add("ATDT" + number, "Recv", 10)
        if rng.random() < 0.25:
            self.add(rng.choice(FAILURES), "Recv", rng.randint(500, 4000))
            return
        self.add(rng.choice(RESULTS), "Recv", rng.randint(1500, 4000))
        for _ in range(rng.randint(40, 1500)):
            if rng.random() < 0.04:
                self.add(rng.choice(("guest", "y", "n", "q", "1", "2", "M", "F", "G", "xyzzy")), "Send",
                         rng.randint(100, 2000))
            else:
                self.add(self.data_line())
        if rng.random() < 0.5:
            self.add("+++", "Send", rng.randint(100, 500))
            self.add("OK", "Recv", 110)
            self.command("ATH", ["OK"])
        else:
            self.add("NO CARRIER", "Recv", rng.randint(10, 300))
        if rng.random() < 0.2:
            for _ in range(rng.randint(1, 4)):
                self.add("RING", "Recv", rng.randint(300, 600))

    def render(self):
        """The block as bytes, its stamps spread over one day."""
        total = sum(delay for delay, _, _ in self.lines)
        scale = min(1.0, (DAY_CS - 60 * 100) / total)
        now = self.rng.randint(0, 3000)
        out = []
        for delay, direction, text in self.lines:
            now += max(1, int(delay * scale))
            if text is None:
                out.append(b"\n")
                continue
            cs = now % 100
            s = now // 100
            out.append(b"%s %02d:%02d:%02d.%02d - %s: %s\n"
                       % (DATE_SLOT, s // 3600, s // 60 % 60, s % 60, cs, direction.encode(), text.encode("latin-1")))
        return b"".join(out)


def make_block(variant):
    session = Session(random.Random(variant))
    while session.size < BLOCK_SIZE:
        session.call()
    return session.render()


def day(index):
    return (FIRST_DAY + datetime.timedelta(days=index)).strftime("%d.%m.%Y").encode()


_blocks = []


def blocks():
    if not _blocks:
        _blocks.extend(make_block(variant) for variant in range(BLOCK_COUNT))
    return _blocks


def line_counts(block):
    """Lines, lines longer than one 511-character read, and empty lines."""
    # The empty match after the block's last line end is no line.
    return block.count(b"\n"), len(LONG_LINE.findall(block)), len(EMPTY_LINE.findall(block)) - 1


def write_noise(path, size):
    """Writes at least size bytes of log, ending at a line end. Returns the
    number of blocks begun (the next free day) and the line counts."""
    written = 0
    index = 0
    counts = [0, 0, 0]
    with open(path, "wb", buffering=0) as out:
        while written < size:
            block = blocks()[index % BLOCK_COUNT].replace(DATE_SLOT, day(index))
            index += 1
            need = size - written
            if len(block) > need:
                block = block[: block.index(b"\n", need - 1) + 1]
                block_counts = line_counts(block)
            else:
                # The date is as long as its slot: the counts of the block hold.
                block_counts = block_line_counts(index - 1)
            out.write(block)
            written += len(block)
            counts = [a + b for a, b in zip(counts, block_counts)]
    return index, counts


_block_counts = {}


def block_line_counts(index):
    key = index % BLOCK_COUNT
    if key not in _block_counts:
        _block_counts[key] = line_counts(blocks()[key])
    return _block_counts[key]


def diag_answer(date):
    """The modem's complete diagnostics answer to AT&V1, then a hang-up."""
    lines = [
        ("Send", "AT&V1"),
        ("Recv", "AT&V1"),
        ("Recv", "DIAG <2A4D3263 0=10 1=7 2=0 3=0 4=C1054513 5=C1054510>"),
        ("Recv", "DIAG <2A4D3263 10=17 11=0B 12=2E 13=21 14=27 15=2D 16=14 17=1F4>"),
        ("Recv", "DIAG <2A4D3263 18=40F36605>"),
        ("Recv", "DIAG <2A4D3263 20=C 21=C 22=C80 23=C80 24=725 25=780>"),
        ("Recv", "DIAG <2A4D3263 26=7080 27=7080 34=6720 35=7080>"),
        ("Recv", "DIAG <2A4D3263 30=0 31=1 32=1 33=1 36=2 37=1>"),
        ("Recv", "DIAG <2A4D3263 40=1 41=100 42=0 43=3 44=1 45=800>"),
        ("Recv", "DIAG <2A4D3263 50=2 51=2 52=1E240 53=5F5E1 54=0 55=0 56=8A2 57=1A0B 58=0 59=2>"),
        ("Recv", "DIAG <2A4D3263 60=3C 61=0>"),
        ("Recv", "OK"),
        ("Send", "ATH"),
        ("Recv", "OK"),
    ]
    return b"".join(b"%s 00:00:%02d.%02d - %s: %s\n" % (date, 5 + i // 4, i * 7 % 100, d.encode(), t.encode())
                    for i, (d, t) in enumerate(lines))


# Words that share bytes with the marker: a search that stops at every 'D',
# every "DIAG" or every '<' stops here all the time. The near-markers hold all
# but one byte of "<2A4D3263" or, on some lines, the whole of it, so a search
# for that rare part still meets it outside any marker line.
DENSE_WORDS = [b"DIAL", b"DATA", b"DDDD", b"DIAG", b"DIAGNOSTICS", b"DIA", b"DIAG<2A4", b"DIAG <2A4D326",
               b"DCD", b"DSR", b"DTR", b"ADDED", b"D<3", b"<2A4D326", b"2A4D3263", b"DIAGDIAGDIAG",
               b"DIAG <2A4D3262 0=10>", b"DIAG <2A4D3262 0=10 1=7 60=3C>"]
# Near-markers: every one holds the whole rare part "<2A4D3263" but no whole
# marker, with a head that differs from the marker's in each possible way.
NEAR_MARKERS = [b"DIAG  <2A4D3263 0=10 1=7>", b"DIAG\t<2A4D3263 0=10>", b"DIAG_<2A4D3263 20=C>",
                b"DIAG  <2A4D3263", b"x<2A4D3263", b"IAG <2A4D3263", b"DIAG <<2A4D3263", b"DIAG<<2A4D3263 1=0",
                b"D <2A4D3263", b"DIAG <2A4D3263x", b"DIAG<2A4D32630", b"DIAX <2A4D3263 0=10", b"dIAG<2A4D3263 1=7"]
# Shares of the dense log's lines: terminal noise, marker-like words, runs of
# "D D D D", and lines of near-markers between words (about 5 M whole
# "<2A4D3263" per GiB, as a log of a modem under test holds).
DENSE_SHARES = ((0.27, "noise"), (0.33, "words"), (0.12, "runs"), (0.28, "near"))


def dense_line(rng):
    """One line of the dense log, of a kind drawn by DENSE_SHARES."""
    pick = rng.random()
    for share, kind in DENSE_SHARES:
        if pick < share:
            break
        pick -= share
    if kind == "noise":
        return " ".join(rng.choice(WORDS) for _ in range(rng.randrange(1, 14))).encode()
    if kind == "runs":
        return b" ".join([b"D"] * rng.randrange(4, 60))
    words = [rng.choice(DENSE_WORDS) if rng.random() < 0.8 else rng.choice(WORDS).encode()
             for _ in range(rng.randrange(1, 20))]
    if kind == "near":
        for _ in range(rng.randrange(1, 4)):
            words.insert(rng.randrange(len(words) + 1), rng.choice(NEAR_MARKERS))
    return b" ".join(words)


def write_dense(path, size):
    """Writes at least size bytes of a marker-free log of dense_line lines,
    time-stamped like the others. Returns the number of bytes."""
    rng = random.Random(7)
    lines = []
    block_size = 0
    while block_size < MIB_BLOCK:
        line = b"%s %02d:%02d:%02d.%02d - Recv: %s\n" % (DATE_SLOT, rng.randrange(24), rng.randrange(60),
                                                         rng.randrange(60), rng.randrange(100), dense_line(rng))
        lines.append(line)
        block_size += len(line)
    block = b"".join(lines)
    written = 0
    index = 0
    with open(path, "wb", buffering=0) as out:
        while written < size:
            out.write(block.replace(DATE_SLOT, day(index)))
            written += len(block)
            index += 1
    return written


MIB_BLOCK = 1 << 20


def write_logs(size, noise_path, diag_path=None):
    """The log without a report and, when asked, the same log with the
    complete answer at its end. Returns the sizes and line counts."""
    days, (lines, long_lines, empty_lines) = write_noise(noise_path, size)
    stats = {"noise_bytes": os.path.getsize(noise_path), "lines": lines,
             "long_lines": long_lines, "empty_lines": empty_lines}
    if diag_path:
        with open(noise_path, "rb") as src, open(diag_path, "wb") as dst:
            left = os.fstat(src.fileno()).st_size
            while left > 0:
                copied = os.copy_file_range(src.fileno(), dst.fileno(), left)
                if copied == 0:
                    raise OSError("%s shrank while being copied" % noise_path)
                left -= copied
            answer = diag_answer(day(days))
            dst.write(answer)
        stats["diag_bytes"] = os.path.getsize(diag_path)
        stats["answer_lines"] = answer.count(b"\n")
    return stats


def write_reports_log(size, path, reports):
    """A log of at least size bytes with reports complete diagnostics answers
    spread evenly through the terminal noise, each after a line end. Returns
    its size in bytes and the number of answers."""
    gap = max(1, size // reports)
    written = 0
    placed = 0
    index = 0
    with open(path, "wb", buffering=1 << 20) as out:
        while written < size or placed < reports:
            block = blocks()[index % BLOCK_COUNT].replace(DATE_SLOT, day(index))
            index += 1
            start = 0
            while placed < reports and written + (len(block) - start) >= (placed + 1) * gap:
                cut = block.find(b"\n", start + (placed + 1) * gap - written - 1)
                if cut < 0:
                    break
                out.write(block[start:cut + 1])
                written += cut + 1 - start
                start = cut + 1
                answer = diag_answer(day(index))
                out.write(answer)
                written += len(answer)
                placed += 1
            out.write(block[start:])
            written += len(block) - start
    return {"bytes": os.path.getsize(path), "reports": placed}


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: genlog.py SIZE NOISE_FILE [DIAG_FILE]")
    print(write_logs(int(sys.argv[1]), *sys.argv[2:]))
