#!/usr/bin/env bash
# Whole-process comparison of vorn with the tools a user would pick instead,
# on the same generated workloads. Prints times and ratios; asserts nothing.
#   bench/compare.sh [path/to/vorn]
# Missing peers are skipped (Debian: hyperfine mawk apcalc bc valgrind
# ginac-tools python3-sympy). VORN_FLAT=1 adds the flatness runs;
# VORN_NO_SYMBOLIC=1 skips the derivative table.
set -u
here=$(cd "$(dirname "$0")" && pwd)
vorn=${1:-$here/../build/release/vorn}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
have() { command -v "$1" >/dev/null 2>&1; }
# The clock in microseconds, read without starting a process (a date
# process per reading would add a millisecond to every time).
now() { if [ -n "${EPOCHREALTIME:-}" ]; then _now=${EPOCHREALTIME//[.,]/}; else _now=$(( $(date +%s%N) / 1000 )); fi; }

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
    now; s=$_now; for i in $(seq 500); do $c >/dev/null; done; now
    echo "$c: $(( (_now - s) / 500 )) us per run"
  done
fi

echo "== batch: the shared workload, 100,000 lines"
# The generator writes the same lines for every tool: VORN_WORKLOAD_GEN, or
# shared/bench/gen_workload.py beside the checkout.
gen=${VORN_WORKLOAD_GEN:-}
for g in "$here/../../shared/bench/gen_workload.py" "$here/../../../shared/bench/gen_workload.py" /work/shared/bench/gen_workload.py; do
  [ -z "$gen" ] && [ -f "$g" ] && gen=$g
done
if [ -z "$gen" ] || ! have python3; then
  echo "(no workload generator: set VORN_WORKLOAD_GEN)"
else
  python3 "$gen" 100000 "$work"
  python3 "$gen" 10000 "$work"
  w=$work/work_100000
  # Paired runs: each tool in turn, five rounds, the best time of each.
  t() { local s; now; s=$_now; "$@" >/dev/null 2>&1 </dev/null; now; echo $(( _now - s )); }
  best() { [ -z "$1" ] || [ "$2" -lt "$1" ] && echo "$2" || echo "$1"; }
  tv=; ta=; tb=; tc=
  for r in 1 2 3 4 5; do
    tv=$(best "$tv" "$(t "$vorn" "/IN=$w.vorn")")
    have mawk && ta=$(best "$ta" "$(t mawk -f "$w.awk")")
  done
  have bc && tb=$(t bc -l "$w.bc")
  have calc && tc=$(t calc -q -f "$w.cal")
  us() { printf '%d.%03d ms' $(( $1 / 1000 )) $(( $1 % 1000 )); }
  echo "vorn:   $(us "$tv")"
  if [ -n "$ta" ]; then
    echo "mawk:   $(us "$ta")   vorn/mawk = $(awk -v a="$tv" -v b="$ta" 'BEGIN{printf "%.3f", a/b}')"
  else
    echo "mawk:   (not installed)"
  fi
  [ -n "$tb" ] && echo "bc -l:  $(us "$tb")" || echo "bc -l:  (not installed)"
  [ -n "$tc" ] && echo "calc:   $(us "$tc")" || echo "calc:   (not installed)"

  if have valgrind; then
    # Instructions are the stable figure on a shared machine.
    ir() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null </dev/null |
           sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'; }
    : > "$work/empty.vorn"
    i10=$(ir "$vorn" "/IN=$work/work_10000.vorn")
    i0=$(ir "$vorn" "/IN=$work/empty.vorn")
    echo "vorn instructions per line (callgrind, 10,000 lines): $(( (i10 - i0) / 10000 ))  (with start-up: $(( i10 / 10000 )))"
    if have mawk; then
      a10=$(ir mawk -f "$work/work_10000.awk")
      echo "mawk instructions per line (callgrind, 10,000 lines): $(( a10 / 10000 ))"
    fi
    echo "start-up instructions: vorn 2+3 $(ir "$vorn" 2+3), static C hello $(ir "$work/hello")"
  fi
  if [ -x /usr/bin/time ]; then
    pf() { /usr/bin/time -f '%R' "$@" 2>&1 >/dev/null </dev/null | tail -1; }
    echo "start-up page faults: vorn 2+3 $(pf "$vorn" 2+3), static C hello $(pf "$work/hello")"
    echo "max RSS, 100,000 lines: $(/usr/bin/time -f '%M' "$vorn" "/IN=$w.vorn" 2>&1 >/dev/null | tail -1) KB"
  fi
  # The output file costs little: the 1,000,000-line run with /OUT against
  # the same run without it (goal: at most 1.3).
  python3 "$gen" 1000000 "$work"
  { echo "/OUT $work/out.lst"; cat "$work/work_1000000.vorn"; } > "$work/with_out.vorn"
  to=; tn=
  for r in 1 2 3 4 5; do
    tn=$(best "$tn" "$(t "$vorn" "/IN=$work/work_1000000.vorn")")
    to=$(best "$to" "$(t "$vorn" "/IN=$work/with_out.vorn")")
  done
  rm -f "$work/out.lst"
  echo "time, 1,000,000 lines with /OUT / without (best of 5): $(us "$to") / $(us "$tn") = $(awk -v a="$to" -v b="$tn" 'BEGIN{printf "%.2f", a/b}') (goal: <= 1.3)"
  # Cost per line stays flat with the length of the file.
  if [ -n "${VORN_FLAT:-}" ]; then
    : > "$work/empty.vorn"
    t0=; t1=; t2=
    for r in 1 2 3 4 5; do
      t0=$(best "$t0" "$(t "$vorn" "/IN=$work/empty.vorn")")
      t1=$(best "$t1" "$(t "$vorn" "/IN=$work/work_10000.vorn")")
      t2=$(best "$t2" "$(t "$vorn" "/IN=$work/work_1000000.vorn")")
    done
    echo "time, 1,000,000 lines / 10,000 lines (best of 5): $(awk -v a="$t2" -v b="$t1" 'BEGIN{printf "%.1f", a/b}') (flat: 100)"
    # The run of an empty file is the process's own cost (exec, start-up,
    # exit): taken from both, what is left is the cost of the lines.
    echo "time per line, 1,000,000 lines / 10,000 lines, less an empty run ($(us "$t0")): $(awk -v a="$t2" -v b="$t1" -v z="$t0" 'BEGIN{printf "%.1f", (a-z)/(b-z)}') (flat: 100)"
    if have valgrind; then
      i100=$(ir "$vorn" "/IN=$work/work_100000.vorn")
      echo "instructions, 100,000 lines / 10,000 lines: $(awk -v a="$i100" -v b="$i10" 'BEGIN{printf "%.2f", a/b}') (flat: 10)"
    fi
    [ -x /usr/bin/time ] && echo "max RSS, 1,000,000 lines: $(/usr/bin/time -f '%M' "$vorn" "/IN=$work/work_1000000.vorn" 2>&1 >/dev/null | tail -1) KB"
  fi
fi

[ -n "${VORN_NO_SYMBOLIC:-}" ] && exit 0
echo "== derivative and simplification of 21 functions"
# The functions, one per quoted line of the benchmark's own list.
mapfile -t funcs < <(sed -n 's/^ *"\(.*\)",$/\1/p' "$here/benchmark_functions.h")
reps=500
# Per function: the same work repeated in one process, less that process's
# start-up (a run with no work), divided by the repetitions.
ms() { local s; now; s=$_now; "$@" >/dev/null 2>&1; now; echo $(( _now - s )); }
: > "$work/empty.eqn"
v0=$(ms "$vorn" "/IN=$work/empty.eqn")
g0=0; have ginsh && { echo "1;" > "$work/empty.ginsh"; g0=$(ms ginsh "$work/empty.ginsh"); }
printf '%-28s %10s %10s %12s %12s %12s %14s %14s\n' function "vorn /SIMP2" "vorn /SIMP3" "ginsh" "sympy" "passes(3)" "instr(/SIMP3)" "instr(ginsh)"
# Instructions of one definition, /DERIV and /SIMP 3 (50 in one process, less
# an empty run): the stable figure where times are noisy.
irs() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null </dev/null | sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'; }
have valgrind && ir0=$(irs "$vorn" "/IN=$work/empty.eqn")
have valgrind && have ginsh && ig0=$(irs ginsh "$work/empty.ginsh")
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
  ti="-"
  if have valgrind; then
    : > "$work/i.eqn"
    for r in $(seq 50); do printf 'F(X)=%s\n/DERIV F D\n/SIMP 3 D S\n' "$f" >> "$work/i.eqn"; done
    ti=$(( ($(irs "$vorn" "/IN=$work/i.eqn") - ir0) / 50 ))
  fi
  # ginsh's instructions for the same 50 derivatives and normal forms.
  tgi="-"
  if have valgrind && have ginsh; then
    head -50 "$work/one.ginsh" > "$work/i.ginsh"
    tgi=$(( ($(irs ginsh "$work/i.ginsh") - ig0) / 50 ))
  fi
  printf '%-28s %8s us %8s us %9s us %9s us %12s %14s %14s\n' "$f" "$t2" "$t3" "$tg" "$ts" "$passes" "$ti" "$tgi"
done
printf '%-28s %8s us %8s us %9s us\n' "total (21)" "$tot2" "$tot3" "$totg"
echo "(vorn times include the definition, the listing and the output of each repetition)"
