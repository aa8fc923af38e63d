#!/usr/bin/env bash
# Line coverage of src/, per folder, with clang's source-based coverage.
# Builds in build/coverage, replays the fuzz corpora (the seeds: those
# written from the end-to-end cases and fuzz/seeds/*; and what the fuzz runs
# under build/fuzz left), with --tests also runs the unit and
# end-to-end tests, and prints the table; --functions lists the functions
# never reached.
#
# Lines of functions that no program compiles (constexpr code run only while
# compiling, such as the checks behind static_assert, or inline code nothing
# calls) cannot be reached by any input: the table leaves them out of the
# lines and shows them in a column of their own, and --functions names them.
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
  [main]="$build/fuzz/seeds $top/fuzz/seeds/main $top/build/fuzz/corpus $top/build/fuzz/campaign/main"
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
  [ -x "$bin" ] || continue  # an older tree without this target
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

# Not sparse: every function compiled into a program that ran keeps its
# record, even at zero, which tells it from a function compiled into none.
# A test's child that its file-size limit stopped (or a signal ended while
# it wrote) leaves a damaged profile: those are skipped and counted.
"$profdata" merge --failure-mode=all "$raw"/*.profraw -o "$build/merged.profdata" 2>"$build/merge.log"
damaged=$(grep -c '\.profraw' "$build/merge.log" || true)
profiles=$(find "$raw" -name '*.profraw' | wc -l)
if [ "$damaged" -gt 0 ]; then echo "   (skipped $damaged damaged of $profiles profiles: see $build/merge.log)"; fi
"$profdata" show --all-functions "$build/merged.profdata" | sed -n 's/^  \(.*\):$/\1/p' >"$build/compiled.txt"
# One thread: llvm-cov 14's threaded report has been seen to crash (double free).
args=(-num-threads=1 -instr-profile "$build/merged.profdata" "${objects[@]:1}" "$top/src")
# An inline function a file does not compile leaves a record with hash 0
# there; llvm-cov finds another hash for the name (from the file that
# compiles it), warns "mismatched data" and counts the function from that
# one. Any other mismatch would leave a function out: the table checks that.
"$cov" report -dump "${args[@]}" >/dev/null 2>"$build/mismatch.log"
"$cov" export -summary-only "${args[@]}" >"$build/summary.json" 2>/dev/null
"$cov" export "${args[@]}" >"$build/export.json" 2>/dev/null
"$cov" report -show-functions "${args[@]}" >"$build/functions.txt" 2>/dev/null
python3 "$top/fuzz/coverage_table.py" "$build" "$top/src/" $functions
