#!/bin/bash
# Runs one Windows binary under Wine in the session of its build folder
# (the folder holding CMakeCache.txt above the binary, or $ORLENT_BINARY_DIR).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
build=${ORLENT_BINARY_DIR:-}
if [ -z "$build" ]; then
  build=$(cd "$(dirname "$1")" && pwd)
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
fi
orlent_wine_env "$build"
exec "${ORLENT_WINE[@]}" "$@"
