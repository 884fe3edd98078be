#!/usr/bin/env python3
"""Checks of what the native build ships: the manual page, the installed
tree and the Debian package.

    native_package_checks.py man --page build/native/console/qd.1 --qd build/native/bin/qd --version 1.1.0.1
    native_package_checks.py install --build-dir build/native --qd build/native/bin/qd --work DIR
    native_package_checks.py deb --build-dir build/native --qd build/native/bin/qd --work DIR --version 1.1.0.1

Each check prints what it expected and what it got, and exits non-zero on
the first failed group of checks.  Standard library only.
"""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
EXAMPLES = sorted((ROOT / "examples").glob("*.log"))
PACKAGE = "qalimo-diagnostics"
DOC_DIR = Path("share/doc") / PACKAGE

# One pair for every key the decoder knows, so that every item of the report
# appears and its label can be looked for in the manual page.
EVERY_KEY_LOG = (
    "DIAG <2A4D3263 0=10 1=7 2=0 3=0 4=C1 5=C2 10=17 11=B 12=2E 13=21 14=27 15=2D>\n"
    "DIAG <2A4D3263 16=14 17=1F4 18=40F36605 20=C 21=C 22=C80 23=C80 24=725 25=780>\n"
    "DIAG <2A4D3263 26=7080 27=7080 30=0 31=1 32=1 33=1 34=6720 35=7080 36=2 37=1>\n"
    "DIAG <2A4D3263 40=1 41=100 42=0 43=3 44=1 45=800 50=2 51=2 52=1 53=2 54=0 55=0>\n"
    "DIAG <2A4D3263 56=1 57=2 58=0 59=0 60=3C 61=0 FF=1.2>\n"
    "OK\n")
REPORT_ITEMS = 36

failures = []


def check(ok, what, expected=None, got=None):
    if ok:
        return
    text = "FAIL: " + what
    if expected is not None or got is not None:
        text += f"\n  expected: {expected!r}\n  got:      {got!r}"
    failures.append(text)
    print(text)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, **kwargs)


def report_labels(report):
    """Labels of the item lines of a report (the text before ': ')."""
    labels = []
    for line in report.splitlines()[3:]:
        label, sep, _ = line.partition(":")
        if sep and not line.startswith("unrecognized"):
            labels.append(label.rstrip())
    return labels


def check_man(opts):
    page = Path(opts.page)
    # groff sends its warnings to standard error and still exits 0.
    for name, cmd, env in [
        ("groff", ["groff", "-man", "-ww", "-z", "-Tutf8", str(page)], {}),
        ("man", ["man", "--warnings=w", "-l", str(page)], {"MANWIDTH": "80", "MAN_KEEP_STDERR": "1"}),
    ]:
        res = run(cmd, env={**os.environ, **env})
        check(res.returncode == 0 and res.stderr == b"",
              f"{name} renders {page} without warnings", "status 0, no messages",
              (res.returncode, res.stderr.decode(errors="replace")))

    source = page.read_text()
    th = re.search(r'^\.TH QD 1 "[^"]*" "Qalimo Diagnostics ([^"]*)"', source, re.M)
    check(th and th.group(1) == opts.version, "the page names the program's version",
          opts.version, th and th.group(1))

    rendered = run(["man", "-l", str(page)], env={**os.environ, "MANWIDTH": "200"}).stdout.decode()
    # Rendered text keeps words but not the source's fonts; blanks are evened
    # out so that a label split by filling still matches.
    flat = " ".join(rendered.replace("\u2010", "-").split())

    usage = run([opts.qd, "-h"]).stdout.decode().strip()
    synopsis = usage.removeprefix("Usage: #")
    check(usage.startswith("Usage: #qd ") and synopsis in flat,
          "SYNOPSIS is the program's usage line", synopsis,
          re.search(r"SYNOPSIS (.*?) DESCRIPTION", flat) and re.search(r"SYNOPSIS (.*?) DESCRIPTION", flat).group(1))
    check(usage in flat, "OPTIONS quote the usage line as the program writes it", usage, None)

    report = run([opts.qd], input=EVERY_KEY_LOG.encode()).stdout.decode()
    labels = report_labels(report)
    check(len(labels) == REPORT_ITEMS, "a log with every key gives every report item",
          REPORT_ITEMS, labels)
    items = flat.partition("REPORT ITEMS")[2].partition("EXIT STATUS")[0]
    for label in labels:
        check(label in items, f"REPORT ITEMS explain {label!r}", label, None)
    listed = [lab for lab in labels if lab in items]
    positions = [items.find(lab) for lab in listed]
    check(positions == sorted(positions), "REPORT ITEMS keep the report's order", listed, None)

    for status in ("0", "1"):
        check(re.search(rf"EXIT STATUS.* {status} ", flat) is not None,
              f"EXIT STATUS lists status {status}")


def decode_examples(qd, env=None):
    outputs = {}
    for log in EXAMPLES:
        res = run([str(qd), str(log)], env=env)
        outputs[log.name] = (res.returncode, res.stdout)
    return outputs


def web_page_files(opts):
    """The web page's files the build ships (--web-page DIR: its folder), as
    paths below the prefix; none when the build has no web page."""
    if not opts.web_page:
        return {}
    return {f"share/{PACKAGE}/web/{name}": Path(opts.web_page) / name for name in opts.web_files.split(",")}


def check_tree(root, qd_built, build_dir, what, man_name="qd.1.gz", web_page=None):
    """The installed layout below root (a prefix such as /usr)."""
    for installed, built in (web_page or {}).items():
        copy = root / installed
        check(copy.is_file() and copy.read_bytes() == built.read_bytes(),
              f"{what}: the web page's {installed} is the built one", str(built), str(copy))
    qd = root / "bin/qd"
    check(qd.is_file() and os.access(qd, os.X_OK), f"{what}: bin/qd is an executable", str(qd), None)
    man = root / "share/man/man1" / man_name
    check(man.is_file(), f"{what}: the manual page is in share/man/man1", str(man), None)
    if man.is_file():
        check(gzip.decompress(man.read_bytes()) == (Path(build_dir) / "console/qd.1").read_bytes(),
              f"{what}: the installed manual page is the built console/qd.1")
    for log in EXAMPLES:
        copy = root / DOC_DIR / "examples" / log.name
        check(copy.is_file() and copy.read_bytes() == log.read_bytes(),
              f"{what}: example {log.name} in {DOC_DIR}/examples", str(copy), None)
    if qd.is_file():
        expected = decode_examples(qd_built)
        got = decode_examples(qd)
        for name in expected:
            check(got[name] == expected[name], f"{what}: installed qd decodes {name} as the build does",
                  expected[name], got[name])
            check(expected[name][0] == 0 and b"TX/RX" in expected[name][1],
                  f"{what}: {name} gives a report with items", "status 0 and item lines", expected[name])


def fresh_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


def check_install(opts):
    prefix = fresh_dir(Path(opts.work)) / "prefix"
    res = run(["cmake", "--install", opts.build_dir, "--prefix", str(prefix)])
    check(res.returncode == 0, "cmake --install succeeds", 0, res.stderr.decode())
    check_tree(prefix, opts.qd, opts.build_dir, "cmake --install", web_page=web_page_files(opts))


def deb_field(deb, name):
    return run(["dpkg-deb", "-f", str(deb), name]).stdout.decode().strip()


def package_of_library(soname, arch):
    res = run(["dpkg", "-S", f"*/{soname}"])
    # A package of the architecture; else one that is not Multi-Arch: same,
    # named without it, that holds the library in the architecture's folder.
    lines = [line.partition(": ") for line in res.stdout.decode().splitlines()]
    for owner, _, path in lines:
        if owner.endswith(f":{arch}") and path.endswith(f"/{soname}"):
            return owner.split(":")[0]
    triplet = run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"]).stdout.decode().strip()
    for owner, _, path in lines:
        if ":" not in owner and path.endswith(f"/{triplet}/{soname}"):
            return owner
    return None


def check_deb(opts):
    work = fresh_dir(Path(opts.work))
    res = run(["cpack", "-G", "DEB", "--config", str(Path(opts.build_dir) / "CPackConfig.cmake"),
               "-B", str(work / "out")])
    check(res.returncode == 0, "cpack -G DEB succeeds", 0, (res.stdout + res.stderr).decode())
    arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
    deb = work / "out" / f"{PACKAGE}_{opts.version}_{arch}.deb"
    check(deb.is_file(), "the package file has the Debian name", deb.name,
          sorted(p.name for p in (work / "out").glob("*.deb")))
    if failures:
        return
    print(f"package: {deb.name}, {deb.stat().st_size} bytes")

    fields = {
        "Package": PACKAGE,
        "Version": opts.version,
        "Architecture": arch,
        "Section": "utils",
    }
    for name, expected in fields.items():
        got = deb_field(deb, name)
        check(got == expected, f"control field {name}", expected, got)
    check(re.fullmatch(r".+ <[^@ ]+@[^> ]+>", deb_field(deb, "Maintainer")) is not None,
          "control field Maintainer is a name and an address", "Name <address>", deb_field(deb, "Maintainer"))
    description = deb_field(deb, "Description").splitlines()
    check(len(description) > 1 and description[0] and all(line.startswith(" ") for line in description[1:]),
          "control field Description has a summary and an indented long text", None, description)

    # Depends must name exactly the packages that own the libraries the
    # program needs: what dpkg-shlibdeps finds, nothing guessed on top.
    depends = {d.split()[0] for d in (x.strip() for x in deb_field(deb, "Depends").split(",")) if d}
    needed = re.findall(r"\(NEEDED\).*\[(.+)\]", run(["readelf", "-d", opts.qd]).stdout.decode())
    owners = {package_of_library(soname, arch) for soname in needed}
    check(needed and None not in owners, "every needed library has an owning package", needed, owners)
    check(depends == owners, "Depends are the owners of the needed libraries", sorted(owners), sorted(depends))

    listing = run(["dpkg-deb", "-c", str(deb)]).stdout.decode().splitlines()
    files = sorted(line.split()[-1].removeprefix("./") for line in listing if not line.startswith("d"))
    expected_files = sorted(
        ["usr/bin/qd", "usr/share/man/man1/qd.1.gz", f"usr/{DOC_DIR}/copyright"]
        + [f"usr/{DOC_DIR}/examples/{log.name}" for log in EXAMPLES]
        + [f"usr/{name}" for name in web_page_files(opts)])
    check(files == expected_files, "the package holds exactly its files", expected_files, files)
    users = {tuple(line.split()[1].split("/")) for line in listing}
    check(users == {("root", "root")}, "every file belongs to root", {("root", "root")}, users)

    root = work / "root"
    res = run(["dpkg", "-x", str(deb), str(root)])
    check(res.returncode == 0, "dpkg -x unpacks the package", 0, res.stderr.decode())
    check_tree(root / "usr", opts.qd, opts.build_dir, "package", web_page=web_page_files(opts))
    file_type = run(["file", "-b", str(root / "usr/bin/qd")]).stdout.decode()
    check("not stripped" not in file_type, "the packaged program is stripped", "stripped", file_type)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["man", "install", "deb"])
    parser.add_argument("--qd", required=True)
    parser.add_argument("--page")
    parser.add_argument("--version")
    parser.add_argument("--build-dir")
    parser.add_argument("--work")
    parser.add_argument("--web-page")
    parser.add_argument("--web-files", default="")
    opts = parser.parse_args()
    {"man": check_man, "install": check_install, "deb": check_deb}[opts.what](opts)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
