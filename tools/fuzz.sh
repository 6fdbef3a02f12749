#!/bin/bash
# Builds the libFuzzer targets with clang and runs them.
#   tools/fuzz.sh build            only build them
#   tools/fuzz.sh smoke            every target for about 30 s (part of the test run)
#   tools/fuzz.sh run NAME [SECS]  one target for longer (default 600 s)
# Inputs that once crashed a target are kept in tests/fuzz/regressions/NAME/ and
# replayed first; seeds live in tests/fuzz/corpus/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-smoke}
cmake -S . -B build-fuzz -G "Unix Makefiles" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORLENT_FUZZ=ON -DORLENT_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target fuzzers -j"$(nproc)" >/dev/null
[ "$mode" = build ] && exit 0

# Undefined behaviour must stop a run: the probe overflows on "UB!".
probe_input=$(mktemp)
printf 'UB!' >"$probe_input"
if build-fuzz/tests/fuzz/ub_probe "$probe_input" >/dev/null 2>&1; then
  rm -f "$probe_input"
  echo "FAIL the fuzz build goes on past undefined behaviour"; exit 1
fi
rm -f "$probe_input"

run_one() {
  local name=$1 seconds=$2 work
  local bin=build-fuzz/tests/fuzz/$name
  work=$(mktemp -d)
  [ -d "tests/fuzz/corpus/$name" ] && cp -r "tests/fuzz/corpus/$name/." "$work/"
  if [ -d "tests/fuzz/regressions/$name" ] && [ -n "$(ls -A "tests/fuzz/regressions/$name")" ]; then
    "$bin" -runs=0 "tests/fuzz/regressions/$name"/* >/dev/null 2>&1 || { echo "FAIL $name: a kept crash input crashes again"; return 1; }
  fi
  # tests/fuzz/NAME.options: one line of further flags for that target; a
  # flag given there overrides the default before it.
  local extra=()
  [ -f "tests/fuzz/$name.options" ] && read -r -a extra <"tests/fuzz/$name.options"
  if "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 "${extra[@]}" -artifact_prefix="build-fuzz/$name-" "$work" \
       >"build-fuzz/$name.log" 2>&1; then
    echo "ok $name ($(grep -c . "build-fuzz/$name.log") log lines, $seconds s)"
  else
    echo "FAIL $name: see build-fuzz/$name.log"; tail -n 30 "build-fuzz/$name.log"; return 1
  fi
  rm -rf "$work"
}

targets=$(ls build-fuzz/tests/fuzz/ 2>/dev/null | grep '_fuzz$' || true)
case $mode in
  smoke)
    # Two targets at a time: one per core keeps the whole test run short.
    status=0
    set -- $targets
    while [ $# -gt 0 ]; do
      run_one "$1" "${FUZZ_SECONDS:-30}" &
      first=$!
      if [ $# -gt 1 ]; then
        run_one "$2" "${FUZZ_SECONDS:-30}" || status=1
        shift
      fi
      wait "$first" || status=1
      shift
    done
    exit $status ;;
  run) run_one "$2" "${3:-600}" ;;
  *) echo "usage: $0 build | smoke | run NAME [SECONDS]" >&2; exit 2 ;;
esac
