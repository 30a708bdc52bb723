#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine: installed silently, the installed
# tramsel-cli.exe and window run once, uninstalled silently, and nothing
# left behind; then the portable archive run in place.
#   installer_test.sh SETUP_EXE ARCHIVE_ZIP DESKTOP_PROBE_EXE
# Wine's settings come from scripts/test-windows.
#
# A 32-bit installer would end at once with status 0 under 64-bit Wine,
# having done nothing: the files are checked, never the status alone.
set -euo pipefail
setup=$(realpath "$1")
archive=$(realpath "$2")
probe=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/x_session.sh"
source "$here/wine_session.sh"
x_session_require wine unzip

work=$(mktemp -d)
app=
cleanup() {
  if [[ -n "$app" ]]; then kill "$app" 2>/dev/null || true; fi
  # A test that failed half-way leaves the prefix as the next run needs it.
  if [[ -n ${target:-} && -f $target/uninstall.exe ]]; then uninstall || true; fi
  wine_session_stop
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

# Wine with a display from the start: the window runs once in the middle.
x_session_start "$work"
unset QT_QPA_PLATFORM
wine_session_start

drive_c=$WINEPREFIX/drive_c
target=$drive_c/Program\ Files/Tramsel
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Tramsel.lnk
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tramsel'
run() { wine "$@" </dev/null 2>>"$work/wine.log"; }
installed() { [[ -e $target || -e $shortcut ]] || run reg query "$key" >/dev/null 2>&1; }
# The uninstaller returns at once and goes on from a copy of itself: this
# waits for its work, the registry entry last.
uninstall() {
  run "$target/uninstall.exe" /S || return
  local tries
  for ((tries = 300; tries > 0; tries--)); do
    installed || return 0
    sleep 0.2
  done
  return 1
}

! installed || fail "Tramsel is installed in $WINEPREFIX before the installation"

# What the prefix holds outside the folders that Wine itself writes to as
# it runs (temporary files, its own logs and caches).
snapshot() {
  (cd "$drive_c" && find . -path './users/*/Temp' -prune -o -path './windows/temp' -prune \
     -o -path './windows/Installer' -prune -o -print | LC_ALL=C sort)
}
snapshot >"$work/before"

run "$setup" /S || fail "installer: status $?"
for file in tramsel.exe tramsel-cli.exe uninstall.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll \
            platforms/qwindows.dll styles/qwindowsvistastyle.dll libstdc++-6.dll \
            libgcc_s_seh-1.dll libwinpthread-1.dll translations/qtbase_cs.qm; do
  [[ -f $target/$file ]] || fail "not installed: $file"
done
unzip -Z1 "$archive" | grep -v '/$' | sed 's|^[^/]*/||' | LC_ALL=C sort >"$work/archived"
(cd "$target" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | LC_ALL=C sort) \
  >"$work/installed"
diff -u "$work/archived" "$work/installed" >&2 || fail "the installer and the archive differ"
[[ -f $shortcut ]] || fail "no Start-menu entry"
entry=$(run reg query "$key" | tr -d '\r')
for value in "DisplayName    REG_SZ    Tramsel" "DisplayVersion    REG_SZ    3.1.4.23" \
             "Publisher    REG_SZ    The Tramsel developers" \
             "DisplayIcon    REG_SZ    C:\\Program Files\\Tramsel\\tramsel.exe,0" \
             "UninstallString    REG_SZ    \"C:\\Program Files\\Tramsel\\uninstall.exe\""; do
  grep -qxF "    $value" <<<"$entry" || fail "\"Apps & features\" lacks \"$value\": $entry"
done

version=$(run "C:\\Program Files\\Tramsel\\tramsel-cli.exe" --version | tr -d '\r' | head -n1)
[[ $version == "tramsel-cli 3.1.4.23" ]] || fail "installed tramsel-cli --version: $version"

# The installed window once, closed with Alt+F4.
mkdir "$work/files"
(cd "$work/files" && exec wine "$target/tramsel.exe") >"$work/stdout" 2>"$work/stderr" </dev/null &
app=$!
x_session_wait 600 sh -c "xdotool search --onlyvisible --name 'verze:'" ||
  fail "the installed window did not appear: $(cat "$work/stderr")"
window=$(xdotool search --onlyvisible --name 'verze:' | head -n1)
caption=$(wine "$probe" titles </dev/null 2>/dev/null | tr -d '\r' | grep 'verze:' || true)
[[ $caption == "Přepis názvů souborů  verze:3.1.4.23" ]] || fail "caption: $caption"
# While it runs, a silent uninstall asks to close it, and gives up: nothing
# is removed.
run "$target/uninstall.exe" /S || true
sleep 5
[[ -f $target/tramsel.exe && -f $target/Qt6Core.dll ]] ||
  fail "the uninstaller removed the files of a running Tramsel"
run reg query "$key" >/dev/null 2>&1 || fail "the uninstaller removed the entry of a running Tramsel"
xdotool windowactivate --sync "$window" key alt+F4
status=0
wait "$app" || status=$?
app=
((status == 0)) || fail "installed window: exit status $status: $(cat "$work/stderr")"

uninstall || fail "the uninstaller did not finish within a minute"
[[ ! -e $target ]] || fail "left behind: $(cd "$target" && find . | tr '\n' ' ')"
[[ ! -e $shortcut ]] || fail "the Start-menu entry is left behind"
if run reg query "$key" >/dev/null 2>&1; then fail "the \"Apps & features\" entry is left behind"; fi
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the prefix differs after uninstalling"

# The archive runs where it is unpacked.
unzip -q "$archive" -d "$work/portable"
portable=$(find "$work/portable" -name tramsel-cli.exe | head -n1)
version=$(run "$portable" --version | tr -d '\r' | head -n1)
[[ $version == "tramsel-cli 3.1.4.23" ]] || fail "portable tramsel-cli --version: $version"

# The portable window started in its own folder, as from the unpacked zip,
# lists the folder opened last instead of its own DLLs: "lib" replaced by
# "X" renames a file there and none of its own.
chosen="$work/chosen"
mkdir "$chosen"
printf lib_a.txt >"$chosen/lib_a.txt"
run reg add 'HKCU\Software\Tramsel\Tramsel' /v LastFolder /t REG_SZ /d "Z:${chosen//\//\\}" /f \
  >/dev/null || fail "the last folder could not be set"
own_folder=$(dirname "$portable")
own_files() { (cd "$own_folder" && find . | LC_ALL=C sort); }
own_files >"$work/own-before"
(cd "$own_folder" && exec wine ./tramsel.exe) >"$work/stdout" 2>"$work/stderr" </dev/null &
app=$!
x_session_wait 600 sh -c "xdotool search --onlyvisible --name 'verze:'" ||
  fail "the portable window did not appear: $(cat "$work/stderr")"
window=$(xdotool search --onlyvisible --name 'verze:' | head -n1)
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]" ||
  fail "the portable window did not get the focus"
# From Button1 along the tab order to "Co nahradit:", then "Čím nahradit:".
xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 150 lib
xdotool key --delay 100 Tab
xdotool type --delay 150 X
xdotool key --delay 100 Return
x_session_wait 150 sh -c "[ -f '$chosen/X_a.txt' ]" ||
  fail "the folder opened last is not listed: $(ls "$chosen" | tr '\n' ' ')"
own_files >"$work/own-after"
diff -u "$work/own-before" "$work/own-after" >&2 || fail "the portable window renamed its own files"
xdotool windowactivate --sync "$window" key alt+F4
status=0
wait "$app" || status=$?
app=
((status == 0)) || fail "portable window: exit status $status: $(cat "$work/stderr")"
echo "2 passed, 0 failed"
