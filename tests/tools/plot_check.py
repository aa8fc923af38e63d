#!/usr/bin/env python3
"""The pictures of /PLOT through real tools.

A table of plots is made by one vorn run; every SVG must pass
`xmllint --noout` and draw with `rsvg-convert` into a PNG whose pixels show
each curve in its colour.

Usage: plot_check.py VORN SCRATCH_DIR
Exits 77 (skipped) when xmllint or rsvg-convert is missing.
"""

import os
import shutil
import struct
import subprocess
import sys
import zlib

SKIP = 77
COLOURS = [(0x1f, 0x77, 0xb4), (0xd6, 0x27, 0x28)]

# file, the lines that make it, how many curves it shows
PLOTS = [
    ("P.svg", ["/RADIANS", "P(X)=X^3-2*X", "/PLOT P -2 2"], 1),
    ("T.svg", ["/RADIANS", "T(X)=TANR(X)", "/PLOT T"], 1),
    ("L.svg", ["L(X)=LOG(X)", "/PLOT L -5 5"], 1),
    ("S.svg", ["S(X)=SQRT(X)", "/PLOT S -4 9"], 1),
    ("Q.svg", ["Q(X)=X^2*SINR(X)", "/DERIV Q", "/PLOT Q Q' -3 3"], 2),
    ("Q_d.svg", ["/PLOT Q' Q"], 2),
    ("D.svg", ["/DEGREES", "D(X)=SIN(X)+COS(2*X)", "/PLOT D"], 1),
    ("R_d_.svg", ["R'_(X)=1/X", "/PLOT R'_"], 1),
    # The options: a fixed vertical range, a logarithmic axis, a file named.
    ("y.svg", ["/RADIANS", "/PLOT P -2 2 /Y -0.5 0.5 /TO y.svg"], 1),
    ("sub/log.svg", ["E(X)=EXP(X)", "/PLOT E -5 20 /LOGY /TO sub/log.svg"], 1),
    ("logy.SVG", ["/PLOT L T -5 5 /LOGY /Y 0.01 100 /TO logy.SVG"], 2),
    ("narrow.svg", ["F(X)=X", "/PLOT F 1 1.000000001 /TO narrow.svg"], 1),
]


def png_pixels(path):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA or RGB PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError("unexpected PNG layout")
            bpp = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def colour_count(rows, bpp, colour):
    n = 0
    for row in rows:
        for x in range(0, len(row), bpp):
            r, g, b = row[x], row[x + 1], row[x + 2]
            if abs(r - colour[0]) + abs(g - colour[1]) + abs(b - colour[2]) < 40:
                n += 1
    return n


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    vorn, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    xmllint, rsvg = shutil.which("xmllint"), shutil.which("rsvg-convert")
    if xmllint is None or rsvg is None:
        print("skipped: xmllint or rsvg-convert missing")
        return SKIP
    os.makedirs(os.path.join(scratch, "sub"), exist_ok=True)
    for name, _, _ in PLOTS:
        if os.path.exists(os.path.join(scratch, name)):
            os.remove(os.path.join(scratch, name))
    # A picture that exists is replaced.
    with open(os.path.join(scratch, "P.svg"), "w") as f:
        f.write("an old picture\n")
    lines = [line for _, made, _ in PLOTS for line in made]
    with open(os.path.join(scratch, "plots.eqn"), "w") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([vorn, "/IN=plots.eqn"], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    bad = []
    for name, _, curves in PLOTS:
        path = os.path.join(scratch, name)
        if " Plot written to: %s" % name not in run.stdout.split("\n"):
            bad.append("%s: not reported as written" % name)
        if not os.path.exists(path):
            bad.append("%s: missing" % name)
            continue
        lint = subprocess.run([xmllint, "--noout", path], capture_output=True, text=True)
        if lint.returncode != 0:
            bad.append("%s: xmllint: %s" % (name, lint.stderr.strip()))
        png = os.path.splitext(path)[0] + ".png"
        draw = subprocess.run([rsvg, path, "-o", png], capture_output=True, text=True)
        if draw.returncode != 0:
            bad.append("%s: rsvg-convert: %s" % (name, draw.stderr.strip()))
            continue
        _, _, bpp, rows = png_pixels(png)
        for i in range(curves):
            n = colour_count(rows, bpp, COLOURS[i])
            print("%s: curve %d, %d pixels of its colour" % (name, i + 1, n))
            if n < 300:
                bad.append("%s: curve %d shows %d pixels of its colour" % (name, i + 1, n))
        if curves == 1 and colour_count(rows, bpp, COLOURS[1]) > 0:
            bad.append("%s: a second colour where one curve is drawn" % name)
    leftovers = [f for d in (scratch, os.path.join(scratch, "sub")) for f in os.listdir(d) if f.startswith(".")]
    if leftovers:
        bad.append("temporary files left: %s" % leftovers)
    for b in bad:
        print("FAIL " + b)
    if bad:
        print(run.stdout)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
