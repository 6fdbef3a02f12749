#!/bin/bash
# Starts or stops the Wine session that the Windows tests share:
# a private Xvfb display, a private prefix and a persistent wineserver.
#   wine-session.sh start|stop BUILD_DIR
# The screen is 1280 x 1024 pixels, or ORLENT_SCREEN (such as 800x600).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
action=$1
build=$(cd "$2" && pwd)

start() {
  stop_quietly
  rm -f "$build/wine.display"
  # -displayfd picks a free display number and writes it once the server is ready.
  Xvfb -displayfd 3 -screen 0 "${ORLENT_SCREEN:-1280x1024}x24" -nolisten tcp 3>"$build/wine.display" >/dev/null 2>&1 &
  echo $! >"$build/xvfb.pid"
  for _ in $(seq 100); do [ -s "$build/wine.display" ] && break; sleep 0.1; done
  [ -s "$build/wine.display" ] || { echo "Xvfb did not start"; exit 1; }
  orlent_wine_env "$build"
  # Nothing that outlives this script may hold ctest's output pipe open.
  # The prefix folder must exist before the persistent server starts: on a
  # fresh clone the server would otherwise fail, and every later program
  # would start its own short-lived server and run wineboot again.
  mkdir -p "$WINEPREFIX"
  env "${ORLENT_WINE_LOCALE[@]}" "$WINESERVER" -p </dev/null >/dev/null 2>&1
  "${ORLENT_WINE[@]}" wineboot -i </dev/null >/dev/null 2>&1
  orlent_wine_fonts
  # No window manager runs on the private display: unmanaged windows spare
  # every hide the two-second wait for a manager that never answers.
  "${ORLENT_WINE[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  echo "Wine session on $DISPLAY, prefix $WINEPREFIX"
}

stop_quietly() {
  orlent_wine_env "$build"
  [ -d "$WINEPREFIX" ] && "$WINESERVER" -k >/dev/null 2>&1
  if [ -s "$build/xvfb.pid" ]; then kill "$(cat "$build/xvfb.pid")" 2>/dev/null; fi
  rm -f "$build/xvfb.pid"
  return 0
}

case $action in
  start) start ;;
  stop) stop_quietly; rm -f "$build/wine.display" ;;
  *) echo "usage: $0 start|stop BUILD_DIR" >&2; exit 2 ;;
esac
