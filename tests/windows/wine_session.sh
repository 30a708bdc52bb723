# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows tests that show windows: a Wine server of their own,
# in a prefix of their own, started once their X session is up. Wine's
# desktop belongs to the server and draws on the display of the process that
# first needed it; with a server shared by other tests it could be a display
# that is gone, or none (then no window can be made at all).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# WINE_GUI_PREFIX, else the tests' prefix with "-gui" appended.
wine_session_start() {
  export WINEPREFIX=${WINE_GUI_PREFIX:-${WINEPREFIX:?}-gui}
  wineserver -k >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX"
  # Detached from the test's output, which CTest would wait for otherwise.
  wineserver -p </dev/null >/dev/null 2>&1
  wine wineboot --init </dev/null >/dev/null 2>&1
  # Wine draws with its own fonts (Tahoma, MS Sans Serif ...) only when they
  # are in the prefix's font folder.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [[ -d /usr/share/wine/fonts && ! -f $fonts/tahoma.ttf ]]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$fonts/"
  fi
}

wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
