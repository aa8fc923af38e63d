#!/usr/bin/env bash
# Whole-process comparison of vorn with the tools a user would pick instead,
# on the same generated workloads. Prints times and ratios; asserts nothing.
#   bench/compare.sh [path/to/vorn]
# Missing peers are skipped (Debian: hyperfine apcalc bc gawk ginac-tools
# python3-sympy).
set -u
here=$(cd "$(dirname "$0")" && pwd)
vorn=${1:-$here/../build/release/vorn}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
have() { command -v "$1" >/dev/null 2>&1; }

echo "== start-up: one line, one process"
cat > "$work/hello.c" <<'C'
#include <stdio.h>
int main(void) { puts("2+3 ==  5"); return 0; }
C
cc -O2 -static -o "$work/hello" "$work/hello.c" 2>/dev/null || cc -O2 -o "$work/hello" "$work/hello.c"
if have hyperfine; then
  cmds=("$work/hello" "$vorn 2+3")
  have awk && cmds+=("awk 'BEGIN{print 2+3}'")
  have calc && cmds+=("calc -q 2+3")
  have bc && cmds+=("sh -c 'echo 2+3 | bc -l'")
  have python3 && cmds+=("python3 -S -c 'print(2+3)'")
  hyperfine -N --warmup 20 --runs 300 "${cmds[@]}" 2>/dev/null | grep -E 'Time|±|Benchmark' || hyperfine --warmup 20 --runs 300 "${cmds[@]}"
else
  for c in "$work/hello" "$vorn 2+3"; do
    s=$(date +%s%N); for i in $(seq 500); do $c >/dev/null; done; e=$(date +%s%N)
    echo "$c: $(( (e - s) / 500000 )) us per run"
  done
fi

echo "== batch: 100,000 typical lines"
python3 - "$work" <<'PY'
import random, sys
random.seed(7)
work = sys.argv[1]
v, b, a = [], [], []
v.append("F(X)=X^2+3*X-SQRT(X)")
b.append("define f(x) { return x^2+3*x-sqrt(x); }")
for i in range(100000):
    k = i % 4
    x = random.uniform(1, 100)
    if k == 0:
        v.append(f"A{i%50}={x:.4f}*2+1"); b.append(f"a{i%50}={x:.4f}*2+1"); a.append(f"a[{i%50}]={x:.4f}*2+1; print a[{i%50}]")
    elif k == 1:
        v.append(f"SINR({x:.3f})+LOG({x:.3f})*EXP(1.5)"); b.append(f"s({x:.3f})+l({x:.3f})*e(1.5)"); a.append(f"print sin({x:.3f})+log({x:.3f})*exp(1.5)")
    elif k == 2:
        v.append(f"F({x:.3f})/7"); b.append(f"f({x:.3f})/7"); a.append(f"print ({x:.3f}^2+3*{x:.3f}-sqrt({x:.3f}))/7")
    else:
        v.append(f"({x:.2f}+3)*(2-{x:.2f})^2%7"); b.append(f"({x:.2f}+3)*(2-{x:.2f})^2"); a.append(f"print ({x:.2f}+3)*(2-{x:.2f})^2%7")
open(f"{work}/work.eqn", "w").write("\n".join(v) + "\n")
open(f"{work}/work.bc", "w").write("scale=10\n" + "\n".join(b) + "\n")
open(f"{work}/work.awk", "w").write("BEGIN {\n" + "\n".join(a) + "\n}\n")
PY
t() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }
tv=$(t "$vorn" "/IN=$work/work.eqn")
echo "vorn:  ${tv} ms  ($(( 100001 * 1000 / (tv > 0 ? tv : 1) )) lines/s)"
if have awk; then ta=$(t awk -f "$work/work.awk"); echo "awk:   ${ta} ms  ($(( 100000 * 1000 / (ta > 0 ? ta : 1) )) lines/s)"; fi
if have bc; then tb=$(t bc -l "$work/work.bc"); echo "bc -l: ${tb} ms  ($(( 100001 * 1000 / (tb > 0 ? tb : 1) )) lines/s)"; fi

echo "== derivative and simplification of 21 functions"
funcs=(
 "X^2+3*X-SQRT(X)" "X^5-3*X^3+2*X-7" "(X^2+1)^10" "X^3*SINR(X)" "EXP(X)*COSR(X)" "SINR(X)/(1+X^2)"
 "(X^2-1)/(X^2+1)" "SQRT(1+X^2)" "LOG(X^2+1)" "EXP(SINR(X))" "SINR(COSR(X^2))" "X^X"
 "X^2*EXP(-X)*LOG(X)" "TANR(X)" "ARCTANR(X/(1+X))" "SQRT(X)*LOG(X)/(X+1)" "(X+1)^3*(X-2)^2/(X^2+3)"
 "EXP(X^2)*SQRT(X^3+1)" "1/(1+EXP(-X))" "SINR(X)^2+COSR(X)^2" "LOG(SQRT((1+X)/(1-X)))")
reps=200
for level in 2 3; do
  : > "$work/ds$level.eqn"
  for r in $(seq $reps); do
    i=0
    for f in "${funcs[@]}"; do
      echo "F(X)=$f" >> "$work/ds$level.eqn"
      echo "/DERIV F D" >> "$work/ds$level.eqn"
      echo "/SIMP $level D S" >> "$work/ds$level.eqn"
      i=$((i + 1))
    done
  done
  td=$(t "$vorn" "/IN=$work/ds$level.eqn")
  echo "vorn /DERIV + /SIMP $level: $(( td * 1000 / (reps * 21) )) us per function (incl. definition and listing)"
done
if have ginsh; then
  : > "$work/g.ginsh"
  for r in $(seq $reps); do
    for f in "${funcs[@]}"; do
      g=$(echo "$f" | sed -e 's/SINR/sin/g; s/COSR/cos/g; s/TANR/tan/g; s/ARCTANR/atan/g; s/EXP/exp/g; s/LOG/log/g; s/SQRT/sqrt/g; s/X/x/g')
      echo "normal(diff($g,x));" >> "$work/g.ginsh"
    done
  done
  tg=$(t ginsh "$work/g.ginsh")
  echo "ginsh diff + normal: $(( tg * 1000 / (reps * 21) )) us per function"
fi
if have python3 && python3 -c 'import sympy' 2>/dev/null; then
  python3 - "${funcs[@]}" <<'PY'
import sys, time, sympy as sp
x = sp.symbols('x')
fs = [f.replace('ARCTANR','atan').replace('SINR','sin').replace('COSR','cos').replace('TANR','tan')
       .replace('EXP','exp').replace('LOG','log').replace('SQRT','sqrt').replace('X','x').replace('^','**') for f in sys.argv[1:]]
t = time.perf_counter()
for f in fs:
    sp.simplify(sp.diff(sp.sympify(f), x))
print(f"sympy diff + simplify: {int((time.perf_counter() - t) * 1e6 / len(fs))} us per function")
PY
fi
