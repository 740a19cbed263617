# Sourced by the CI scripts that run Windows programs: a headless Wine with
# a prefix of our own.
#
#   source .ci/wine.sh
#   wine_start PREFIX_DIR    (creates the prefix the first time; stops Wine
#                             when the calling script exits)
#
# CP_ACP follows the locale, so pin one that gives 1252; no debugger, so
# that a crash fails its test instead of hanging or passing; no display, no
# Mono or Gecko installers.
wine_start() {
  export WINEPREFIX="$1"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
  export LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
  fi
  # Wine's background processes inherit the output of whoever starts them:
  # start the server and the services here, detached, so that no program's
  # output pipe stays open after the program.
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot </dev/null >/dev/null 2>&1
}
