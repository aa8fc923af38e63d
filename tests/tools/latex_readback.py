#!/usr/bin/env python3
"""Read-back property of /LATEX.

Random user functions (radian and degree functions, every operator, signs,
brackets, nesting, calls of other user functions, derivatives, normal
forms of /SIMP 4) are defined
in one input file; vorn writes each as LaTeX and evaluates it at several
points. Every LaTeX line must be accepted by KaTeX, and read back by the
small reader below (the subset of LaTeX that vorn writes) into values that
agree with vorn's own answers.

Usage: latex_readback.py VORN KATEX_DIR SCRATCH_DIR [COUNT] [SEED]
Exits 77 (skipped) when node or KaTeX is missing.
"""

import math
import os
import random
import re
import shutil
import subprocess
import sys

SKIP = 77

# ---------------------------------------------------------------- the reader

TOKEN = re.compile(
    r"\s*(\\left\(|\\right\)|\\left\||\\right\||\\frac|\\sqrt|\\cdot|\\bmod|\\circ|\\pi|"
    r"\\operatorname\{trunc\}|\\log_\{10\}|\\mathrm\{[^}]*\}|\\[a-z]+|\\_|"
    r"[0-9]+(?:\.[0-9]+)?|[A-Za-z]|'|[-+!^{}()=])")

FUNCTIONS = {
    r"\sin": math.sin, r"\cos": math.cos, r"\tan": math.tan,
    r"\arcsin": math.asin, r"\arccos": math.acos, r"\arctan": math.atan,
    r"\sinh": math.sinh, r"\cosh": math.cosh, r"\tanh": math.tanh,
    r"\ln": math.log, r"\log_{10}": math.log10, r"\operatorname{trunc}": math.trunc,
}


# The constants as vorn holds them; main() reads them from vorn itself.
CONSTANTS = {"pi": math.pi, "e": math.e}


class Unreadable(Exception):
    pass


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
        tok = self.take()
        if tok.startswith(r"\mathrm{"):
            body = tok[len(r"\mathrm{"):-1]
        elif re.fullmatch(r"[A-Za-z]", tok):
            body = tok
        else:
            raise Unreadable("not a name: %r" % tok)
        while self.peek() == "'":
            self.take()
            body += "'"
        return body

    def expr(self):
        f = self.term()
        while self.peek() in ("+", "-"):
            op = self.take()
            g = self.term()
            f = (lambda a, b: lambda x: a(x) + b(x))(f, g) if op == "+" else \
                (lambda a, b: lambda x: a(x) - b(x))(f, g)
        return f

    def term(self):
        f = self.unary()
        while self.peek() in (r"\cdot", r"\bmod"):
            op = self.take()
            g = self.unary()
            f = (lambda a, b: lambda x: a(x) * b(x))(f, g) if op == r"\cdot" else \
                (lambda a, b: lambda x: remainder(a(x), b(x)))(f, g)
        return f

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
                f = (lambda a: lambda x: factorial(a(x)))(f)
                is_e = False
                continue
            self.take("{")
            if self.peek() == r"\circ":
                self.take()
                self.take("}")
                f = (lambda a: lambda x: (a(x) / 360) * (2 * CONSTANTS["pi"]))(f)
            else:
                g = self.expr()
                self.take("}")
                f = (lambda b: lambda x: math.exp(b(x)))(g) if is_e else \
                    (lambda a, b: lambda x: power(a(x), b(x)))(f, g)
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
            return (lambda x: divide(a(x), b(x))), False
        if tok == r"\sqrt":
            self.take()
            a = self.group("{", "}")
            return (lambda x: math.sqrt(a(x))), False
        if tok in FUNCTIONS:
            self.take()
            fn = FUNCTIONS[tok]
            a = self.group(r"\left(", r"\right)")
            return (lambda x: fn(a(x))), False
        if tok == self.argument:
            self.take()
            return (lambda x: x), False
        name = self.name()
        if self.peek() == r"\left(":
            a = self.group(r"\left(", r"\right)")
            functions = self.functions
            if name not in functions:
                raise Unreadable("call of an unknown function %s" % name)
            body = functions[name]
            return (lambda x: body(a(x))), False
        raise Unreadable("unknown name %s" % name)


def remainder(a, b):
    if b == 0:
        raise ArithmeticError
    return a - b * math.trunc(a / b)  # as vorn computes it: the sign of a


def divide(a, b):
    if b == 0:
        raise ArithmeticError
    return a / b


def power(a, b):
    if a == 0 and b < 0:
        raise ArithmeticError
    if a < 0 and b != int(b):
        raise ArithmeticError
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
    argument = r.take()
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
           "1.23457E12", "3E9", "12345.6", "0.001", "1E-5", "4.5"]


class Gen:
    def __init__(self, rnd, helpers):
        self.r, self.helpers = rnd, helpers

    def atom(self):
        c = self.r.random()
        if c < 0.45:
            return self.r.choice(["X", "X", "-X"])
        if c < 0.85:
            return self.r.choice(NUMBERS)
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
                b = self.r.choice(["2", "3", "0.5", "-1", "-2", "(X)", "2^2"])
                if self.r.random() < 0.3:
                    a = self.r.choice(["2", "-X", "X"])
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
            return "%s%s" % (self.r.choice(["2", "3", "0.5"]), self.r.choice(["X", "(X+1)", "SINR(X)"]))
        return self.group(self.expr(depth - 1))


POINTS = ["0.37", "-1.21", "2.9", "0.83", "-0.55"]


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
    for _ in range(count):
        lines.append(rnd.choice(["/RADIANS", "/DEGREES"]))
        text = gen.expr(rnd.randint(1, 4))
        while len(text) > 200:
            text = gen.expr(2)
        lines.append("F(X)=" + text)
        lines.append("/LATEX F")
        for p in POINTS:
            lines.append("F(%s)" % p)
        # A remainder is left out: level 3 folds its constants, which /LATEX
        # shows to 6 digits, and a remainder of a large one by X is then
        # another function (LOG(2.5E-7)/1E-5 % X).
        if rnd.random() < 0.2 and "%" not in text:
            lines.append("/SIMP 4 F F4")
            lines.append("/LATEX F4")
            for p in POINTS[:3]:
                lines.append("F4(%s)" % p)
        if rnd.random() < 0.25:
            lines.append("/DERIV F")
            lines.append("/LATEX F'")
            for p in POINTS[:3]:
                lines.append("F'(%s)" % p)
    path = os.path.join(scratch, "readback.eqn")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([vorn, "/IN=readback.eqn"], cwd=scratch, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)

    latex_lines, functions, shown = [], {}, {}
    checked = unread = mismatched = latex_count = 0
    failures = []
    answer = re.compile(r"^([A-Z0-9']+)\(([-0-9.]+)\) == +(\S+)$")
    head = re.compile(r"^(?:[A-Za-z]|\\mathrm\{[^}]*\})'*\([^)]*\) = ")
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
        if not m or m.group(1) not in functions:
            continue
        try:
            want = float(m.group(3))
        except ValueError:
            continue
        try:
            got = functions[m.group(1)](float(m.group(2)))
        except (ArithmeticError, ValueError, OverflowError, TypeError):
            got = None
        checked += 1
        if got is None or isinstance(got, complex) or not math.isfinite(got) or \
                abs(got - want) > 1e-5 * max(1.0, abs(want)) + 2e-6:
            mismatched += 1
            failures.append("disagrees: %s is %s, read back %s\n  %s" % (out, want, got, shown[m.group(1)]))
    katex = subprocess.run([node, os.path.join(os.path.dirname(__file__), "katex_check.js"), katex_dir],
                           input="\n".join(latex_lines) + "\n", capture_output=True, text=True, timeout=600)
    print(katex.stdout.strip().split("\n")[-1])
    print("%d LaTeX lines, %d values compared, %d unreadable, %d disagree" %
          (latex_count, checked, unread, mismatched))
    for f in failures[:20]:
        print(f)
    ok = katex.returncode == 0 and unread == 0 and mismatched == 0 and latex_count >= count and checked >= count
    if katex.returncode != 0:
        print(katex.stdout[:4000])
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
