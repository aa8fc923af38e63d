#!/usr/bin/env bash
# Agreement of two builds of vorn on derivatives and simplification: random
# functions (bench/simp_cases.cpp) are differentiated and simplified at every
# level by both, and their outputs compared byte for byte.
#   bench/simp_agreement.sh OLD_VORN NEW_VORN [COUNT]
# A run where one build filled its workspace is counted apart when the two
# agree up to the simplification that filled it: the other had room for more
# of it. Any other difference is listed and makes the exit status 1.
set -u
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "${1:?old vorn}"); new=$(realpath "${2:?new vorn}"); count=${3:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O1 -I"$here/.." -o "$work/simp_cases" "$here/simp_cases.cpp" || exit 2
mkdir -p "$work/cases" "$work/old" "$work/new"
"$work/simp_cases" "$work/cases" "$count" || exit 2
run() { # binary out-dir case
  local d; d=$(mktemp -d -p "$work")
  (cd "$d" && timeout 60 "$1" "/IN=$3" </dev/null >"$2/$(basename "$3").out" 2>&1)
  rm -rf "$d"
}
export -f run; export work
ls "$work"/cases/*.eqn | xargs -P 8 -I{} bash -c 'run "$0" "$1" {}' "$old" "$work/old"
ls "$work"/cases/*.eqn | xargs -P 8 -I{} bash -c 'run "$0" "$1" {}' "$new" "$work/new"
# The lines of an output before the simplification that filled the workspace.
before_fill() {
  awk '/Simplifying/ { block = NR } /workspace filled/ { print block; exit }' "$1" |
    { read -r b; head -n $((b - 1)) "$1"; }
}
same=0; old_full=0; new_full=0; differ=0
# a's output up to the simplification that filled a's workspace, against b's.
agree_before_fill() { grep -q "workspace filled" "$1" && cmp -s <(before_fill "$1") <(head -n "$(before_fill "$1" | wc -l)" "$2"); }
for o in "$work"/old/*.out; do
  n=$work/new/$(basename "$o")
  if cmp -s "$o" "$n"; then
    same=$((same + 1))
  elif agree_before_fill "$o" "$n"; then
    old_full=$((old_full + 1))
  elif agree_before_fill "$n" "$o"; then
    new_full=$((new_full + 1))
  else
    differ=$((differ + 1))
    if [ "$differ" -le 5 ]; then
      echo "== differs: $(basename "$o" .out)"; cat "$work/cases/$(basename "$o" .out)"
      diff "$o" "$n" | head -20
    fi
  fi
done
echo "compared $((same + old_full + new_full + differ)) runs: $same the same byte for byte;" \
  "the same up to a simplification that filled the workspace of the old build in $old_full, of the new one in $new_full;" \
  "$differ different"
[ "$differ" -eq 0 ]
