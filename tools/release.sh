#!/bin/bash
# Builds the Windows configuration and makes the release archive with CPack:
# build-win/package/orlent-<version>-win64.zip and SHA256SUMS beside it. The
# programs' debug information stays in build-win/release/debug.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! tools/build.sh win >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "release: the Windows build failed" >&2
  exit 1
fi
(cd build-win && cpack --config CPackConfig.cmake) >"$log" 2>&1 || { cat "$log"; exit 1; }
echo "Release archive: build-win/package/$(cd build-win/package && ls orlent-*-win64.zip)"
(cd build-win/package && sha256sum -c SHA256SUMS)
