# Sourced by the Wine helpers: the one environment every Windows binary runs in.
# $1: the Windows build folder. Afterwards "${ORLENT_WINE[@]}" PROGRAM ARGS
# runs a Windows program.
orlent_wine_env() {
  local build=$1 wine=wine
  export WINEPREFIX="$build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  if [ -s "$build/wine.display" ]; then
    export DISPLAY=":$(cat "$build/wine.display")"
  fi
  [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
  # Windows programs run in the Chinese locale (code page 936). Only Wine's
  # processes get it: exported here, every bash started below would warn on
  # a machine that has not generated it yet.
  ORLENT_WINE_LOCALE=(LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
  ORLENT_WINE=(env "${ORLENT_WINE_LOCALE[@]}" "$wine")
  if [ -x /usr/lib/wine/wineserver64 ]; then WINESERVER=/usr/lib/wine/wineserver64; else WINESERVER=wineserver; fi
}

# Wine draws caption-button glyphs (the close cross) with its symbol font;
# this Wine does not find it among its own fonts (package fonts-wine), and
# without it the cross shows as the letter "r". The prefix's Fonts folder is
# always read. Call once the prefix exists.
orlent_wine_fonts() {
  local font=/usr/share/wine/fonts/marlett.ttf
  if [ -f "$font" ] && [ -d "$WINEPREFIX/drive_c/windows/Fonts" ]; then
    cp -u "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  return 0
}
