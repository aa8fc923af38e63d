#!/usr/bin/env bash
# Growth of /DERIV then /SIMP 3 with the number of terms: F(X) is the sum of
# n terms i*X^i*SINR(X), and the instructions of F, /DERIV F, /SIMP 3 F'
# (callgrind, less a run of an empty file) are printed for each n, with
# their ratio to n=4, beside GiNaC's ginsh doing diff and normal of the
# same sum (where it is installed, Debian's ginac-tools), and whether vorn
# showed an error (a full workspace).
#   bench/simp_growth.sh [path/to/vorn] [n ...]
# SIMP_LEVEL=4 runs /SIMP 4 in place of /SIMP 3.
set -u
here=$(cd "$(dirname "$0")" && pwd)
vorn=$(realpath "${1:-$here/../build/release/vorn}")
shift || true
level=${SIMP_LEVEL:-3}
ns=${*:-$(seq 4 24)}
command -v valgrind >/dev/null || { echo "valgrind is needed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
ir() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null </dev/null |
       sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'; }
# The definition, in lines of at most 90 characters that continue with "!".
eqn() {
  local n=$1 line="F(X)=" t i
  for i in $(seq 1 "$n"); do
    t="$i*X^$i*SINR(X)"; [ "$i" -gt 1 ] && t="+$t"
    if [ $(( ${#line} + ${#t} )) -gt 90 ]; then echo "$line!"; line=""; fi
    line="$line$t"
  done
  echo "$line"; echo "/DERIV F"; echo "/SIMP $level F'"
}
ginsh_sum() { local s="" i; for i in $(seq 1 "$1"); do s="$s${s:++}$i*x^$i*sin(x)"; done; echo "normal(diff($s,x));"; }
: > empty.eqn
v0=$(ir "$vorn" /IN=empty.eqn)
have_ginsh=0; command -v ginsh >/dev/null && have_ginsh=1
if [ "$have_ginsh" -eq 1 ]; then echo "1;" > empty.ginsh; g0=$(ir ginsh empty.ginsh); fi
printf '%4s %14s %8s %14s %10s %s\n' n "vorn instr" "/ n=4" "ginsh instr" "vorn/ginsh" "vorn messages"
base=
for n in $ns; do
  eqn "$n" > f.eqn
  v=$(( $(ir "$vorn" /IN=f.eqn) - v0 ))
  [ "$n" -eq 4 ] && base=$v
  r=-; [ -n "$base" ] && r=$(awk -v a="$v" -v b="$base" 'BEGIN{printf "%.2f", a/b}')
  g=-; q=-
  if [ "$have_ginsh" -eq 1 ]; then
    ginsh_sum "$n" > f.ginsh
    g=$(( $(ir ginsh f.ginsh) - g0 )); q=$(awk -v a="$v" -v b="$g" 'BEGIN{printf "%.2f", a/b}')
  fi
  m=$("$vorn" /IN=f.eqn </dev/null | grep -c 'ERROR==')
  printf '%4s %14s %8s %14s %10s %s\n' "$n" "$v" "$r" "$g" "$q" "$m"
done
