#!/usr/bin/env python3
"""SymPy's simplified derivatives of VORN functions, written in VORN's syntax.

Development tool for the size table of tests/simplify/normal_form_size_test.cpp:
for each function (VORN syntax, argument X, one per line on stdin or as
arguments) it prints a table row with SymPy's simplify(diff(f, x)) written so
that VORN's parser reads it as the same expression (VORN's unary minus binds
tighter than ^, so a negated power is written -(X^2)). The test counts the
nodes of that text with VORN's own parser. SymPy is never needed at run time.

    python3 tests/tools/sympy_sizes.py 'X^2*SINR(X)' '(X^2-1)/(X+1)'
"""
import re
import sys

import sympy as sp

FUNCTIONS = {
    "SINR": sp.sin, "COSR": sp.cos, "TANR": sp.tan, "EXP": sp.exp, "LOG": sp.log,
    "SQRT": sp.sqrt, "ARCTANR": sp.atan, "ARCSINR": sp.asin, "ARCCOSR": sp.acos,
    "SINH": sp.sinh, "COSH": sp.cosh, "TANH": sp.tanh, "ABS": sp.Abs,
}
NAMES = {sp.sin: "SINR", sp.cos: "COSR", sp.tan: "TANR", sp.exp: "EXP", sp.log: "LOG",
         sp.atan: "ARCTANR", sp.asin: "ARCSINR", sp.acos: "ARCCOSR", sp.sinh: "SINH",
         sp.cosh: "COSH", sp.tanh: "TANH", sp.Abs: "ABS"}
x = sp.Symbol("x")


def to_sympy(text):
    names = {}
    for word in set(re.findall(r"[A-Z][A-Z0-9_']*", text)):
        if word in FUNCTIONS:
            names[word] = FUNCTIONS[word]
        elif word == "X":
            names[word] = x
        elif word == "PI":
            names[word] = sp.pi
        else:
            names[word] = sp.Symbol(word)
    return sp.sympify(text.replace("^", "**"), locals=names)


ATOM, POWER, PRODUCT, SUM, NEGATIVE = 4, 3, 2, 1, 0


def wrap(e, least):
    text, prec = vorn(e)
    return text if prec >= least else "(" + text + ")"


def number(r):
    if r.q == 1:
        return str(r.p), (ATOM if r.p >= 0 else NEGATIVE)
    return "%d/%d" % (r.p, r.q), (PRODUCT if r.p >= 0 else NEGATIVE)


def negated(e):
    """-e written so that the minus covers all of e."""
    text, prec = vorn(e)
    if prec == ATOM and not text[0].isdigit():
        return "-" + text, NEGATIVE
    return "-(" + text + ")", NEGATIVE


def vorn(e):
    if e.is_Rational:
        return number(e)
    if e is sp.pi:
        return "PI", ATOM
    if e is sp.E:
        return "EXP(1)", ATOM
    if e.is_Symbol:
        return ("X" if e == x else e.name), ATOM
    if e.is_Add:
        terms = e.as_ordered_terms()
        out = vorn(terms[0])[0]
        for t in terms[1:]:
            if t.could_extract_minus_sign():
                out += "-" + wrap(-t, PRODUCT)
            else:
                out += "+" + wrap(t, PRODUCT)
        return out, SUM
    if e.is_Mul:
        if e.could_extract_minus_sign():
            return negated(-e)
        n, d = sp.fraction(e)
        if d != 1:
            return wrap(n, PRODUCT) + "/" + wrap(d, POWER), PRODUCT
        return "*".join(wrap(f, POWER) for f in e.as_ordered_factors()), PRODUCT
    if e.is_Pow:
        b, p = e.as_base_exp()
        if p.is_Rational and p < 0:
            return "1/" + wrap(b ** -p, POWER), PRODUCT
        if p == sp.S.Half:
            return "SQRT(" + vorn(b)[0] + ")", ATOM
        if p.is_Rational and p.q == 2:
            return "SQRT(" + vorn(b)[0] + ")^" + str(p.p), POWER
        return wrap(b, ATOM) + "^" + wrap(p, ATOM), POWER
    if e.func in NAMES:
        return NAMES[e.func] + "(" + vorn(e.args[0])[0] + ")", ATOM
    raise ValueError("no VORN form for " + str(e))


def main(functions):
    for f in functions:
        d = sp.simplify(sp.diff(to_sympy(f), x))
        print('    {"%s", "%s"},' % (f, vorn(d)[0]))


if __name__ == "__main__":
    main(sys.argv[1:] or [line.strip() for line in sys.stdin if line.strip()])
