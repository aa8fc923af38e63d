#!/usr/bin/env python3
"""Read-back property of /LATEX.

Random user functions (radian and degree functions, every operator, signs,
brackets, nesting, calls of other user functions, derivatives, normal
forms of /SIMP 4, variables and arguments whose names are written as Greek
letters or with subscripts) are defined
in one input file; vorn writes each as LaTeX and evaluates it at several
points. Every LaTeX line must be accepted by KaTeX, and read back by the
small reader below (the subset of LaTeX that vorn writes) into values that
agree with vorn's own to 1E-12: relative to the value, absolute below 1.
Since an answer shows 6 decimals, a second run of the same lines asks vorn
for the difference itself: after each value, (F(p)/g-1)*1E12, or
(F(p)-g)*1E12 where |g| < 1, with g the value read back from the LaTeX line,
and that difference must lie within 1.

Usage: latex_readback.py VORN KATEX_DIR SCRATCH_DIR [COUNT] [SEED]
Exits 77 (skipped) when node or KaTeX is missing.
"""

import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys

SKIP = 77

# ---------------------------------------------------------------- the reader

TOKEN = re.compile(
    r"\s*(\\left\(|\\right\)|\\left\||\\right\||\\frac|\\sqrt|\\cdot|\\bmod|\\circ|\\pi|"
    r"\\operatorname\{trunc\}|\\log_\{10\}|\\mathrm\{[^}]*\}|\\[a-z]+|\\_|"
    r"[0-9]+(?:\.[0-9]+)?|[A-Za-z]|'|[-+!^{}()=_])")

FUNCTIONS = {
    r"\sin": math.sin, r"\cos": math.cos, r"\tan": math.tan,
    r"\arcsin": math.asin, r"\arccos": math.acos, r"\arctan": math.atan,
    r"\sinh": math.sinh, r"\cosh": math.cosh, r"\tanh": math.tanh,
    r"\ln": math.log, r"\log_{10}": math.log10, r"\operatorname{trunc}": math.trunc,
}


# The constants as vorn holds them; main() reads them from vorn itself.
CONSTANTS = {"pi": math.pi, "e": math.e}

# The user variables the functions use, their values, and the names of the
# arguments; a name and its LaTeX, as the rules of /LATEX write them (an
# oracle of their own here): one letter as it is, more upright, a Greek
# letter's name that letter, trailing digits or the part after "_" a
# subscript.
VARIABLES = {"P": 1.75, "RATE": 1.25, "THETA2": 0.7, "V0": 1.5, "SIGMA_MAX": 2.5, "K12": 0.375}
ARGUMENTS = ["X", "X", "X", "T", "THETA", "V1", "OMEGA_0", "TIME"]
GREEK = ["ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA", "THETA", "IOTA", "KAPPA", "LAMBDA",
         "MU", "NU", "XI", "PI", "RHO", "SIGMA", "TAU", "UPSILON", "PHI", "CHI", "PSI", "OMEGA"]


def latex_word(w):
    if w in GREEK:
        return "\\" + w.lower()
    if len(w) == 1:
        return w
    return "\\mathrm{%s}" % w.replace("_", "\\_")


def latex_name(name):
    body, sub = name, ""
    if "_" in name:
        i = name.index("_")
        if 0 < i < len(name) - 1:
            body, sub = name[:i], name[i + 1:]
    else:
        m = re.fullmatch(r"(.*?)([0-9]+)", name)
        if m and m.group(1):
            body, sub = m.group(1), m.group(2)
    text = latex_word(body)
    if sub:
        text += "_{%s}" % (sub if sub.isdigit() else latex_word(sub))
    return text


VARIABLE_VALUES = {latex_name(n): v for n, v in VARIABLES.items()}


def latex_key(name):
    """A function's name as /LATEX writes it, primes included."""
    body = name.rstrip("'")
    return latex_name(body) + "'" * (len(name) - len(body))


class Unreadable(Exception):
    pass


# Every operation's result is multiplied by NOISE[0]: 1 for the value, a few
# units of the last place off it when sensitivity() asks how far rounding
# on the way can move the value.
NOISE = [1.0]


def nz(v):
    return v * NOISE[0]


def tokens(text):
    out, i = [], 0
    while i < len(text):
        if text[i].isspace():
            i += 1
            continue
        m = TOKEN.match(text, i)
        if not m:
            raise Unreadable("no token at %r" % text[i:i + 20])
        out.append(m.group(1))
        i = m.end()
    return out


class Reader:
    """Recursive descent over the tokens; builds closures of x."""

    def __init__(self, toks, functions, argument="x"):
        self.t, self.i, self.functions, self.argument = toks, 0, functions, argument

    def peek(self):
        return self.t[self.i] if self.i < len(self.t) else None

    def take(self, want=None):
        tok = self.peek()
        if tok is None or (want is not None and tok != want):
            raise Unreadable("expected %r, found %r at %d" % (want, tok, self.i))
        self.i += 1
        return tok

    def name(self):
        """A name as written: its body, a subscript, primes."""
        tok = self.take()
        if not is_name_start(tok):
            raise Unreadable("not a name: %r" % tok)
        body = tok
        if self.peek() == "_":
            self.take()
            self.take("{")
            body += "_{"
            while self.peek() not in ("}", None):
                body += self.take()
            self.take("}")
            body += "}"
        while self.peek() == "'":
            self.take()
            body += "'"
        return body

    def expr(self):
        f = self.term()
        while self.peek() in ("+", "-"):
            op = self.take()
            g = self.term()
            f = (lambda a, b: lambda x: nz(a(x) + b(x)))(f, g) if op == "+" else \
                (lambda a, b: lambda x: nz(a(x) - b(x)))(f, g)
        return f

    def term(self):
        """Factors joined by \\cdot, \\bmod or side by side."""
        f = self.unary()
        while True:
            tok = self.peek()
            if tok in (r"\cdot", r"\bmod"):
                op = self.take()
                g = self.unary()
            elif tok is not None and tok not in NOT_A_FACTOR:
                op = r"\cdot"
                g = self.postfix()
            else:
                return f
            f = (lambda a, b: lambda x: nz(a(x) * b(x)))(f, g) if op == r"\cdot" else \
                (lambda a, b: lambda x: nz(remainder(a(x), b(x))))(f, g)

    def unary(self):
        if self.peek() == "-":
            self.take()
            f = self.unary()
            return lambda x: -f(x)
        return self.postfix()

    def postfix(self):
        f, is_e = self.primary()
        while self.peek() in ("^", "!"):
            if self.take() == "!":
                f = (lambda a: lambda x: nz(factorial(a(x))))(f)
                is_e = False
                continue
            self.take("{")
            if self.peek() == r"\circ":
                self.take()
                self.take("}")
                f = (lambda a: lambda x: nz((a(x) / 360) * (2 * CONSTANTS["pi"])))(f)
            else:
                g = self.expr()
                self.take("}")
                f = (lambda b: lambda x: nz(math.exp(b(x))))(g) if is_e else \
                    (lambda a, b: lambda x: nz(power(a(x), b(x))))(f, g)
            is_e = False
        return f

    def group(self, open_, close):
        self.take(open_)
        f = self.expr()
        self.take(close)
        return f

    def primary(self):
        tok = self.peek()
        if tok is None:
            raise Unreadable("end of line where an operand is expected")
        if re.fullmatch(r"[0-9]+(\.[0-9]+)?", tok):
            self.take()
            v = float(tok)
            return (lambda x: v), False
        if tok == r"\pi":
            self.take()
            return (lambda x: CONSTANTS["pi"]), False
        if tok == "e":
            self.take()
            return (lambda x: CONSTANTS["e"]), True
        if tok == r"\left(":
            return self.group(r"\left(", r"\right)"), False
        if tok == r"\left|":
            f = self.group(r"\left|", r"\right|")
            return (lambda x: abs(f(x))), False
        if tok == r"\frac":
            self.take()
            a = self.group("{", "}")
            b = self.group("{", "}")
            return (lambda x: nz(divide(a(x), b(x)))), False
        if tok == r"\sqrt":
            self.take()
            a = self.group("{", "}")
            return (lambda x: nz(math.sqrt(a(x)))), False
        if tok in FUNCTIONS:
            self.take()
            fn = FUNCTIONS[tok]
            a = self.group(r"\left(", r"\right)")
            return (lambda x: nz(fn(a(x)))), False
        name = self.name()
        if name == self.argument:
            return (lambda x: x), False
        if name in VARIABLE_VALUES:
            v = VARIABLE_VALUES[name]
            return (lambda x: v), False
        if self.peek() == r"\left(":
            a = self.group(r"\left(", r"\right)")
            functions = self.functions
            if name not in functions:
                raise Unreadable("call of an unknown function %s" % name)
            body = functions[name]
            return (lambda x: body(a(x))), False
        raise Unreadable("unknown name %s" % name)


# What cannot begin a factor that stands beside the one before it.
NOT_A_FACTOR = ("+", "-", ")", "}", "{", "^", "!", "=", "_", "'", r"\right)", r"\right|", r"\cdot", r"\bmod")


def is_name_start(tok):
    return tok.startswith(r"\mathrm{") or re.fullmatch(r"[A-Z]", tok) is not None or \
        tok[1:].upper() in GREEK and tok.startswith("\\")


def remainder(a, b):
    if b == 0:
        raise ArithmeticError
    return a - b * math.trunc(a / b)  # as vorn computes it: the sign of a


def divide(a, b):
    if b == 0:
        raise ArithmeticError
    return a / b


def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def power(a, b):
    if a == 0 and b < 0:
        raise ArithmeticError
    if a < 0 and b != int(b):
        raise ArithmeticError
    # As vorn computes it: an exponent up to 100 that is whole in single
    # precision is taken as that whole number.
    if abs(b) <= 100 and b == b and single(float(math.trunc(b))) == single(b):
        return a ** math.trunc(b)
    return a ** b


def factorial(a):
    if a != int(a) or a < 0 or a > 170:
        raise ArithmeticError
    return float(math.factorial(int(a)))


def read_line(line, functions):
    """'F(x) = ...' -> (name, function of x)."""
    head, sep, body = line.partition(" = ")
    if not sep:
        raise Unreadable("no ' = ' in %r" % line)
    toks = tokens(head)
    r = Reader(toks, functions)
    name = r.name()
    r.take("(")
    argument = r.name()
    r.take(")")
    if r.peek() is not None:
        raise Unreadable("text after the head")
    r = Reader(tokens(body), functions, argument)
    f = r.expr()
    if r.peek() is not None:
        raise Unreadable("text after the end: %r" % r.t[r.i:r.i + 5])
    return name, f


# ------------------------------------------------------ the random functions

RADIAN = ["SINR", "COSR", "TANR", "ARCSINR", "ARCCOSR", "ARCTANR"]
DEGREE = ["SIND", "COSD", "TAND", "ARCSIND", "ARCCOSD", "ARCTAND"]
PLAIN = ["SIN", "COS", "TAN", "ARCSIN", "ARCCOS", "ARCTAN"]
OTHER = ["ABS", "EXP", "EXP10", "LOG", "LOG10", "INT", "SQRT", "RADTODEG", "DEGTORAD",
         "SINH", "COSH", "TANH", "FACT"]
NUMBERS = ["2", "3", "0.5", "1.5", "2.25", "10", "0.125", "7", "100", "0.0000015", "2.5E-7",
           "1.23457E12", "3E9", "12345.6", "0.001", "1E-5", "4.5", "1.000004", "0.123456789",
           "1234567.891", "2.718281828459045", "1.602176634E-5"]


class Gen:
    def __init__(self, rnd, helpers):
        self.r, self.helpers, self.arg = rnd, helpers, "X"

    def atom(self):
        c = self.r.random()
        if c < 0.4:
            return self.r.choice([self.arg, self.arg, "-" + self.arg])
        if c < 0.75:
            return self.r.choice(NUMBERS)
        if c < 0.88:
            return self.r.choice(["", "-"]) + self.r.choice(sorted(VARIABLES))
        return self.r.choice(["PI", "E", "-PI"])

    def group(self, inner):
        return self.r.choice(["(%s)", "[%s]", "{%s}", "-(%s)"]) % inner

    def expr(self, depth):
        if depth <= 0:
            return self.atom()
        c = self.r.random()
        if c < 0.35:
            op = self.r.choice(["+", "-", "*", "/", "%", "^"])
            a = self.expr(depth - 1)
            if op == "^":
                b = self.r.choice(["2", "3", "0.5", "-1", "-2", "(%s)" % self.arg, "2^2"])
                if self.r.random() < 0.3:
                    a = self.r.choice(["2", "-" + self.arg, self.arg])
            else:
                b = self.expr(depth - 1)
            text = a + op + b
            return self.group(text) if self.r.random() < 0.5 else text
        if c < 0.75:
            fn = self.r.choice(RADIAN + DEGREE + PLAIN + OTHER)
            arg = self.expr(depth - 1)
            if fn == "FACT":
                arg = self.r.choice(["3", "5", "INT(ABS(%s))+1" % self.atom()])
            if fn in ("EXP", "EXP10", "SINH", "COSH"):
                arg = "%s/(ABS(%s)+1)" % (self.atom(), arg)
            call = "%s(%s)" % (fn, arg)
            return ("-" + call) if self.r.random() < 0.25 else call
        if c < 0.85 and self.helpers:
            return "%s(%s)" % (self.r.choice(self.helpers), self.expr(depth - 1))
        if c < 0.92:
            # an implicit product
            return "%s%s" % (self.r.choice(["2", "3", "0.5"]),
                             self.r.choice([self.arg, "(%s+1)" % self.arg, "SINR(%s)" % self.arg]))
        return self.group(self.expr(depth - 1))


POINTS = ["0.37", "-1.21", "2.9", "0.83", "-0.55"]
# A point line: the call, tagged with its number (+0*J adds nothing).
POINT_LINE = re.compile(r"^([A-Z0-9']+)\(([-0-9.]+)\)\+0\*(\d+)$")
TOLERANCE = 1e-12


def run_vorn(vorn, scratch, name, lines):
    with open(os.path.join(scratch, name), "w") as f:
        f.write("\n".join(lines) + "\n")
    return subprocess.run([vorn, "/IN=" + name], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=600)


def sensitivity(f, x, v):
    """How far v = f(x) moves, relative to max(1, |v|), when x moves by 1E-13
    of itself or every operation on the way rounds 4 units of the last place
    off (infinite where f or v is not defined there): where that is more
    than the tolerance (a cosine of a huge angle, a remainder of a huge
    number, a tangent next to its pole), two evaluations that round
    differently on the way may differ by as much."""
    if v is None or isinstance(v, complex) or not math.isfinite(v):
        return math.inf
    spread = 0.0
    for y, noise in ((x * (1 + 1e-13), 1.0), (x * (1 - 1e-13), 1.0), (x, 1 + 9e-16), (x, 1 - 9e-16)):
        NOISE[0] = noise
        try:
            w = f(y)
        except (ArithmeticError, ValueError, OverflowError, TypeError):
            w = None
        NOISE[0] = 1.0
        if w is None or isinstance(w, complex) or not math.isfinite(w):
            return math.inf
        spread = max(spread, abs(w - v) / max(1.0, abs(v)))
    return spread


def vorn_number(v):
    """v as vorn reads it back exactly, bracketed when negative."""
    t = repr(abs(v)).upper()
    return "(-%s)" % t if v < 0 else t


def fine_check(vorn, scratch, lines, fine, failures):
    """The same lines again, each point line whose value was read back
    (fine: its tag -> the value and the LaTeX line) followed by vorn's own
    difference from that value, scaled by 1/TOLERANCE and tagged alike;
    gives how many are beyond the tolerance."""
    out = []
    for line in lines:
        out.append(line)
        m = POINT_LINE.match(line)
        if not m or int(m.group(3)) not in fine:
            continue
        j = int(m.group(3))
        call = "%s(%s)" % (m.group(1), m.group(2))
        g = fine[j][0]
        shape = "(%s/%s-1)*%s+0*%d" if abs(g) >= 1 else "(%s-%s)*%s+0*%d"
        out.append(shape % (call, vorn_number(g), repr(1 / TOLERANCE).upper(), j))
    run = run_vorn(vorn, scratch, "readback_fine.eqn", out)
    seen, bad = set(), 0
    tagged = re.compile(r"^\(.*\)\*[0-9.E+]+\+0\*(\d+) == +(\S+)$")
    for answer in run.stdout.split("\n"):
        m = tagged.match(answer)
        if not m:
            continue
        j = int(m.group(1))
        seen.add(j)
        if abs(float(m.group(2))) > 1:
            bad += 1
            failures.append("beyond 1E-12: %s read back %r\n  %s" % (answer, fine[j][0], fine[j][1]))
    for j in set(fine) - seen:
        bad += 1
        failures.append("no difference shown for tag %d, read back %r\n  %s" % (j, fine[j][0], fine[j][1]))
    return bad


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    vorn, katex_dir, scratch = (os.path.abspath(a) for a in sys.argv[1:4])
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else 20
    node = shutil.which("node")
    if node is None or not os.path.isdir(katex_dir):
        print("skipped: node or KaTeX (%s) missing" % katex_dir)
        return SKIP
    os.makedirs(scratch, exist_ok=True)
    rnd = random.Random(seed)

    # PI and E to all their digits: their distance from a close decimal, scaled up.
    lines = ["(PI-3.14159)*1E12", "(E-2.71828)*1E12", "/RADIANS", "H(X)=X^2-3*X+1", "/LATEX H", "/DEGREES", "G1(Z)=SIN(Z)+2*Z", "/LATEX G1"]
    helpers = ["H", "G1"]
    gen = Gen(rnd, helpers)
    lines += ["%s=%r" % (n, v) for n, v in sorted(VARIABLES.items())]
    for _ in range(count):
        lines.append(rnd.choice(["/RADIANS", "/DEGREES"]))
        gen.arg = rnd.choice(ARGUMENTS)
        text = gen.expr(rnd.randint(1, 4))
        while len(text) > 200:
            text = gen.expr(2)
        lines.append("F(%s)=%s" % (gen.arg, text))
        lines.append("/LATEX F")
        for p in POINTS:
            lines.append("F(%s)+0*%d" % (p, len(lines)))
        # A remainder is left out: level 3 folds its constants, and a
        # remainder of a large one by X is then another function whose value
        # rounding decides (LOG(2.5E-7)/1E-5 % X).
        if rnd.random() < 0.2 and "%" not in text:
            lines.append("/SIMP 4 F F4")
            lines.append("/LATEX F4")
            for p in POINTS[:3]:
                lines.append("F4(%s)+0*%d" % (p, len(lines)))
        if rnd.random() < 0.25:
            lines.append("/DERIV F")
            lines.append("/LATEX F'")
            for p in POINTS[:3]:
                lines.append("F'(%s)+0*%d" % (p, len(lines)))
    run = run_vorn(vorn, scratch, "readback.eqn", lines)

    latex_lines, functions, shown, fine = [], {}, {}, {}
    rough = 0
    checked = unread = mismatched = latex_count = 0
    failures = []
    answer = re.compile(r"^([A-Z0-9']+)\(([-0-9.]+)\)\+0\*(\d+) == +(\S+)$")
    head = re.compile(r"^(?:[A-Za-z]|\\mathrm\{[^}]*\})(?:_\{[^}]*\})?'*\([^)]*\) = ")
    for out in run.stdout.split("\n"):
        c = re.match(r"^\((PI|E)-([0-9.]+)\)\*1E12 == +(\S+)$", out)
        if c:
            CONSTANTS[c.group(1).lower()] = float(c.group(2)) + float(c.group(3)) * 1e-12
        if head.match(out):
            latex_count += 1
            latex_lines.append(out)
            try:
                name, f = read_line(out, functions)
                functions[name] = f
                shown[name] = out
            except Unreadable as e:
                unread += 1
                failures.append("unreadable: %s\n  %s" % (out, e))
            continue
        m = answer.match(out)
        if not m or latex_key(m.group(1)) not in functions:
            continue
        try:
            want = float(m.group(4))
        except ValueError:
            continue
        key = latex_key(m.group(1))
        f, x = functions[key], float(m.group(2))
        try:
            got = f(x)
        except (ArithmeticError, ValueError, OverflowError, TypeError):
            got = None
        spread = sensitivity(f, x, got)
        if spread > 1e-5:
            rough += 1  # rounding alone can move the value that far
            continue
        checked += 1
        if got is None or isinstance(got, complex) or not math.isfinite(got) or \
                abs(got - want) > 1e-5 * max(1.0, abs(want)) + 2e-6:
            mismatched += 1
            failures.append("disagrees: %s is %s, read back %s\n  %s" % (out, want, got, shown[key]))
        elif spread <= TOLERANCE:
            fine[int(m.group(3))] = (got, shown[key])
    close = fine_check(vorn, scratch, lines, fine, failures)
    mismatched += close
    katex = subprocess.run([node, os.path.join(os.path.dirname(__file__), "katex_check.js"), katex_dir],
                           input="\n".join(latex_lines) + "\n", capture_output=True, text=True, timeout=600)
    print(katex.stdout.strip().split("\n")[-1])
    print("%d LaTeX lines, %d values compared (%d of them to 1E-12), %d left out as ill-conditioned, "
          "%d unreadable, %d disagree (%d beyond 1E-12)" %
          (latex_count, checked, len(fine), rough, unread, mismatched, close))
    for f in failures[:20]:
        print(f)
    ok = katex.returncode == 0 and unread == 0 and mismatched == 0 and latex_count >= count and checked >= count \
        and len(fine) >= 0.9 * checked
    if katex.returncode != 0:
        print(katex.stdout[:4000])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
