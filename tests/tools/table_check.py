#!/usr/bin/env python3
"""The CSV files of /TABLE through Python's csv module.

One vorn run writes a set of tables with /TABLE ... /TO; each file must read
with the csv module (RFC 4180: CR LF line ends, a header row of the
argument's and the functions' names, one row per point), its points must be
the grid's, and each number must read back as the very double vorn
computed: a second run asks vorn for F(x)-(value) at each point, which must
be exactly 0, and for F(x) where the field is empty, which must be refused.
The values also agree with Python's own to 1E-12.

Usage: table_check.py VORN SCRATCH_DIR
"""

import csv
import math
import os
import re
import subprocess
import sys

# name, argument, body, the same in Python (None: refused there)
FUNCTIONS = [
    ("F", "X", "X^2-3*X", lambda x: x * x - 3 * x),
    ("G", "X", "LOG(X)", lambda x: math.log(x) if x > 0 else None),
    ("H", "X", "1/X", lambda x: 1 / x if x != 0 else None),
    ("S", "X", "SINR(X)/3", lambda x: math.sin(x) / 3),
    ("V0", "T", "EXP(T)*1E300", lambda t: math.exp(t) * 1e300 if math.exp(t) * 1e300 < math.inf else None),
]

# file, functions, from, to, step, the points
TABLES = [
    ("a.csv", "F G H", "-1", "1", "0.1", [round(-1 + i / 10, 10) for i in range(21)]),
    ("b.csv", "S", "0", "3.14159", "0.5", [i / 2 for i in range(7)]),
    ("c.csv", "H F", "2", "-2", "-0.25", [2 - i / 4 for i in range(17)]),
    ("d.csv", "V0", "5", "12", "1", [float(i) for i in range(5, 13)]),
    ("E.CSV", "S", "1E-7", "3E-7", "1E-7", [1e-7, 2e-7, 3e-7]),
    ("e.csv", "F", "0", "1", "0.0001", [i / 10000 for i in range(10001)]),
]


def run_vorn(vorn, scratch, name, lines):
    with open(os.path.join(scratch, name), "w") as f:
        f.write("\n".join(lines) + "\n")
    return subprocess.run([vorn, "/IN=" + name], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=300)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    vorn, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(scratch, exist_ok=True)
    for name, *_ in TABLES:
        if os.path.exists(os.path.join(scratch, name)):
            os.remove(os.path.join(scratch, name))
    lines = ["/RADIANS"] + ["%s(%s)=%s" % (n, a, b) for n, a, b, _ in FUNCTIONS]
    lines += ["/TABLE %s %s %s %s /TO %s" % (fns, lo, hi, step, name) for name, fns, lo, hi, step, _ in TABLES]
    run = run_vorn(vorn, scratch, "tables.eqn", lines)
    python = {n: (a, f) for n, a, _, f in FUNCTIONS}
    bad, checks, tags = [], [], []
    for name, fns, _, _, _, points in TABLES:
        if " Table written to: %s" % name not in run.stdout.split("\n"):
            bad.append("%s: not reported as written" % name)
        path = os.path.join(scratch, name)
        if not os.path.exists(path):
            bad.append("%s: missing" % name)
            continue
        raw = open(path, "rb").read()
        if raw.count(b"\r\n") != raw.count(b"\n") or not raw.endswith(b"\r\n"):
            bad.append("%s: a record does not end in CR LF" % name)
        with open(path, newline="") as f:
            rows = list(csv.reader(f, strict=True))
        names = fns.split()
        head = [python[names[0]][0]] + names
        if rows[0] != head:
            bad.append("%s: header %r, not %r" % (name, rows[0], head))
        body = rows[1:]
        if len(body) != len(points):
            bad.append("%s: %d rows for %d points" % (name, len(body), len(points)))
            continue
        for row, p in zip(body, points):
            if len(row) != len(head):
                bad.append("%s: row %r has %d fields" % (name, row, len(row)))
                continue
            x = float(row[0])
            if x != p:
                bad.append("%s: point %r, not %r" % (name, row[0], p))
            for fn, field in zip(names, row[1:]):
                want = python[fn][1](x)
                if field == "":
                    tags.append((fn, row[0], None))
                    if want is not None:
                        bad.append("%s: no value for %s(%s), Python has %r" % (name, fn, row[0], want))
                    continue
                got = float(field)
                tags.append((fn, row[0], field))
                if want is None or abs(got - want) > 1e-12 * max(1.0, abs(want)):
                    bad.append("%s: %s(%s) is %s, Python has %r" % (name, fn, row[0], field, want))
                checks.append(1)
    # vorn itself: each number is the double it computed.
    again = ["/RADIANS"] + ["%s(%s)=%s" % (n, a, b) for n, a, b, _ in FUNCTIONS]
    for i, (fn, x, v) in enumerate(tags):
        x = "(%s)" % x if x.startswith("-") else x
        again.append("%s(%s)-(%s)+0*%d" % (fn, x, v, i) if v is not None else "%s(%s)+0*%d" % (fn, x, i))
    run2 = run_vorn(vorn, scratch, "values.eqn", again)
    answers = {}
    for line in run2.stdout.split("\n"):
        m = re.match(r"^.*\+0\*(\d+) == +(\S+)$", line)
        if m:
            answers[int(m.group(1))] = m.group(2)
    for i, (fn, x, v) in enumerate(tags):
        if v is None and i in answers:
            bad.append("%s(%s): an empty field, but vorn gives %s" % (fn, x, answers[i]))
        if v is not None and answers.get(i) != "0":
            bad.append("%s(%s): the field %s reads back %s off" % (fn, x, v, answers.get(i)))
    print("%d tables, %d values read back, %d empty fields" %
          (len(TABLES), len(checks), sum(1 for t in tags if t[2] is None)))
    for b in bad[:30]:
        print("FAIL " + b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
