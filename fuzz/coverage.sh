#!/usr/bin/env bash
# Line coverage of src/, per folder, with clang's source-based coverage.
# Builds in build/coverage, replays the fuzz corpora (the seeds and what the
# fuzz runs under build/fuzz left), with --tests also runs the unit and
# end-to-end tests, and prints the table; --functions lists the functions
# never reached.
#
#   fuzz/coverage.sh [--tests] [--functions] [TARGET=DIR ...]
#
# TARGET is main, keys or cmdline; each TARGET=DIR adds a corpus directory.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
build=$top/build/coverage
profdata=${LLVM_PROFDATA:-llvm-profdata-14}
cov=${LLVM_COV:-llvm-cov-14}

tests=0 functions=0
declare -A corpora=(
  [main]="$build/fuzz/seeds $top/build/fuzz/corpus $top/build/fuzz/campaign/main"
  [keys]="$top/fuzz/seeds/keys $top/build/fuzz/corpus-keys $top/build/fuzz/campaign/keys"
  [cmdline]="$top/fuzz/seeds/cmdline $top/build/fuzz/corpus-cmdline $top/build/fuzz/campaign/cmdline"
)
for a in "$@"; do
  case $a in
    --tests) tests=1 ;;
    --functions) functions=1 ;;
    main=* | keys=* | cmdline=*) corpora[${a%%=*}]+=" $(realpath "${a#*=}")" ;;
    *) echo "usage: $0 [--tests] [--functions] [main|keys|cmdline=DIR ...]" >&2; exit 2 ;;
  esac
done

flags="-fprofile-instr-generate -fcoverage-mapping"
# The library is built for the fuzz targets; every program links its hooks.
link="$flags -fsanitize=fuzzer-no-link"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DVORN_FUZZ=ON -DVORN_TESTS=$([ $tests = 1 ] && echo ON || echo OFF) \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$link" >/dev/null
cmake --build "$build" -j "${JOBS:-4}" >/dev/null

raw=$build/profiles
rm -rf "$raw" && mkdir -p "$raw"
export LLVM_PROFILE_FILE="$raw/%p-%m.profraw"
declare -A binary=([main]=vorn_fuzz [keys]=vorn_keys_fuzz [cmdline]=vorn_cmdline_fuzz)
objects=()
for t in main keys cmdline; do
  dirs=()
  for d in ${corpora[$t]}; do [ -d "$d" ] && dirs+=("$d"); done
  bin=$build/fuzz/${binary[$t]}
  objects+=(-object "$bin")
  [ ${#dirs[@]} -gt 0 ] || continue
  echo "== replaying $t: ${dirs[*]}"
  (cd "$build" && "$bin" -runs=0 -timeout=30 "${dirs[@]}" >"$build/replay-$t.log" 2>&1) ||
    echo "   (the replay stopped early: see $build/replay-$t.log)"
done
if [ $tests = 1 ]; then
  echo "== unit and end-to-end tests"
  ctest --test-dir "$build" -j "${JOBS:-4}" >"$build/ctest.log" 2>&1 || echo "   (failures: see $build/ctest.log)"
  objects+=(-object "$build/vorn")
  for b in "$build"/tests/*_tests; do objects+=(-object "$b"); done
fi

"$profdata" merge -sparse "$raw"/*.profraw -o "$build/merged.profdata"
"$cov" export -summary-only -instr-profile "$build/merged.profdata" "${objects[@]:1}" "$top/src" >"$build/summary.json"
python3 - "$build/summary.json" "$top/src/" <<'PY'
import json, sys, collections
data = json.load(open(sys.argv[1]))["data"][0]["files"]
root = sys.argv[2]
per = collections.OrderedDict()
for f in sorted(data, key=lambda f: f["filename"]):
    name = f["filename"]
    if not name.startswith(root):
        continue
    folder = name[len(root):].split("/")[0]
    lines = f["summary"]["lines"]
    c = per.setdefault(folder, [0, 0])
    c[0] += lines["covered"]
    c[1] += lines["count"]
total = [sum(c[0] for c in per.values()), sum(c[1] for c in per.values())]
print(f"{'folder':<12}{'lines':>8}{'covered':>9}{'%':>8}")
for folder, (cov, count) in list(per.items()) + [("src/", total)]:
    print(f"{folder:<12}{count:>8}{cov:>9}{100.0 * cov / max(count, 1):>8.1f}")
PY
if [ $functions = 1 ]; then
  echo "== functions never reached"
  "$cov" report -show-functions -instr-profile "$build/merged.profdata" "${objects[@]:1}" "$top/src" |
    awk '$1 ~ /^File/ {file=$3} NF > 8 && $1 !~ /^(Name|File|-)/ && $(NF-5) == "0.00%" && $(NF-7)+0 > 0 {print file ": " $1}' |
    sed "s|$top/||" | c++filt || true
fi
