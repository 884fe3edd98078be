"""The module qalimo against the console program qd built beside it.

Every result must equal what qd writes for the same input: the dicts of
decode and read_logs the objects of `qd -all -json [-why]` (or `qd -json`),
report_text qd's default report with the banner's compile-time stamp set
aside. Run with unittest; the build gives QD (the program), QD_SOURCE (the
repository) and QD_PRODUCT_FACTS (the generated header) in the environment,
and the module on PYTHONPATH.
"""

import gzip
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import unittest
from pathlib import Path

import qalimo

QD = os.environ["QD"]
SOURCE = Path(os.environ["QD_SOURCE"])
sys.path.insert(0, str(SOURCE / "bench"))
sys.path.insert(0, str(SOURCE / "tests"))
import genlog  # noqa: E402
from product_facts import read_product_facts  # noqa: E402

FACTS = read_product_facts(os.environ["QD_PRODUCT_FACTS"])
EXAMPLES = sorted((SOURCE / "examples").glob("*.log"))
STAMP = re.compile(r"(, compiled at ).{20}$", re.M)
DATE = b"20.11.2002"


def qd(*args, data=None, stdin=None, env=None):
    """qd's standard output and standard error; on its standard input data
    through a pipe, or the file stdin."""
    with open(stdin if stdin else os.devnull, "rb") as file:
        done = subprocess.run([QD, *map(str, args)], input=None if stdin else (data or b""),
                              stdin=file if stdin else None, capture_output=True, check=False,
                              env=dict(os.environ, **(env or {})))
    return done.stdout, done.stderr.decode("utf-8", "surrogateescape")


def qd_objects(*args, data=None, stdin=None, env=None):
    out, err = qd(*args, data=data, stdin=stdin, env=env)
    return [json.loads(line) for line in out.decode("utf-8").splitlines()], err


def without_stamp(text):
    """The report with the banner's compile-time stamp replaced: qd and the
    module are compiled at different moments."""
    return STAMP.sub(r"\1<stamp>", text, count=1)


def generated_logs(folder):
    """Logs drawn by the benchmark's generator, as (name, bytes)."""
    answer = genlog.diag_answer(DATE)
    lines = answer.splitlines(keepends=True)
    spread = folder / "spread.log"
    genlog.write_reports_log(1 << 20, spread, 4)
    dense = folder / "dense.log"
    genlog.write_dense(dense, 256 << 10)
    noise = b"".join(b"%s 00:00:01.00 - Recv: %s\n" % (DATE, bytes(genlog.HIGH[i:i + 20])) for i in range(0, 40, 8))
    return [
        ("reports spread through terminal noise", spread.read_bytes()),
        ("CR LF line ends after 8-bit noise", noise + answer.replace(b"\n", b"\r\n")),
        ("an answer cut before its OK", noise + b"".join(lines[:7])),
        ("near-markers, then an answer", dense.read_bytes() + answer),
        ("an 8-bit byte in a value", b"DIAG <2A4D3263 0=10 1=\xe97 2=0>\nDIAG <2A4D3263 3=\xff>\nOK\n"),
        ("two answers back to back", answer + answer.replace(b"0=10", b"0=11")),
        ("lone CR line ends", answer.replace(b"\n", b"\r")),
        ("NUL bytes in the noise and a record", b"noise\0line\n" + answer.replace(b"2=0", b"2=\x000")),
        ("nothing at all", b""),
    ]


class Logs(unittest.TestCase):
    """Shared fixtures: the example logs and the generated ones, in a folder
    of their own."""

    @classmethod
    def setUpClass(cls):
        cls.folder_holder = tempfile.TemporaryDirectory(prefix="qalimo-")
        cls.folder = Path(cls.folder_holder.name)
        cls.logs = [(path.name, path.read_bytes()) for path in EXAMPLES] + generated_logs(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.folder_holder.cleanup()

    def write(self, name, data):
        path = self.folder / name
        path.write_bytes(data)
        return path


class AgainstQd(Logs):
    def test_examples_are_there(self):
        # The comparisons below mean little without the examples.
        self.assertGreaterEqual(len(EXAMPLES), 3)

    def test_decode_is_qd_json(self):
        for name, data in self.logs:
            for every, why in ((True, False), (True, True), (False, False), (False, True)):
                args = (["-all"] if every else []) + ["-json"] + (["-why"] if why else [])
                with self.subTest(log=name, args=args):
                    expected, _ = qd_objects(*args, data=data)
                    self.assertTrue(expected)
                    self.assertEqual(qalimo.decode(data, every=every, why=why), expected)

    def test_first_report_of_a_file(self):
        # A regular file on qd's standard input is searched for its first
        # report by threads, in the smallest ranges here, behind noise that
        # fills several of them, counting the lines passed.
        small_ranges = {"QD_SEARCH_RANGE": "262144"}
        noise = b"".join(b"noise line %d of the log before its calls\r\n" % i for i in range(20000))
        for name, data in self.logs:
            data = noise + data
            path = self.write("first.log", data)
            with self.subTest(log=name):
                expected, _ = qd_objects("-json", stdin=path, env=small_ranges)
                self.assertEqual(qalimo.decode(data, every=False), expected)
                out, _ = qd(stdin=path, env=small_ranges)
                self.assertEqual(without_stamp(qalimo.report_text(data)),
                                 without_stamp(out.decode("utf-8", "surrogateescape")))

    def test_str_is_the_text_of_its_utf8_bytes(self):
        # A str is taken as a file that Python writes (UTF-8); lone surrogates
        # of surrogateescape stand for the bytes they came from.
        for name, data in self.logs:
            with self.subTest(log=name):
                text = data.decode("utf-8", "surrogateescape")
                self.assertEqual(qalimo.decode(text), qalimo.decode(data))
                self.assertEqual(qalimo.report_text(text), qalimo.report_text(data))
        accented = "DIAG <2A4D3263 0=10 1=\u00e97>\nOK\n"
        self.assertEqual(qalimo.decode(accented), qd_objects("-all", "-json", data=accented.encode("utf-8"))[0])
        self.assertNotEqual(qalimo.decode(accented), qalimo.decode(accented.encode("latin-1")))

    def test_bytes_like_data(self):
        name, data = self.logs[0]
        self.assertEqual(qalimo.decode(bytearray(data)), qalimo.decode(data))
        self.assertEqual(qalimo.decode(memoryview(data)), qalimo.decode(data))

    def test_report_text_is_qd_report(self):
        prefixes = [None, "XX", "", "two words", "\u00e9t\u00e9", "a" * 200]
        for name, data in self.logs:
            for prefix in prefixes:
                args = [] if prefix is None else ["-prefix", prefix]
                with self.subTest(log=name, prefix=prefix):
                    out, _ = qd(*args, data=data)
                    text = qalimo.report_text(data, prefix=prefix)
                    self.assertEqual(without_stamp(text).encode("utf-8", "surrogateescape"),
                                     without_stamp(out.decode("utf-8", "surrogateescape")).encode(
                                         "utf-8", "surrogateescape"))

    def test_banner_names_the_build(self):
        first = qalimo.report_text(b"").splitlines()[0]
        head = "%s/Linux, version %s, compiled at " % (FACTS["QD_PRODUCT_NAME"], FACTS["QD_VERSION_TEXT"])
        self.assertTrue(first.startswith(head), first)
        self.assertRegex(first, STAMP)

    def test_version_is_the_projects(self):
        self.assertEqual(qalimo.__version__, FACTS["QD_VERSION_TEXT"])

    def test_read_logs_is_qd_json_of_files(self):
        paths = [self.write(name.replace(" ", "-") + ".log", data) for name, data in self.logs]
        for why in (False, True):
            args = ["-all", "-json"] + (["-why"] if why else [])
            with self.subTest(why=why, files="each"):
                for path in paths:
                    self.assertEqual(qalimo.read_logs([path], why=why), qd_objects(*args, path)[0])
            with self.subTest(why=why, files="all at once"):
                expected = qd_objects(*args, *paths)[0]
                self.assertEqual(len({o["file"] for o in expected}), len(paths))
                self.assertEqual(qalimo.read_logs(paths, why=why), expected)

    def test_read_logs_inflates_gzip(self):
        paths = []
        for i, (name, data) in enumerate(self.logs):
            # One member, then the same log in two members.
            whole = self.write("log%d.gz" % i, gzip.compress(data))
            half = len(data) // 2
            parts = self.write("log%d.txt" % i, gzip.compress(data[:half]) + gzip.compress(data[half:]))
            paths += [whole, parts]
        for why in (False, True):
            args = ["-all", "-json"] + (["-why"] if why else [])
            with self.subTest(why=why):
                self.assertEqual(qalimo.read_logs(paths, why=why), qd_objects(*args, *paths)[0])

    def test_path_forms(self):
        path = self.write("forms.log", self.logs[0][1])
        expected = qd_objects("-all", "-json", path)[0]
        for form in (str(path), path, os.fsencode(path), [str(path)], (path,)):
            with self.subTest(form=repr(form)):
                self.assertEqual(qalimo.read_logs(form), expected)

    def test_read_logs_from_a_pipe(self):
        # A FIFO is read as a stream; the reading waits in the module with
        # the GIL released while this thread writes the log.
        fifo = self.folder / "pipe"
        os.mkfifo(fifo)
        data = self.logs[0][1]
        results = {}

        def read(key, call):
            results[key] = call()

        for key, call in (("qd", lambda: qd_objects("-all", "-json", fifo)[0]),
                          ("module", lambda: qalimo.read_logs([fifo]))):
            reader = threading.Thread(target=read, args=(key, call))
            reader.start()
            with open(fifo, "wb") as writer:
                writer.write(data)
            reader.join(60)
            self.assertFalse(reader.is_alive())
        self.assertTrue(results["qd"])
        self.assertEqual(results["module"], results["qd"])


class Threads(Logs):
    def test_eight_threads_decode_as_one(self):
        logs = [data for _, data in self.logs if data]
        spread = next(data for name, data in self.logs if name.startswith("reports spread"))
        plain = self.write("plain.log", spread)
        packed = self.write("packed.log.gz", gzip.compress(logs[1]))
        jobs = [
            lambda: qalimo.decode(spread),
            lambda: qalimo.decode(logs[0], why=True),
            lambda: qalimo.decode(logs[2], every=False),
            lambda: qalimo.report_text(logs[3], prefix="A"),
            lambda: qalimo.report_text(spread, prefix="BB CC"),
            lambda: qalimo.report_text(logs[4]),
            lambda: qalimo.read_logs([packed]),
            lambda: qalimo.read_logs([plain], why=True),
        ]
        alone = [job() for job in jobs]
        # Jobs that gave the same result would hide one thread's output in
        # another's.
        self.assertEqual(len({repr(result) for result in alone}), len(jobs))
        start = threading.Barrier(len(jobs))
        results = [[] for _ in jobs]

        def work(index):
            start.wait()
            for _ in range(12):
                results[index].append(jobs[index]())

        threads = [threading.Thread(target=work, args=(i,)) for i in range(len(jobs))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(300)
            self.assertFalse(thread.is_alive())
        for index, (expected, got) in enumerate(zip(alone, results)):
            with self.subTest(job=index):
                self.assertEqual(len(got), 12)
                for result in got:
                    self.assertEqual(result, expected)


class Errors(Logs):
    def assert_qd_message(self, path, error_type, errno):
        _, message = qd("-all", "-json", path)
        self.assertTrue(message.startswith("cannot "), message)
        with self.assertRaises(error_type) as caught:
            qalimo.read_logs([path])
        self.assertIs(type(caught.exception), error_type)
        self.assertEqual(str(caught.exception), message.rstrip("\n"))
        self.assertEqual(caught.exception.errno, errno)

    def test_files_that_cannot_be_read(self):
        missing = self.folder / "no such.log"
        cut = self.write("cut.gz", gzip.compress(self.logs[0][1])[:-30])
        bad = self.write("bad.gz", b"\x1f\x8b" + b"not deflate data" * 4)
        cases = [
            (missing, FileNotFoundError, 2),
            (self.folder, IsADirectoryError, 21),
            (cut, OSError, None),
            (bad, OSError, None),
        ]
        for path, error_type, errno in cases:
            with self.subTest(path=path.name):
                if errno is None:
                    # A broken gzip file: qd's message names what went wrong.
                    with self.assertRaises(OSError) as caught:
                        qalimo.read_logs([path])
                    _, message = qd("-all", "-json", path)
                    self.assertTrue(message.startswith("cannot read file %s: " % path), message)
                    self.assertEqual(str(caught.exception), message.rstrip("\n"))
                else:
                    self.assertTrue(issubclass(error_type, OSError))
                    self.assert_qd_message(path, error_type, errno)

    def test_a_bad_file_among_good_ones(self):
        good = self.write("good.log", self.logs[0][1])
        with self.assertRaises(FileNotFoundError):
            qalimo.read_logs([good, self.folder / "missing.log", good])

    def test_wrong_types(self):
        cases = [
            (lambda: qalimo.decode(123), TypeError, "data must be bytes or str, not int"),
            (lambda: qalimo.decode(None), TypeError, "data must be bytes or str, not NoneType"),
            (lambda: qalimo.decode(["DIAG"]), TypeError, "data must be bytes or str, not list"),
            (lambda: qalimo.report_text(3.5), TypeError, "data must be bytes or str, not float"),
            (lambda: qalimo.report_text(b"", prefix=7), TypeError, "prefix must be bytes or str, not int"),
            (lambda: qalimo.read_logs(5), TypeError, "paths must be a path or an iterable of paths, not int"),
            (lambda: qalimo.read_logs([5]), TypeError, "expected str, bytes or os.PathLike object, not int"),
            (lambda: qalimo.read_logs(["a\0b"]), ValueError, "embedded null byte in path"),
            (lambda: qalimo.report_text(b"", prefix="a\0b"), ValueError, "embedded null byte in prefix"),
        ]
        for call, error_type, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(error_type) as caught:
                    call()
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
