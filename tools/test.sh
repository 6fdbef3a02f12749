#!/bin/bash
# Installs what is missing, builds the native, sanitizer and Windows
# configurations, and runs every test (the Windows ones under Wine on a
# private virtual display).
set -uo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh || exit 1

passed=0
failed=0
broken=()
run_suite() {
  local name=$1 dir=$2 log
  log=$(mktemp)
  if ! tools/build.sh "$name" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== $name: build failed"
    broken+=("$name build")
    failed=$((failed + 1))
    rm -f "$log"
    return
  fi
  echo "== $name tests"
  ctest --test-dir "$dir" --output-on-failure --timeout 900 2>&1 | tee "$log"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    broken+=("$name tests")
    failed=$((failed + 1))
  else
    local total bad
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$bad" -eq 0 ] || broken+=("$name tests")
  fi
  rm -f "$log"
}

run_suite native build
run_suite asan build-asan
run_suite win build-win
# The release command of the README, so that it cannot rot.
echo "== release archive"
if tools/release.sh; then
  passed=$((passed + 1))
else
  broken+=("release")
  failed=$((failed + 1))
fi
[ -x tools/fuzz.sh ] && { tools/fuzz.sh smoke || { broken+=("fuzz"); failed=$((failed + 1)); }; }

echo
[ ${#broken[@]} -eq 0 ] || echo "Failing: ${broken[*]}"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
