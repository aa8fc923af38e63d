#!/usr/bin/env python3
"""Lists the input sections a run of the static vorn touches, as patterns for
start_order.ld.

    cmake -S . -B /tmp/order -DCMAKE_BUILD_TYPE=Release -DVORN_STATIC=ON \
          -DVORN_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=/tmp/order/vorn.map
    cmake --build /tmp/order -j8
    valgrind --tool=lackey --trace-mem=yes --log-file=/tmp/order/trace \
          /tmp/order/vorn 2+3
    link/start_order.py /tmp/order/vorn.map /tmp/order/trace

The static build writes its map as vorn.map beside vorn, so the first step is
the release build itself when the layout of a release link is what you want.
Prints one block per output section (.text, .rodata, .data.rel.ro, .bss),
each pattern once, in the order the run first touches it. The run under
valgrind has no vDSO, so the C library's vDSO set-up (dl-object.o,
dl-setup_hash.o, dl-lookup.o, dl-misc.o) is missing from the list and is
kept in the script by hand; `perf record -e page-faults -d` on the real
binary shows what is left out.

    link/start_order.py --check link/start_order.ld build/release/vorn.map

names every pattern of the script that matches no input section of the
link (a function that was renamed, inlined away or deleted) and fails if
there is one (.ci/check_start_order).
"""
import bisect
import fnmatch
import re
import sys

SECTION = re.compile(r"^ (\S+)(?:\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*))?$")
PLACE = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\S+|__\S+)\s")
MEMBER = re.compile(r"(?:.*/)?([^/(]+\.a)\((.*)\)$")


def input_sections(map_path):
    """(address, size, input section, file, output section) of every placed
    input section in a GNU ld map."""
    out, pending, found = None, None, []
    for line in open(map_path, encoding="utf-8", errors="replace"):
        m = OUTPUT.match(line)
        if m:
            out = m.group(1)
            continue
        m = SECTION.match(line)
        if m and m.group(2):
            found.append((int(m.group(2), 16), int(m.group(3), 16), m.group(1), m.group(4), out))
            pending = None
            continue
        if m:
            pending = m.group(1)
            continue
        m = PLACE.match(line)
        if m and pending:
            found.append((int(m.group(1), 16), int(m.group(2), 16), pending, m.group(3), out))
        pending = None
    return sorted(s for s in found if s[0] and s[1])


def pattern(section, file):
    m = MEMBER.match(file)
    if m:
        archive = re.sub(r"-[0-9.]+\.a$", "*.a", m.group(1))  # libm-2.36.a
        return "*%s:%s(%s)" % (archive, m.group(2), section)
    if ".ltrans" in file or file.endswith(".cpp.o"):
        if ".str1." in section or ".cst" in section:
            # Merged strings and constants go where the merge puts them:
            # all of ours together.
            return "*.ltrans.o(.rodata.cst* .rodata.*.cst* .rodata.str* .rodata.*.str*)"
        kind, _, name = section[1:].partition(".")
        if name.startswith("_Z"):
            name = name.split(".")[0]  # clones: .constprop.0, .isra.0, .part.0
            return "*(.%s.%s .%s.%s.*)" % (kind, name, kind, name)
        return "*.ltrans.o(%s)" % section
    return "*%s(%s)" % (file.rsplit("/", 1)[-1], section)


def main(map_path, trace_path):
    sections = input_sections(map_path)
    starts = [s[0] for s in sections]
    blocks = {".text": [], ".rodata": [], ".data.rel.ro": [], ".bss": []}
    for line in open(trace_path, encoding="utf-8", errors="replace"):
        if line[:2] not in ("I ", " L", " S", " M"):
            continue
        address = int(line.split()[1].split(",")[0], 16)
        i = bisect.bisect_right(starts, address) - 1
        if i < 0 or address >= sections[i][0] + sections[i][1]:
            continue
        _, _, section, file, out = sections[i]
        block = out.split(".start")[0] if out else None
        if block in blocks:
            p = pattern(section, file)
            if p not in blocks[block]:
                blocks[block].append(p)
    for name, patterns in blocks.items():
        print("/* %s */" % name)
        for p in patterns:
            print("    " + p)


RULE = re.compile(r"^\s*(?:KEEP\s*\()?\s*(\S+?)\s*\((.*)\)\s*$")


def script_rules(script_path):
    """(line number, file pattern, section patterns) of every input-section
    rule in a linker script, comments left out."""
    text = open(script_path, encoding="utf-8").read()
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    rules = []
    for number, line in enumerate(text.split("\n"), 1):
        m = RULE.match(line)
        if not m or m.group(1).startswith("."):
            continue  # output section headers: ".text.start :"
        sections = re.sub(r"\b(?:SORT_NONE|SORT|KEEP)\s*\(|\)", " ", m.group(2)).split()
        rules.append((number, m.group(1), sections))
    return rules


def file_names(file):
    """The names an ld file pattern is matched against: archive:member for
    a member of an archive, else the path."""
    m = re.match(r"^(.*\.a)\((.*)\)$", file)
    return [m.group(1) + ":" + m.group(2), m.group(2)] if m else [file]


def check(script_path, map_path):
    placed = [(section, file_names(file)) for _, _, section, file, _ in input_sections(map_path)]
    stale = 0
    for number, file_pattern, section_patterns in script_rules(script_path):
        if not any(any(fnmatch.fnmatchcase(name, file_pattern) for name in names) and
                   any(fnmatch.fnmatchcase(section, p) for p in section_patterns)
                   for section, names in placed):
            print("%s:%d: %s(%s) matches nothing in %s" %
                  (script_path, number, file_pattern, " ".join(section_patterns), map_path))
            stale += 1
    return 1 if stale else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2], sys.argv[3]))
    if len(sys.argv) != 3:
        sys.exit("usage: start_order.py MAP TRACE | start_order.py --check SCRIPT MAP")
    main(sys.argv[1], sys.argv[2])
