#!/bin/bash
# Configures and builds one configuration: native | asan | win.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=$1
case $kind in
  native) dir=build; args=() ;;
  asan) dir=build-asan; args=(-DORLENT_SANITIZE=ON -DORLENT_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  win) dir=build-win; args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake) ;;
  *) echo "usage: $0 native|asan|win" >&2; exit 2 ;;
esac
# The toolchain is read only when a build folder is first configured; given
# again, CMake warns that it went unused.
if [ -f "$dir/CMakeCache.txt" ]; then
  given=("${args[@]}")
  args=()
  for a in "${given[@]}"; do
    [[ $a == -DCMAKE_TOOLCHAIN_FILE=* ]] || args+=("$a")
  done
fi
cmake -S . -B "$dir" -G "Unix Makefiles" "${args[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
