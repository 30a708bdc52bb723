#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X session: type into its fields with real key
# presses along the tab order, press Enter, find the files renamed on disk,
# take the pass back with Ctrl+Z, close the window with Alt+F4 and get exit
# status 0; then F5's preview beside it showing a conflict with its reason,
# a pass that refuses it, Ctrl+Z that takes it back and Esc in the preview.
#   e2e_test.sh PATH_TO_TRAMSEL PATH_TO_TRAMSEL_PREVIEW_READOUT
# The second is the same program with a readout of the preview built in
# (preview_readout.cpp), for the part that reads what the preview shows.
set -euo pipefail
program=$1
readout_program=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
x_session_require xwininfo

x_session_folder
# The window journals its passes: into the test's own folder.
export XDG_STATE_HOME=$work/state
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ctrl+Z asks first; Enter presses "Vrátit", and DIR holds exactly NAMES
# again. KEYS, when given, move the focus first (Tab Tab: from "Čím
# nahradit:" on to "Přepiš názvy"); without them Ctrl+Z goes to the field the
# pass was started from, which the pass emptied.
undo_with_ctrl_z() {
  local dir=$1 names=$2 question
  if (($# > 2)); then xdotool key --delay 80 "${@:3}"; fi
  xdotool key ctrl+z
  question=$(x_session_find_window '^Tramsel$') || fail "Ctrl+Z asked nothing"
  x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $question ]" ||
    fail "the question did not get the focus"
  xdotool key Return
  x_session_wait 100 sh -c "[ \"\$(cd '$dir' && LC_ALL=C ls -1)\" = '$names' ]" ||
    fail "after Ctrl+Z: $(cd "$dir" && LC_ALL=C ls -1 | tr '\n' '|')"
}

# The shipped program holds no switch for tests: it names no TRAMSEL_ variable.
! grep -aq 'TRAMSEL_' "$program" || fail "the program names a TRAMSEL_ variable"
grep -aq 'TRAMSEL_PREVIEW_READOUT' "$readout_program" || fail "the test's build has no readout"

# A directory that cannot be entered: a message naming it, status 2, no window.
status=0
QT_QPA_PLATFORM=offscreen "$program" "$work/missing" 2>"$work/stderr" || status=$?
((status == 2)) || fail "missing directory: exit status $status"
grep -q "$work/missing" "$work/stderr" || fail "missing directory: $(cat "$work/stderr")"
status=0
QT_QPA_PLATFORM=offscreen "$program" "$work" "$work" 2>/dev/null || status=$?
((status == 2)) || fail "two directories: exit status $status"

# --help and --version answer without a display; "--" makes "--help" a
# directory's name.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help >"$work/stdout" || status=$?
((status == 0)) || fail "--help: exit status $status"
grep -q '^Použití: tramsel \[ADRESÁŘ\]$' "$work/stdout" || fail "--help: $(cat "$work/stdout")"
version=$(env -u DISPLAY "$program" --version)
[[ $version == "tramsel 3.1.4.23"$'\n''Copyright (C) 2026 The Tramsel developers'$'\n'* ]] ||
  fail "--version: $version"
grep -q '^Licence GPLv3+: GNU GPL verze 3 nebo pozdější' <<<"$version" || fail "--version: $version"
[[ "$(env -u DISPLAY "$program" -V)" == "$version" ]] || fail "-V"
status=0
QT_QPA_PLATFORM=offscreen "$program" -- --help 2>"$work/stderr" || status=$?
((status == 2)) && grep -q "„--help“ nelze přejít: soubor nebo adresář neexistuje" "$work/stderr" ||
  fail "-- --help: status $status, $(cat "$work/stderr")"
# No display: a Czech message and status 2, not Qt's abort.
for display in unset :97; do
  status=0
  if [[ $display == unset ]]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$work" 2>"$work/stderr" ||
      status=$?
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display "$program" "$work" \
      2>"$work/stderr" || status=$?
  fi
  ((status == 2)) || fail "no display ($display): exit status $status"
  [[ "$(cat "$work/stderr")" == "tramsel: okno nelze otevřít: není k dispozici displej"* ]] ||
    fail "no display ($display): $(cat "$work/stderr")"
done

files="$work/files"
mkdir "$files"
for name in my_holiday_photo.jpg beach_day.JPG notes.txt README; do
  printf '%s' "$name" >"$files/$name"
done

x_session_start "$work"
"$program" "$files" >"$work/stdout" 2>"$work/stderr" &
app=$!

window=$(x_session_find_window "verze:") || fail "the window did not appear"
caption=$(xdotool getwindowname "$window")
[[ "$caption" == "Přepis názvů souborů  verze:3.1.4.23" ]] || fail "caption: $caption"
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]" ||
  fail "the window did not get the focus"
# A taskbar shows the icon name.
icon_name=$(xprop -id "$window" _NET_WM_ICON_NAME WM_ICON_NAME)
[[ "$icon_name" == *'_NET_WM_ICON_NAME(UTF8_STRING) = "Tramsel"'* ]] || fail "icon name: $icon_name"

# From Button1: the list, the case group (three steps down to "První Velké"),
# both delete fields, the add-extension field, then jpgpng typed into the
# first extension field, which runs on into the second.
xdotool key --delay 80 Tab Tab Down Down Down Tab Tab Tab Tab
xdotool type --delay 120 jpgpng
# From the second extension field on to "Co nahradit:" (the hidden sort
# list is passed over), "_" there and a blank into "Čím nahradit:".
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 120 _
xdotool key --delay 80 Tab space Return

expected=$'Beach Day.png\nMy Holiday Photo.png\nNotes.txt\nReadme'
listing() { (cd "$files" && LC_ALL=C ls -1); }
x_session_wait 100 sh -c "[ \"\$(cd '$files' && LC_ALL=C ls -1)\" = '$expected' ]" ||
  fail "files on disk: $(listing | tr '\n' '|')"
[[ "$(cat "$files/My Holiday Photo.png")" == my_holiday_photo.jpg ]] || fail "content moved wrongly"
[[ "$(cat "$files/Readme")" == README ]] || fail "content moved wrongly"

# Every file has its old name again: Ctrl+Z right after Enter, still in the
# field, takes the pass back.
undo_with_ctrl_z "$files" $'README\nbeach_day.JPG\nmy_holiday_photo.jpg\nnotes.txt'
for name in README beach_day.JPG my_holiday_photo.jpg notes.txt; do
  [[ "$(cat "$files/$name")" == "$name" ]] || fail "after Ctrl+Z: $name holds $(cat "$files/$name")"
done
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]" ||
  fail "the window did not get the focus back"

xdotool key alt+F4
status=0
wait "$app" || status=$?
app=
((status == 0)) || fail "exit status $status: $(cat "$work/stderr")"

# The preview: F5 opens it beside the window without taking the focus, so
# Enter still presses "Přepiš názvy"; the rename that it shows as a conflict
# is refused, and no box comes after the pass.
conflict="$work/conflict"
mkdir "$conflict"
for name in a_1.txt 'a 1.txt' b_2.txt; do printf '%s' "$name" >"$conflict/$name"; done
# The test's build of the window writes what the preview shows into this
# file, a row a line.
readout="$work/preview.txt"
TRAMSEL_PREVIEW_READOUT=$readout "$readout_program" "$conflict" >"$work/stdout" 2>"$work/stderr" &
app=$!
window=$(x_session_find_window "verze:") || fail "the window did not appear"
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]" ||
  fail "the window did not get the focus"
# From Button1 along the tab order to "Co nahradit:", "_" there and a blank
# into "Čím nahradit:".
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 120 _
xdotool key --delay 80 Tab space F5
preview=$(x_session_find_window "Náhled přejmenování") || fail "F5 showed no preview"
eval "$(xdotool getwindowgeometry --shell "$window")"
main_right=$((X + WIDTH))
eval "$(xdotool getwindowgeometry --shell "$preview")"
((X >= main_right)) || fail "the preview is not right of the window: $X < $main_right"
# Level with it, its caption as high as the window's (xwininfo: xdotool's
# places count the frame twice).
client_top() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left Y: *//p'; }
[[ "$(client_top "$preview")" == "$(client_top "$window")" ]] ||
  fail "the preview's top at $(client_top "$preview"), the window's at $(client_top "$window")"
[[ "$(xdotool getactivewindow)" == "$window" ]] || fail "the preview took the focus"
# The conflict in the preview, with its reason, as the CLI's dry run says it.
shown=$'a 1.txt  [beze změny]\na_1.txt -> a 1.txt  [konflikt: soubor s tímto názvem už existuje]'
shown+=$'\nb_2.txt -> b 2.txt'
x_session_wait 100 sh -c "[ \"\$(head -n 3 '$readout')\" = '$shown' ]" ||
  fail "the preview shows: $(tr '\n' '|' <"$readout" 2>/dev/null)"
xdotool key Return
expected=$'a 1.txt\na_1.txt\nb 2.txt'
x_session_wait 100 sh -c "[ \"\$(cd '$conflict' && LC_ALL=C ls -1)\" = '$expected' ]" ||
  fail "files on disk: $(cd "$conflict" && LC_ALL=C ls -1 | tr '\n' '|')"
[[ "$(cat "$conflict/a 1.txt")" == 'a 1.txt' ]] || fail "a refused rename moved a file"
# Afterwards the preview shows what the pass did, the refusal with its reason.
x_session_wait 100 grep -qxF 'a_1.txt -> a 1.txt  [selhalo: soubor s tímto názvem už existuje]' \
  "$readout" || fail "after the pass the preview shows: $(tr '\n' '|' <"$readout")"
sleep 0.3
boxes=$({ xdotool search --onlyvisible --name '^Tramsel$' 2>/dev/null || true; } | wc -l)
((boxes == 0)) || fail "a box came after the pass"
# Ctrl+Z takes this pass back too, the preview still open.
undo_with_ctrl_z "$conflict" $'a 1.txt\na_1.txt\nb_2.txt' Tab Tab
[[ "$(cat "$conflict/b_2.txt")" == b_2.txt ]] || fail "after Ctrl+Z: b_2.txt holds $(cat "$conflict/b_2.txt")"
# Esc in the preview closes it; the window stays.
xdotool windowactivate --sync "$preview"
xdotool key Escape
x_session_wait 50 sh -c "! xdotool search --onlyvisible --name 'Náhled přejmenování' >/dev/null" ||
  fail "Esc did not close the preview"
xdotool windowactivate --sync "$window"
xdotool key alt+F4
status=0
wait "$app" || status=$?
app=
((status == 0)) || fail "exit status $status: $(cat "$work/stderr")"
echo "2 passed, 0 failed"
