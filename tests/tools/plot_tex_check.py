#!/usr/bin/env python3
"""The pgfplots pictures of /PLOT ... /TO FILE.tex through pdflatex.

One vorn run writes a set of pictures; each is \\input into a document of
its own after \\usepackage{pgfplots} (nothing else: no amsmath, no compat
setting) and compiled with pdflatex, which must end without an error and
make a page that holds the picture.

Usage: plot_tex_check.py VORN SCRATCH_DIR
Exits 77 (skipped) when pdflatex or pgfplots is missing.
"""

import os
import shutil
import subprocess
import sys

SKIP = 77

# file, the lines that make it
PICTURES = [
    ("p.tex", ["/RADIANS", "P(X)=X^3-2*X", "/PLOT P -2 2 /TO p.tex"]),
    ("t.tex", ["T(X)=TANR(X)", "/PLOT T /TO t.tex"]),
    ("l.tex", ["L(X)=LOG(X)", "/PLOT L -5 5 /TO l.tex"]),
    ("q.tex", ["Q(X)=X^2*SINR(X)", "/DERIV Q", "/PLOT Q Q' -3 3 /TO q.tex"]),
    ("d.tex", ["/DEGREES", "D(X)=SIN(X)+COS(2*X)+INT(X)", "/PLOT D /TO d.tex", "/RADIANS"]),
    ("y.tex", ["/PLOT P -2 2 /Y -0.5 0.5 /TO y.tex"]),
    ("log.tex", ["E(X)=EXP(X)", "/PLOT E -5 20 /LOGY /TO log.tex"]),
    ("logy.tex", ["/PLOT L T -5 5 /LOGY /Y 0.01 100 /TO logy.tex"]),
    ("narrow.tex", ["F(X)=X", "/PLOT F 1 1.000000001 /TO narrow.tex"]),
    ("huge.tex", ["H(X)=X*1E300", "/PLOT H -1E8 1E8 /TO huge.tex"]),
    ("tiny.tex", ["/PLOT F 0 1E-300 /TO tiny.tex"]),
    ("none.tex", ["N(X)=LOG(-ABS(X))", "M(X)=-(X^2)-1", "/PLOT N M P /LOGY /TO none.tex"]),
    ("greek.tex", ["V0=2", "SIGMA_MAX=3", "W(THETA)=SINR(THETA)*V0+SIGMA_MAX", "/PLOT W /TO greek.tex"]),
    ("many.tex", ["G%d(X)=X+%d" % (k, k) for k in range(1, 11)] +
     ["/PLOT %s /TO many.tex" % " ".join("G%d" % k for k in range(1, 11))]),
    # A legend too long to show: the function's head only.
    ("long.tex", ["K(X)=SINR(X)^3*COSR(X)^2/(1+X^2)", "/DERIV K", "/DERIV K'", "/PLOT K K'' /TO long.tex"]),
]

DOCUMENT = "\\documentclass{article}\n\\usepackage{pgfplots}\n\\begin{document}\n\\input{%s}\n\\end{document}\n"


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    vorn, scratch = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    pdflatex, kpsewhich = shutil.which("pdflatex"), shutil.which("kpsewhich")
    if pdflatex is None:
        print("skipped: pdflatex missing")
        return SKIP
    if kpsewhich is not None and subprocess.run([kpsewhich, "pgfplots.sty"], capture_output=True).returncode != 0:
        print("skipped: pgfplots missing")
        return SKIP
    os.makedirs(scratch, exist_ok=True)
    for f in os.listdir(scratch):
        os.remove(os.path.join(scratch, f))
    lines = [line for _, made in PICTURES for line in made]
    with open(os.path.join(scratch, "plots.eqn"), "w") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([vorn, "/IN=plots.eqn"], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, timeout=120)
    bad = []
    for name, _ in PICTURES:
        if " Plot written to: %s" % name not in run.stdout.split("\n"):
            bad.append("%s: not reported as written" % name)
            continue
        doc = "doc_" + name
        with open(os.path.join(scratch, doc), "w") as f:
            f.write(DOCUMENT % name)
        tex = subprocess.run([pdflatex, "-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape", doc],
                             cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        pdf = os.path.join(scratch, doc[:-4] + ".pdf")
        if tex.returncode != 0 or not os.path.exists(pdf):
            errors = [l for l in tex.stdout.split("\n") if l.startswith("!")]
            bad.append("%s: pdflatex failed: %s" % (name, "; ".join(errors[:3]) or tex.stdout[-500:]))
            continue
        log = open(os.path.join(scratch, doc[:-4] + ".log"), errors="replace").read()
        if "Output written on" not in log or "(1 page" not in log:
            bad.append("%s: no page made" % name)
        if "Axis range for axis" in log or "Dimension too large" in log:
            bad.append("%s: pgfplots changed or refused a range" % name)
    print("%d pictures compiled" % (len(PICTURES) - len(bad)))
    for b in bad:
        print("FAIL " + b)
    if bad:
        print(run.stdout)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
