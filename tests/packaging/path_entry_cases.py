#!/usr/bin/env python3
"""Cases of path_entry.exe, the helper that puts the installation folder on
the PATH and takes it off again.  Run under the Wine rig; every case works on
a value "Path" under a key of its own in HKEY_CURRENT_USER (the helper's
third argument), never on the prefix's real PATH, which other tests use.

    path_entry_cases.py --wine wine --path-entry path_entry.exe

Wine hands only the low byte of a Windows exit code to Linux.
"""

import argparse
import re
import subprocess
import sys

# A guard against a helper that never returns; not a measure of speed.
HANG_GUARD_SECONDS = 60
KEY = r"Software\QdPathEntryCases"
E_INVALIDARG_LOW_BYTE = 0x80070057 & 0xFF

# Longer than the 1024 characters the installer's own strings hold.
LONG = ";".join(f"C:\\Tools\\Package {n:03d}\\bin" for n in range(140))
assert len(LONG) > 3000

# (what, value before (None: no value), its type, arguments, value after, type after)
CASES = [
    ("add: a missing value becomes the folder",
     None, "REG_EXPAND_SZ", ["add", r"C:\Q D"], r"C:\Q D", "REG_EXPAND_SZ"),
    ("add: appended after a ';', variables left unexpanded",
     r"C:\A;%SystemRoot%\system32", "REG_EXPAND_SZ", ["add", r"C:\Q D"],
     r"C:\A;%SystemRoot%\system32;C:\Q D", "REG_EXPAND_SZ"),
    ("add: a value that ends with ';' gets no second one",
     "C:\\A;", "REG_EXPAND_SZ", ["add", r"C:\Q D"], r"C:\A;C:\Q D", "REG_EXPAND_SZ"),
    ("add: an entry in other letter case with a closing backslash counts as the folder",
     r"C:\A;c:\q d\;C:\B", "REG_EXPAND_SZ", ["add", r"C:\Q D"], r"C:\A;c:\q d\;C:\B", "REG_EXPAND_SZ"),
    ("add: a folder given with a closing backslash is written without it",
     r"C:\A", "REG_EXPAND_SZ", ["add", "C:\\Q D\\"], r"C:\A;C:\Q D", "REG_EXPAND_SZ"),
    ("add: an entry that only begins like the folder is another folder",
     r"C:\Q D2", "REG_EXPAND_SZ", ["add", r"C:\Q D"], r"C:\Q D2;C:\Q D", "REG_EXPAND_SZ"),
    ("add: a REG_SZ value stays REG_SZ",
     r"C:\A", "REG_SZ", ["add", r"C:\Q D"], r"C:\A;C:\Q D", "REG_SZ"),
    ("add: a value of more than 3000 characters is kept whole",
     LONG, "REG_EXPAND_SZ", ["add", r"C:\Q D"], LONG + r";C:\Q D", "REG_EXPAND_SZ"),
    ("remove: the only entry leaves an empty value",
     r"C:\Q D", "REG_EXPAND_SZ", ["remove", r"C:\Q D"], "", "REG_EXPAND_SZ"),
    ("remove: the other entries stay as they were, empty ones included",
     r"C:\A;;C:\Q D;%X%\b", "REG_EXPAND_SZ", ["remove", r"C:\Q D"], r"C:\A;;%X%\b", "REG_EXPAND_SZ"),
    ("remove: every entry naming the folder, in any letter case, with or without closing backslashes",
     "C:\\Q D;C:\\A;c:\\q d\\\\;C:\\Q D", "REG_EXPAND_SZ", ["remove", r"C:\Q D"], r"C:\A", "REG_EXPAND_SZ"),
    ("remove: a folder that is not there changes nothing",
     r"C:\A;C:\Q D2", "REG_EXPAND_SZ", ["remove", r"C:\Q D"], r"C:\A;C:\Q D2", "REG_EXPAND_SZ"),
    ("remove: from a value of more than 3000 characters",
     LONG + r";C:\Q D", "REG_EXPAND_SZ", ["remove", r"C:\Q D"], LONG, "REG_EXPAND_SZ"),
    ("remove: a missing value stays missing",
     None, "REG_EXPAND_SZ", ["remove", r"C:\Q D"], None, None),
]

# (what, arguments, expected exit status); the value must stay as it was.
REFUSED = [
    ("an unknown action", ["append", r"C:\Q D"], E_INVALIDARG_LOW_BYTE),
    ("a folder holding ';'", ["add", r"C:\Q;D"], E_INVALIDARG_LOW_BYTE),
    ("an empty folder", ["add", ""], E_INVALIDARG_LOW_BYTE),
    ("a folder that is only a backslash", ["add", "\\"], E_INVALIDARG_LOW_BYTE),
]

VALUE_LINE = re.compile(r"^    Path    (REG_[A-Z_]+)(?:    (.*))?$", re.IGNORECASE)


def run(wine, *args):
    return subprocess.run([wine, *args], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=HANG_GUARD_SECONDS, text=True, encoding="cp1252")


def key_of(number):
    return f"{KEY}\\{number}"


def set_value(wine, key, value, kind):
    run(wine, "reg", "delete", f"HKCU\\{key}", "/f")
    if value is None:
        run(wine, "reg", "add", f"HKCU\\{key}", "/f")
    else:
        res = run(wine, "reg", "add", f"HKCU\\{key}", "/v", "Path", "/t", kind, "/d", value, "/f")
        if res.returncode != 0:
            raise RuntimeError(f"reg add failed: {res.stdout}{res.stderr}")


def get_value(wine, key):
    res = run(wine, "reg", "query", f"HKCU\\{key}", "/v", "Path")
    for line in res.stdout.splitlines():
        match = VALUE_LINE.match(line.rstrip("\r"))
        if match:
            return match.group(2) or "", match.group(1).upper()
    return None, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--path-entry", required=True)
    opts = parser.parse_args()
    failed = 0
    total = 0
    try:
        for number, (what, before, kind, args, after, kind_after) in enumerate(CASES):
            total += 1
            key = key_of(number)
            set_value(opts.wine, key, before, kind)
            res = run(opts.wine, opts.path_entry, *args, key)
            got, got_kind = get_value(opts.wine, key)
            if res.returncode == 0 and got == after and got_kind == kind_after:
                print(f"ok - {what}")
            else:
                failed += 1
                print(f"FAIL: {what}\n  status {res.returncode}\n  expected {kind_after} {after!r}\n"
                      f"  got      {got_kind} {got!r}")
        for number, (what, args, status) in enumerate(REFUSED, start=len(CASES)):
            total += 1
            key = key_of(number)
            set_value(opts.wine, key, r"C:\A", "REG_EXPAND_SZ")
            res = run(opts.wine, opts.path_entry, *args, key)
            got = get_value(opts.wine, key)
            if res.returncode == status and got == (r"C:\A", "REG_EXPAND_SZ"):
                print(f"ok - refused: {what}")
            else:
                failed += 1
                print(f"FAIL: refused: {what}\n  status {res.returncode} (expected {status}), value {got!r}")
    finally:
        run(opts.wine, "reg", "delete", f"HKCU\\{KEY}", "/f")
    print(f"{total - failed} of {total} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
