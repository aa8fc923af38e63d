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
reps=500
# Per function: the same work repeated in one process, less that process's
# start-up (a run with no work), divided by the repetitions.
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(( (e - s) / 1000 )); }
: > "$work/empty.eqn"
v0=$(ms "$vorn" "/IN=$work/empty.eqn")
g0=0; have ginsh && { echo "1;" > "$work/empty.ginsh"; g0=$(ms ginsh "$work/empty.ginsh"); }
printf '%-28s %10s %10s %12s %12s %12s\n' function "vorn /SIMP2" "vorn /SIMP3" "ginsh" "sympy" "passes(3)"
tot2=0; tot3=0; totg=0
for f in "${funcs[@]}"; do
  for level in 2 3; do
    : > "$work/one.eqn"
    for r in $(seq $reps); do printf 'F(X)=%s\n/DERIV F D\n/SIMP %s D S\n' "$f" "$level" >> "$work/one.eqn"; done
    t=$(ms "$vorn" "/IN=$work/one.eqn")
    eval "t$level=\$(( (t - v0) / reps ))"
  done
  passes=$(printf 'F(X)=%s\n/DERIV F D\n/SIMP 3 D S\n' "$f" > "$work/p.eqn"; "$vorn" "/IN=$work/p.eqn" | sed -n 's/.*iteration# *\([0-9]*\).*/\1/p')
  tg="-"
  if have ginsh; then
    g=$(echo "$f" | sed -e 's/ARCTANR/atan/g; s/SINR/sin/g; s/COSR/cos/g; s/TANR/tan/g; s/EXP/exp/g; s/LOG/log/g; s/SQRT/sqrt/g; s/X/x/g')
    : > "$work/one.ginsh"
    for r in $(seq $reps); do echo "normal(diff($g,x));" >> "$work/one.ginsh"; done
    t=$(ms ginsh "$work/one.ginsh"); tg=$(( (t - g0) / reps )); totg=$((totg + tg))
  fi
  ts="-"
  if have python3 && python3 -c 'import sympy' 2>/dev/null; then
    ts=$(python3 - "$f" <<'PY'
import sys, time, sympy as sp
x = sp.symbols('x')
f = sys.argv[1]
for a, b in (('ARCTANR','atan'),('SINR','sin'),('COSR','cos'),('TANR','tan'),('EXP','exp'),('LOG','log'),('SQRT','sqrt'),('X','x'),('^','**')):
    f = f.replace(a, b)
e = sp.sympify(f)
t = time.perf_counter()
for _ in range(3):
    sp.simplify(sp.diff(e, x))
print(int((time.perf_counter() - t) / 3 * 1e6))
PY
)
  fi
  tot2=$((tot2 + t2)); tot3=$((tot3 + t3))
  printf '%-28s %8s us %8s us %9s us %9s us %12s\n' "$f" "$t2" "$t3" "$tg" "$ts" "$passes"
done
printf '%-28s %8s us %8s us %9s us\n' "total (21)" "$tot2" "$tot3" "$totg"
echo "(vorn times include the definition, the listing and the output of each repetition)"
