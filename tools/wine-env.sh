# Sourced by the Wine helpers: the one environment every Windows binary runs in.
# $1: the Windows build folder.
orlent_wine_env() {
  local build=$1
  export WINEPREFIX="$build/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=zh_CN.UTF-8
  export LC_ALL=zh_CN.UTF-8
  if [ -s "$build/wine.display" ]; then
    export DISPLAY=":$(cat "$build/wine.display")"
  fi
  if [ -x /usr/lib/wine/wine64 ]; then WINE=/usr/lib/wine/wine64; else WINE=wine; fi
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
