#!/bin/bash
# Installs what is missing, builds orlent.exe and runs it under Wine. Without
# a display it runs on a private virtual display and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# The build's output concerns the user only when it fails.
log=$(mktemp)
if ! tools/build.sh win >"$log" 2>&1; then
  tail -n 60 "$log"
  rm -f "$log"
  echo "run: the Windows build failed" >&2
  exit 1
fi
rm -f "$log"
build=$(pwd)/build-win
here=$(pwd)/tools
. "$here/wine-env.sh"

if [ -n "${DISPLAY:-}" ]; then
  orlent_wine_env "$build"
  export DISPLAY=${DISPLAY}
  [ -d "$WINEPREFIX" ] || "${ORLENT_WINE[@]}" wineboot -i >/dev/null 2>&1
  orlent_wine_fonts
  cd "$build/app" && exec "${ORLENT_WINE[@]}" ./orlent.exe
fi

"$here/wine-session.sh" start "$build" >/dev/null
trap '"$here/wine-session.sh" stop "$build"' EXIT
orlent_wine_env "$build"
(cd "$build/app" && "${ORLENT_WINE[@]}" ./orlent.exe >/dev/null 2>&1 &)
for _ in $(seq 150); do
  xdotool search --name 'Orlent2.1' >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2
shot="$build/screenshot.png"
import -window root -crop 640x480+300+180 +repage "$shot"
echo "Orlent ran on a virtual display; screenshot: $shot"
