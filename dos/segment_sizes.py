#!/usr/bin/env python3
"""Prints how the DOS program fills its one 64 KB segment, from the linker's
map file, and fails when the parts do not fit.

    segment_sizes.py qdd2.map
"""

import re
import sys

SEGMENT = 0x10000
PSP = 0x100


def sections(text):
    """Output sections of the map: name -> (address, size)."""
    found = {}
    for m in re.finditer(r"^(\.[a-z]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)", text, re.M):
        found.setdefault(m.group(1), (int(m.group(2), 16), int(m.group(3), 16)))
    return found


def main():
    path = sys.argv[1]
    with open(path, encoding="latin-1") as f:
        found = sections(f.read())
    parts = [("code", ".text"), ("constants", ".rodata"), ("data", ".data"),
             ("bss", ".bss"), ("stack", ".stack")]
    sizes = {label: found.get(name, (0, 0))[1] for label, name in parts}
    stack_address, stack_size = found[".stack"]
    end = stack_address + stack_size
    print("%s: " % path.rsplit("/", 1)[-1].replace(".map", ".exe")
          + ", ".join("%s %d" % (label, sizes[label]) for label, _ in parts)
          + "; PSP %d, segment used %d of %d bytes (%d free)"
          % (PSP, end, SEGMENT, SEGMENT - end))
    if end > SEGMENT or stack_size != 2048:
        print("the program does not fit its 64 KB segment with a 2048-byte stack")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
