#!/bin/bash
# Installs what is missing, builds the native, sanitizer, Windows and fuzzing
# configurations, and runs every test (the Windows ones under Wine on a
# private virtual display).
#
# The builds take both cores and run one after another. Most of the tests'
# time is spent waiting (time limits, windows, loopback servers), so suites
# that share nothing run side by side: the native and sanitizer suites
# together, with the fuzz build at the lowest priority beside them, and the
# fuzz smoke at the lowest priority beside the Wine suite, whose windows then
# still get the processor when they need it.
set -uo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh || exit 1

passed=0
failed=0
broken=()
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

fail() { broken+=("$1"); failed=$((failed + 1)); }

build() {
  local name=$1
  if ! tools/build.sh "$name" >"$logs/$name.build" 2>&1; then
    tail -n 60 "$logs/$name.build"
    echo "== $name: build failed"
    fail "$name build"
    return 1
  fi
}

# Runs one suite's tests into its log; the result is read by count_suite.
run_suite() {
  local name=$1 dir=$2
  ctest --test-dir "$dir" --output-on-failure --timeout 900 >"$logs/$name.tests" 2>&1
}

count_suite() {
  local name=$1 line total bad
  echo "== $name tests"
  cat "$logs/$name.tests"
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/$name.tests" | tail -n 1)
  if [ -z "$line" ]; then
    fail "$name tests"
    return
  fi
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  [ "$bad" -eq 0 ] || broken+=("$name tests")
}

built=()
for kind in native asan win; do
  build "$kind" && built+=("$kind")
done

dir_of() { case $1 in native) echo build ;; asan) echo build-asan ;; win) echo build-win ;; esac; }
has() { [[ " ${built[*]} " == *" $1 "* ]]; }

# The fuzz build, at the lowest priority, fills the time these suites wait.
nice -n 19 tools/fuzz.sh build >"$logs/fuzz.build" 2>&1 &
fuzz_build_pid=$!
pids=()
for kind in native asan; do
  if has "$kind"; then
    run_suite "$kind" "$(dir_of "$kind")" &
    pids+=($!)
  fi
done
[ ${#pids[@]} -eq 0 ] || wait "${pids[@]}"
for kind in native asan; do has "$kind" && count_suite "$kind"; done
fuzz_built=0
if wait "$fuzz_build_pid"; then
  fuzz_built=1
else
  tail -n 60 "$logs/fuzz.build"
  fail "fuzz build"
fi

fuzz_pid=
if [ $fuzz_built -eq 1 ]; then
  nice -n 19 tools/fuzz.sh smoke >"$logs/fuzz.smoke" 2>&1 &
  fuzz_pid=$!
fi
if has win; then
  run_suite win build-win
  count_suite win
fi
if [ -n "$fuzz_pid" ]; then
  echo "== fuzz smoke"
  wait "$fuzz_pid"
  status=$?
  cat "$logs/fuzz.smoke"
  if [ $status -eq 0 ]; then passed=$((passed + 1)); else fail "fuzz"; fi
fi

# The release command of the README, so that it cannot rot.
echo "== release archive"
if tools/release.sh; then
  passed=$((passed + 1))
else
  fail "release"
fi

echo
[ ${#broken[@]} -eq 0 ] || echo "Failing: ${broken[*]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
