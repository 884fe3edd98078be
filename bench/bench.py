"""Speed and memory figures of qd against grep and cat; started by scripts/bench.

Prints figures only. Exits non-zero only when a step cannot run at all (a tool
is missing, a command fails to start); slow or large results never fail it.
"""

import argparse
import hashlib
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time

import genlog

KIB = 1024
MIB = 1024 * KIB
GIB = 1024 * MIB
MARKER = "DIAG <2A4D3263"


def parse_size(text):
    match = re.fullmatch(r"\s*(\d+)\s*([kmg]?)(?:i?b)?\s*", text, re.I)
    if not match:
        raise argparse.ArgumentTypeError("not a size: %r (use e.g. 1G, 512M, 4096)" % text)
    return int(match.group(1)) * {"": 1, "k": KIB, "m": MIB, "g": GIB}[match.group(2).lower()]


def size_label(size):
    for unit, name in ((GIB, "GiB"), (MIB, "MiB"), (KIB, "KiB")):
        if size >= unit and size % unit == 0:
            return "%d %s" % (size // unit, name)
    return "%d B" % size


def thousands(n):
    return "{:,}".format(n)


class Bench:
    def __init__(self, args):
        self.args = args
        self.root = args.root
        self.work = os.path.join(self.root, "build", "bench")
        self.qd = args.qd
        self.spawn = args.spawn
        self.problems = []
        self.figures = []
        os.makedirs(self.work, exist_ok=True)

    # ---- logs --------------------------------------------------------------

    def log_paths(self, size):
        name = size_label(size).replace(" ", "")
        return (os.path.join(self.work, "noise-%s.log" % name), os.path.join(self.work, "diag-%s.log" % name),
                os.path.join(self.work, "logs-%s.json" % name))

    def logs(self, size, quiet=False):
        """The pair of logs of the given size, made or reused, and their stats."""
        noise, diag, stamp_path = self.log_paths(size)
        with open(genlog.__file__, "rb") as source:
            generator = hashlib.sha1(source.read()).hexdigest()
        try:
            with open(stamp_path) as f:
                stamp = json.load(f)
            if (stamp.get("generator") == generator and stamp.get("size") == size
                    and os.path.getsize(noise) == stamp["noise_bytes"]
                    and os.path.getsize(diag) == stamp["diag_bytes"]):
                if not quiet:
                    print("reusing %s and %s" % (self.rel(noise), self.rel(diag)))
                return noise, diag, stamp
        except (OSError, ValueError, KeyError):
            pass
        started = time.perf_counter()
        stats = genlog.write_logs(size, noise, diag)
        took = time.perf_counter() - started
        print("generated %s and %s (%s each) in %.1f s, %.0f MB/s"
              % (self.rel(noise), self.rel(diag), size_label(size), took,
                 (stats["noise_bytes"] + stats["diag_bytes"]) / took / 1e6))
        stamp = dict(stats, generator=generator, size=size)
        with open(stamp_path, "w") as f:
            json.dump(stamp, f)
        return noise, diag, stamp

    def summary(self):
        print()
        print("summary: ratios of median wall times of two commands timed in the same interleaved run;"
              " reports per second; ratios of peak memory")
        for name, value, unit in self.figures:
            print("  %-72s %s" % (name, ("%.2f%s" % (value, unit)) if unit == "x" else thousands(int(value)) + unit))

    def rel(self, path):
        return os.path.relpath(path, self.root)

    # ---- running -----------------------------------------------------------

    def measure(self, argv, stdin=None, env=None):
        """One run of argv, its standard output on /dev/null: a dict of wall,
        user, sys (s), rss (KiB) and status. stdin: None, ("file", path) or
        ("pipe", path) for cat path | argv."""
        feeder = None
        source = None
        if stdin and stdin[0] == "file":
            source = open(stdin[1], "rb")
        elif stdin and stdin[0] == "pipe":
            feeder = subprocess.Popen(["cat", stdin[1]], stdout=subprocess.PIPE)
            source = feeder.stdout
        try:
            done = subprocess.run([self.spawn] + argv, stdin=source if source else subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, env=env, check=False)
        finally:
            if source:
                source.close()
            if feeder:
                feeder.wait()
        fields = done.stdout.split()
        if done.returncode != 0 or len(fields) != 5:
            raise RuntimeError("cannot run %s" % " ".join(argv))
        wall, user, system = (float(x) for x in fields[:3])
        rss, status = int(fields[3]), int(fields[4])
        if status == 127:
            raise RuntimeError("cannot start %s" % argv[0])
        return {"wall": wall, "user": user, "sys": system, "rss": rss, "status": status}

    def grep_locales(self):
        """The caller's locale for grep, and the C locale. A caller under plain
        C gets C.UTF-8 in its place: most users work in a UTF-8 locale."""
        env_locale = (os.environ.get("LC_ALL") or os.environ.get("LC_CTYPE")
                      or os.environ.get("LANG") or "C")
        if env_locale in ("C", "POSIX"):
            env_locale = "C.UTF-8"
        return [env_locale, "C"]

    def threads_env(self, count):
        return dict(os.environ, QD_SEARCH_THREADS=str(count))

    def commands(self, path, modes=False):
        """qd in the default mode (also with each thread count of --threads),
        with modes its other modes, then grep and cat."""
        commands = [("qd FILE", [self.qd, path], None, None)]
        commands += [("qd FILE, %d thread%s" % (n, "" if n == 1 else "s"), [self.qd, path], None,
                      self.threads_env(n)) for n in self.args.threads]
        commands += [
            ("qd <FILE", [self.qd], ("file", path), None),
            ("cat FILE | qd", [self.qd], ("pipe", path), None),
        ]
        if modes:
            commands += [("qd -json FILE", [self.qd, "-json", path], None, None),
                         ("qd -all FILE", [self.qd, "-all", path], None, None),
                         ("qd -all -json FILE", [self.qd, "-all", "-json", path], None, None)]
        for loc in self.grep_locales():
            env = dict(os.environ, LC_ALL=loc)
            commands.append(("grep -cF, LC_ALL=%s" % loc, ["grep", "-c", "-F", MARKER, path], None, env))
        commands.append(("cat FILE", ["cat", path], None, None))
        return commands

    # ---- sections ----------------------------------------------------------

    def header(self):
        cpu = "?"
        try:
            with open("/proc/cpuinfo") as f:
                for line in f:
                    if line.startswith("model name"):
                        cpu = line.split(":", 1)[1].strip()
                        break
        except OSError:
            pass
        mem = "?"
        try:
            with open("/proc/meminfo") as f:
                mem = "%.1f GiB" % (int(f.readline().split()[1]) / MIB)
        except (OSError, ValueError, IndexError):
            pass
        build_type = "?"
        try:
            with open(os.path.join(self.root, "build", "native", "CMakeCache.txt")) as f:
                for line in f:
                    if line.startswith("CMAKE_BUILD_TYPE:"):
                        build_type = line.split("=", 1)[1].strip()
        except OSError:
            pass

        def version(argv):
            try:
                out = subprocess.run(argv, capture_output=True, text=True, check=False).stdout
                return out.splitlines()[0] if out else "?"
            except OSError:
                return "not installed"

        print("machine: %s, %d CPUs, %s memory, Linux %s" % (cpu, os.cpu_count() or 0, mem, platform.release()))
        print("qd:      %s (%s build)" % (self.rel(self.qd), build_type))
        print("grep:    %s; cat: %s" % (version(["grep", "--version"]), version(["cat", "--version"])))
        print("threads: `qd FILE` as it runs by default, and with QD_SEARCH_THREADS=%s"
              % ",".join(map(str, self.args.threads)))
        if not self.args.no_heap:
            print("heap:    %s; heaptrack %s" % (version(["valgrind", "--version"]),
                                                version(["heaptrack", "--version"]).split()[-1]))
        print()

    def speed(self, size):
        noise, diag, stamp = self.logs(size, quiet=True)
        print("%s lines in the log without report, %s of them longer than 511 characters, %s empty;"
              % (thousands(stamp["lines"]), thousands(stamp["long_lines"]), thousands(stamp["empty_lines"])))
        print("the second log ends with the %d lines of a diagnostics answer (AT&V1 ... OK)." % stamp["answer_lines"])
        results = {}
        for label, path, nbytes in (("log without report", noise, stamp["noise_bytes"]),
                                    ("log with report at its end", diag, stamp["diag_bytes"])):
            self.check_outputs(label, path)
            results[label] = self.time_file(label, path, nbytes, self.commands(path, modes=True))
        noise_median = medians(results["log without report"])
        diag_median = medians(results["log with report at its end"])
        self.figure("qd -json / qd, log with report (%s)" % size_label(size),
                    diag_median["qd -json FILE"] / diag_median["qd FILE"])
        self.figure("qd -all / cat, noise (%s)" % size_label(size),
                    noise_median["qd -all FILE"] / noise_median["cat FILE"])
        self.figure("qd -all -json / qd -all, noise (%s)" % size_label(size),
                    noise_median["qd -all -json FILE"] / noise_median["qd -all FILE"])
        self.default_figures("noise (%s)" % size_label(size), noise_median)
        self.default_figures("log with report at its end (%s)" % size_label(size), diag_median)
        return noise, diag, results

    def default_figures(self, label, median):
        self.figure("qd / cat, %s" % label, median["qd FILE"] / median["cat FILE"])
        for n in self.args.threads:
            name = "qd FILE, %d thread%s" % (n, "" if n == 1 else "s")
            self.figure("qd / cat, %s, QD_SEARCH_THREADS=%d" % (label, n), median[name] / median["cat FILE"])

    def figure(self, name, value, unit="x"):
        """A figure of the closing summary; the tables above hold the rest."""
        self.figures.append((name, value, unit))

    def check_outputs(self, label, path):
        """What qd and grep say about the log, once, outside the timing."""
        qd = subprocess.run([self.qd, path], capture_output=True, check=False)
        lines = qd.stdout.decode("latin-1").splitlines()
        grep = subprocess.run(["grep", "-c", "-F", MARKER, path], capture_output=True, text=True,
                              env=dict(os.environ, LC_ALL="C"), check=False)
        print()
        print("%s: qd exits %d with %d output lines (3 banner lines, then %s); grep counts %s marker lines"
              % (label, qd.returncode, len(lines),
                 "%d report lines" % (len(lines) - 3) if len(lines) > 4 else repr(lines[-1] if lines else ""),
                 grep.stdout.strip() or "?"))

    def warm(self, path):
        """Puts the log into the page cache the way reading it from disk does,
        as for a log written some time before it is decoded: its cached pages
        are dropped, then it is read once. (A file just written or copied can
        sit in the cache in small pieces, which makes mapping it slower.)"""
        fd = os.open(path, os.O_RDONLY)
        try:
            os.fdatasync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
        self.measure(["cat", path])

    def time_file(self, label, path, nbytes, commands=None):
        runs = self.args.runs
        commands = commands or self.commands(path)
        self.warm(path)
        samples = {name: [] for name, _, _, _ in commands}
        # Round robin, so that a disturbance on the machine spreads over all commands.
        for _ in range(runs):
            for name, argv, stdin, env in commands:
                samples[name].append(self.measure(argv, stdin, env))
        med = {name: statistics.median(s["wall"] for s in runs_) for name, runs_ in samples.items()}
        greps = [name for name, _, _, _ in commands if name.startswith("grep")]
        print("%s: %s, %s bytes, median and best of %d runs, page cache warm (read from disk once)"
              % (label, self.rel(path), thousands(nbytes), runs))
        head = "%-24s %9s %9s %8s" % ("command", "median s", "best s", "MB/s")
        for g in greps:
            head += " %8s" % ("/grep" if g == greps[0] else "/grep C")
        head += " %7s %10s %8s %8s" % ("/cat", "peak RSS", "user s", "sys s")
        print(head)
        print("-" * len(head))
        for name, _, _, _ in commands:
            s = samples[name]
            line = "%-24s %9.3f %9.3f %8.0f" % (name, med[name], min(x["wall"] for x in s), nbytes / med[name] / 1e6)
            for g in greps:
                line += " %8.2f" % (med[name] / med[g])
            line += " %7.2f %7s KiB %8.3f %8.3f" % (
                med[name] / med["cat FILE"], thousands(max(x["rss"] for x in s)),
                statistics.median(x["user"] for x in s), statistics.median(x["sys"] for x in s))
            statuses = sorted({x["status"] for x in s})
            if statuses != [0] and not (name.startswith("grep") and statuses == [1]):
                line += "  exit %s" % ",".join(map(str, statuses))
            print(line)
        print("MB = 10^6 bytes; ratios are of median wall times (below 1: faster than the other command).")
        if any(x["status"] == 1 for name in greps for x in samples[name]):
            print("grep exits 1 here because it finds no line.")
        return samples

    # ---- every report: qd -all ---------------------------------------------

    def reports_log(self, size, reports):
        """A log of the given size with reports answers spread through it, made or reused."""
        name = "reports-%s-%d" % (size_label(size).replace(" ", ""), reports)
        path = os.path.join(self.work, name + ".log")
        stamp_path = os.path.join(self.work, name + ".json")
        with open(genlog.__file__, "rb") as source:
            generator = hashlib.sha1(source.read()).hexdigest()
        try:
            with open(stamp_path) as f:
                stamp = json.load(f)
            if stamp.get("generator") == generator and os.path.getsize(path) == stamp["bytes"]:
                return path, stamp
        except (OSError, ValueError, KeyError):
            pass
        started = time.perf_counter()
        stamp = dict(genlog.write_reports_log(size, path, reports), generator=generator)
        print("generated %s (%s, %s answers) in %.1f s" % (self.rel(path), size_label(size),
                                                            thousands(reports), time.perf_counter() - started))
        with open(stamp_path, "w") as f:
            json.dump(stamp, f)
        return path, stamp

    def compressed(self, path):
        """The log compressed by gzip (fastest level), made or reused."""
        gz = path + ".gz"
        if not os.path.exists(gz) or os.path.getmtime(gz) < os.path.getmtime(path):
            started = time.perf_counter()
            with open(gz + ".part", "wb") as out:
                subprocess.run(["gzip", "-1", "-c", path], stdout=out, check=True)
            os.replace(gz + ".part", gz)
            print("compressed %s into %s (%s bytes) in %.1f s" % (self.rel(path), self.rel(gz),
                                                                  thousands(os.path.getsize(gz)),
                                                                  time.perf_counter() - started))
        return gz

    def all_reports(self, size, small, reports):
        print()
        print("qd -all: every report of a log with %s complete answers spread through %s of terminal noise"
              % (thousands(reports), size_label(size)))
        path, stamp = self.reports_log(size, reports)
        small_reports = max(1, reports * small // size)
        small_path, _ = self.reports_log(small, small_reports)
        done = subprocess.run([self.qd, "-all", path], capture_output=True, check=False)
        lines = done.stdout.decode("latin-1").splitlines()
        headers = sum(1 for line in lines if line.startswith("Report "))
        grep = subprocess.run(["grep", "-c", "-F", MARKER, path], capture_output=True, text=True,
                              env=dict(os.environ, LC_ALL="C"), check=False)
        print("qd -all exits %d with %s report headers, last line %r; grep counts %s marker lines"
              % (done.returncode, thousands(headers), lines[-1] if lines else "", grep.stdout.strip() or "?"))
        # grep writes into a file: it stops at its first match when its output
        # is /dev/null. The others write to /dev/null as everywhere else here.
        gz = self.compressed(path)
        commands = [("qd -all FILE", [self.qd, "-all", path], None, None),
                    ("qd -all -json FILE", [self.qd, "-all", "-json", path], None, None),
                    ("qd -calls FILE", [self.qd, "-calls", path], None, None),
                    ("qd -csv FILE", [self.qd, "-csv", path], None, None),
                    ("qd -summary FILE", [self.qd, "-summary", path], None, None),
                    ("qd -summary --by=day", [self.qd, "-summary", "--by=day", path], None, None),
                    ("qd --html FILE", [self.qd, "--html", path], None, None),
                    ("qd -calls --failed FILE", [self.qd, "-calls", "--failed", path], None, None),
                    ("qd -csv --sort=rate", [self.qd, "-csv", "--sort=rate", path], None, None),
                    ("qd -all <FILE", [self.qd, "-all"], ("file", path), None),
                    ("cat FILE | qd -all", [self.qd, "-all"], ("pipe", path), None),
                    ("qd -all FILE.gz", [self.qd, "-all", gz], None, None),
                    ("zcat FILE.gz | qd -all", ["sh", "-c", 'zcat "$0" | "$1" -all', gz, self.qd], None, None),
                    ("qd FILE (first only)", [self.qd, path], None, None)]
        commands += [(name, argv, stdin, dict(env, SPAWN_OUTPUT=os.path.join(self.work, "grep-count.txt")))
                     for name, argv, stdin, env in self.commands(path) if name.startswith("grep")]
        commands += [c for c in self.commands(path) if c[0] == "cat FILE"]
        samples = self.time_file("log with %s reports" % thousands(reports), path, stamp["bytes"], commands)
        median = medians(samples)
        print("qd -all -json against qd -all, same run: %.2f" % (median["qd -all -json FILE"] / median["qd -all FILE"]))
        self.figure("qd -all / cat, log with %s reports (%s)" % (thousands(reports), size_label(size)),
                    median["qd -all FILE"] / median["cat FILE"])
        self.figure("qd -all -json / qd -all, log with %s reports" % thousands(reports),
                    median["qd -all -json FILE"] / median["qd -all FILE"])
        for mode in ("-calls", "-csv", "-summary", "--html", "-calls --failed"):
            self.figure("qd %s / qd -all -json, log with %s reports" % (mode, thousands(reports)),
                        median["qd %s FILE" % mode] / median["qd -all -json FILE"])
        for mode in ("-summary --by=day", "-csv --sort=rate"):
            self.figure("qd %s / qd -all -json, log with %s reports" % (mode, thousands(reports)),
                        median["qd %s" % mode] / median["qd -all -json FILE"])
        self.figure("qd -all FILE.gz / zcat FILE.gz | qd -all, log with %s reports" % thousands(reports),
                    median["qd -all FILE.gz"] / median["zcat FILE.gz | qd -all"])
        rss = {}
        for label, log in (("1 GiB" if size == GIB else size_label(size), path), (size_label(small), small_path)):
            rss[label] = max(self.measure([self.qd, "-all", log])["rss"] for _ in range(3))
            rss[label + " -json"] = max(self.measure([self.qd, "-all", "-json", log])["rss"] for _ in range(3))
        print("peak resident memory of `qd -all [-json] FILE` (highest of 3 runs): %s"
              % ", ".join("%s KiB at %s" % (thousands(v), k) for k, v in rss.items()))
        big, big_json, little, little_json = rss.values()
        print("ratio of the two: %.2f; with -json: %.2f" % (big / little, big_json / little_json))
        self.million_reports()

    def million_reports(self):
        """Reports per second of qd -all where nearly every line is a report."""
        million = os.path.join(self.work, "million-reports.log")
        record = (b"22.12.2026 12:31:44.20 - Recv: DIAG <2A4D3263 0=10 1=7 60=3C 7=1>\n"
                  b"22.12.2026 12:31:44.21 - Recv: OK\n")
        if not os.path.exists(million) or os.path.getsize(million) != len(record) * 1000000:
            with open(million, "wb") as f:
                f.write(record * 1000000)
        print()
        print("a log of a million short reports (a marker line and OK each)")
        commands = [("qd -all FILE", [self.qd, "-all", million], None, None),
                    ("qd -all -json FILE", [self.qd, "-all", "-json", million], None, None),
                    ("cat FILE", ["cat", million], None, None)]
        samples = self.time_file("million reports", million, os.path.getsize(million), commands)
        median = medians(samples)
        for name in ("qd -all FILE", "qd -all -json FILE"):
            print("%s: %s reports/s, peak resident memory %s KiB"
                  % (name, thousands(int(1000000 / median[name])), thousands(max(x["rss"] for x in samples[name]))))
        self.figure("qd -all, a million short reports", 1000000 / median["qd -all FILE"], " reports/s")
        self.figure("qd -all -json, a million short reports", 1000000 / median["qd -all -json FILE"], " reports/s")

    def dense(self, size):
        """A marker-free log made of words that resemble the marker."""
        path = os.path.join(self.work, "dense-%s.log" % size_label(size).replace(" ", ""))
        stamp_path = path[:-4] + ".json"
        with open(genlog.__file__, "rb") as source:
            generator = hashlib.sha1(source.read()).hexdigest()
        try:
            with open(stamp_path) as f:
                fresh = json.load(f) == {"generator": generator, "bytes": os.path.getsize(path)}
        except (OSError, ValueError):
            fresh = False
        if not fresh:
            nbytes = genlog.write_dense(path, size)
            with open(stamp_path, "w") as f:
                json.dump({"generator": generator, "bytes": nbytes}, f)
        nbytes = os.path.getsize(path)
        label = "log of marker-like words"
        with open(path, "rb") as f:
            sample = f.read(1 << 20)
        print()
        print("%s: %.1f%% of its bytes are 'D', %.1f%% are '<', %s lines in the first MiB hold \"<2A4D3263\""
              " (words: %s; near-markers: %s)"
              % (label, 100.0 * sample.count(b"D") / len(sample), 100.0 * sample.count(b"<") / len(sample),
                 thousands(sum(1 for line in sample.split(b"\n") if b"<2A4D3263" in line)),
                 ", ".join(w.decode() for w in genlog.DENSE_WORDS[:9]),
                 ", ".join(repr(w.decode()) for w in genlog.NEAR_MARKERS)))
        self.check_outputs(label, path)
        done = subprocess.run([self.qd, "-all", path], capture_output=True, check=False)
        print("qd -all exits %d with last line %r" % (done.returncode, done.stdout.decode("latin-1").splitlines()[-1]))
        samples = self.time_file(label, path, nbytes, self.commands(path, modes=True))
        median = medians(samples)
        self.figure("qd -all / cat, dense (%s)" % size_label(size), median["qd -all FILE"] / median["cat FILE"])
        self.default_figures("dense (%s)" % size_label(size), median)
        return samples

    def memory_sizes(self, largest):
        """32 MiB, four times that and so on up to largest, with the size of
        the main logs; the largest sizes are left out where the disk cannot
        hold their logs (with a gigabyte to spare)."""
        sizes = []
        size = 32 * MIB
        while size < largest:
            sizes.append(size)
            size *= 4
        sizes = sorted(set(sizes) | {largest, self.args.size})
        free = shutil.disk_usage(self.work).free

        def needed(chosen):   # the log without report and the one with, where not made yet
            return sum(2 * s for s in chosen if not os.path.exists(self.log_paths(s)[2]))

        kept = list(sizes)
        while len(kept) > 1 and needed(kept) + GIB > free:
            kept.pop()
        if kept != sizes:
            print("not enough free disk space in %s for the logs of %s (%.1f GiB free): largest size measured is %s"
                  % (self.rel(self.work), size_label(sizes[-1]), free / GIB, size_label(kept[-1])))
        return kept

    def memory(self, sizes):
        """Peak RSS of qd in every mode over logs of growing size."""
        modes = [("qd", []), ("qd -json", ["-json"]), ("qd -all", ["-all"]), ("qd -all -json", ["-all", "-json"])]
        print()
        print("peak resident memory of `qd [MODE] FILE >/dev/null` in KiB (highest of %d runs), by log size;"
              % self.args.memory_runs)
        print("noise: log without report; report: the same log with the answer at its end")
        head = "%-9s" % "log size"
        for name, _ in modes:
            head += " %15s %15s" % (name + " noise", name + " report")
        print(head)
        print("-" * len(head))
        peaks = {}
        for size in sizes:
            noise, diag, _ = self.logs(size, quiet=True)
            line = "%-9s" % size_label(size)
            for name, options in modes:
                for kind, path in (("noise", noise), ("report", diag)):
                    peak = max(self.measure([self.qd] + options + [path])["rss"]
                               for _ in range(self.args.memory_runs))
                    peaks.setdefault((name, kind), []).append(peak)
                    line += " %15s" % thousands(peak)
            print(line)
        if len(sizes) > 1:
            for (name, kind), found in peaks.items():
                self.figure("peak RSS of %s, %s: %s / %s" % (name, kind, size_label(sizes[-1]), size_label(sizes[0])),
                            found[-1] / found[0])

    def heap(self, sizes):
        print()
        print("heap use of qd under valgrind memcheck (--trace-children=no), output on /dev/null,")
        print("log with report at its end")
        valgrind = shutil.which("valgrind")
        if not valgrind:
            print("  valgrind is not installed: heap count not measured")
            self.problems.append("valgrind missing")
            return
        counts = {}
        print("%-16s %10s %8s %8s %16s %9s" % ("command", "log size", "allocs", "frees", "bytes allocated", "time s"))
        for mode, title in ((None, "qd FILE"), ("pipe", "cat FILE | qd")):
            for size in sizes:
                _, diag, _ = self.logs(size, quiet=True)
                log = os.path.join(self.work, "memcheck-%s-%s.txt" % ("pipe" if mode else "file", size_label(size).replace(" ", "")))
                argv = [valgrind, "--tool=memcheck", "--trace-children=no", "--log-file=" + log, self.qd]
                started = time.perf_counter()
                if mode == "pipe":
                    feeder = subprocess.Popen(["cat", diag], stdout=subprocess.PIPE)
                    subprocess.run(argv, stdin=feeder.stdout, stdout=subprocess.DEVNULL, check=False)
                    feeder.stdout.close()
                    feeder.wait()
                else:
                    subprocess.run(argv + [diag], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=False)
                took = time.perf_counter() - started
                with open(log, errors="replace") as f:
                    text = f.read()
                found = re.search(r"total heap usage: ([\d,]+) allocs, ([\d,]+) frees, ([\d,]+) bytes allocated", text)
                if not found:
                    print("%-16s %10s  no heap summary in %s" % (title, size_label(size), self.rel(log)))
                    self.problems.append("memcheck gave no summary")
                    continue
                allocs, frees, nbytes = found.groups()
                counts.setdefault(title, []).append(allocs)
                print("%-16s %10s %8s %8s %16s %9.1f" % (title, size_label(size), allocs, frees, nbytes, took))
        for title, found in counts.items():
            print("%s: %s" % (title, "the same number of allocations at every size" if len(set(found)) == 1
                              else "the number of allocations differs between sizes: " + ", ".join(found)))
        print("(`qd FILE` searches a file of 16 MiB or more with threads first: their start allocates"
              " the same few blocks at any larger size)")

    def sites(self, size):
        print()
        heaptrack = shutil.which("heaptrack")
        heaptrack_print = shutil.which("heaptrack_print")
        if not heaptrack or not heaptrack_print:
            print("heaptrack is not installed: allocation sites not listed")
            self.problems.append("heaptrack missing")
            return
        _, diag, _ = self.logs(size, quiet=True)
        out = os.path.join(self.work, "heaptrack-qd")
        for old in os.listdir(self.work):
            if old.startswith("heaptrack-qd."):
                os.remove(os.path.join(self.work, old))
        subprocess.run([heaptrack, "-o", out, self.qd, diag], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        data = [f for f in os.listdir(self.work) if f.startswith("heaptrack-qd.")]
        if not data:
            print("heaptrack wrote no data: allocation sites not listed")
            self.problems.append("heaptrack gave no data")
            return
        report = subprocess.run([heaptrack_print, "-f", os.path.join(self.work, data[0]), "-a", "1", "-p", "0",
                                 "-T", "0", "-l", "0", "-n", "50", "-s", "50"],
                                capture_output=True, text=True, errors="replace", check=False).stdout
        print("allocation sites of `qd FILE` (heaptrack, %s log with report; innermost frame first,"
              " then the calls that led to it)" % size_label(size))
        sites = parse_heaptrack(report)
        if not sites:
            print(report)
            return
        qd_name = os.path.basename(self.qd)
        for calls, peak, frames in sites:
            func, at, lib = frames[0]
            ours = next((f for f in frames if os.path.basename(f[2]) == qd_name), None)
            reached = ("reached from qd in %s (%s)" % (ours[0], self.rel(ours[1]) if ours[1].startswith(self.root) else ours[1])
                       if ours else "no frame of qd: made while the libraries are loaded, before main")
            print("  %s call%s, %s: %s in %s; %s"
                  % (calls, "" if calls == "1" else "s", peak, func, os.path.basename(lib) or "?", reached))
            for func, at, lib in frames:
                if at.startswith(self.root + os.sep):
                    at = self.rel(at)
                print("      %-34s %-30s %s" % (func, at, os.path.basename(lib)))
        total = re.search(r"calls to allocation functions: (\d+)", report)
        if total:
            print("  calls to allocation functions in all: %s" % total.group(1))


def medians(samples):
    return {name: statistics.median(x["wall"] for x in runs) for name, runs in samples.items()}


def parse_heaptrack(report):
    """(calls, peak, [(function, place)]) per site from heaptrack_print -a:
    the allocating frame followed by the backtrace below it."""
    section = report.split("MOST CALLS TO ALLOCATION FUNCTIONS", 1)
    if len(section) != 2:
        return []
    body = re.split(r"\n(?:total runtime|PEAK MEMORY|MEMORY LEAKS|MOST TEMPORARY)", section[1])[0]
    sites = []
    for block in re.split(r"\n\s*\n", body.strip()):
        lines = block.splitlines()
        head = re.match(r"(\d+) calls to allocation functions with (\S+) peak consumption from", lines[0] if lines else "")
        if not head:
            continue
        frames = []  # [function, "at" place, "in" object]
        for line in lines[1:]:
            text = line.strip()
            if re.match(r"\d+ calls with", text):
                continue
            if text.startswith("at ") and frames:
                frames[-1][1] = text[3:]
            elif text.startswith("in ") and frames:
                frames[-1][2] = text[3:]
            else:
                frames.append([text, "", ""])
        # A frame without "in" was inlined into the object of the frame before it.
        for before, frame in zip(frames, frames[1:]):
            frame[2] = frame[2] or before[2]
        sites.append((head.group(1), head.group(2) + " peak", [tuple(f) for f in frames]))
    return sites


def main():
    parser = argparse.ArgumentParser(prog="scripts/bench", description=__doc__)
    parser.add_argument("--root", required=True, help=argparse.SUPPRESS)
    parser.add_argument("--qd", required=True, help=argparse.SUPPRESS)
    parser.add_argument("--spawn", required=True, help=argparse.SUPPRESS)
    # A string default goes through parse_size too, so a bad $QD_BENCH_SIZE is a usage error.
    parser.add_argument("--size", type=parse_size, default=os.environ.get("QD_BENCH_SIZE", "1G"),
                        help="size of the two big logs (default 1G, or $QD_BENCH_SIZE)")
    parser.add_argument("--small", type=parse_size, default=MIB, help="small log for memory and heap (default 1M)")
    parser.add_argument("--medium", type=parse_size, default=256 * MIB,
                        help="larger log for the valgrind heap count (default 256M)")
    parser.add_argument("--dense", type=parse_size, default=None,
                        help="size of the log of marker-like words (default: --size)")
    parser.add_argument("--memory-max", type=parse_size, default=None,
                        help="largest log of the memory sweep from 32M (default 4 times --size;"
                             " less where the disk has no room)")
    parser.add_argument("--memory-runs", type=int, default=2, help="runs per peak memory figure (default 2)")
    parser.add_argument("--threads", type=lambda t: [int(n) for n in t.split(",") if n], default=[1, 4],
                        help="thread counts of the search of `qd FILE` to time beside its default (default 1,4)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs of each command (default 5)")
    parser.add_argument("--no-heap", action="store_true", help="skip valgrind and heaptrack")
    parser.add_argument("--reports", type=int, default=10000,
                        help="answers in the log for qd -all (default 10000)")
    parser.add_argument("--only-all", action="store_true", help="measure only qd -all")
    args = parser.parse_args()
    if args.runs < 1 or args.memory_runs < 1:
        parser.error("--runs and --memory-runs must be at least 1")
    if args.dense is None:
        args.dense = args.size
    if args.memory_max is None:
        args.memory_max = 4 * args.size

    bench = Bench(args)
    try:
        bench.header()
        if args.only_all:
            bench.all_reports(args.size, args.small, args.reports)
            bench.summary()
            return 0
        for size in sorted({args.small, args.medium, args.size}):
            bench.logs(size)
        print()
        bench.speed(args.size)
        bench.dense(args.dense)
        bench.all_reports(args.size, args.small, args.reports)
        bench.memory(bench.memory_sizes(args.memory_max))
        if not args.no_heap:
            bench.heap([args.small, args.medium])
            bench.sites(args.small)
        bench.summary()
    except (RuntimeError, OSError) as problem:
        print("\nbenchmark stopped: %s" % problem, file=sys.stderr)
        return 1
    if bench.problems:
        print("\ncould not be measured: %s" % "; ".join(bench.problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
