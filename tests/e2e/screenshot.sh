#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's picture of the window, frame included, under Xvfb with
# openbox, listing a directory of sample names; with a third name, also the
# picture of the window with its preview beside it (F5), for a replacement
# of "_" that runs into a taken name; with a fourth, also the picture of the
# history (Ctrl+H) after that pass, with the refused rename in its details.
#   screenshot.sh PATH_TO_TRAMSEL OUTPUT.png [PREVIEW.png [HISTORY.png]]
set -euo pipefail
program=$1
output=$2
preview_output=${3:-}
history_output=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
x_session_require xwininfo import convert

# A pass for the history's picture goes into a journal of its own, and the
# settings (photo mode) are the picture's own too.
x_session_folder
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config

files="$work/Fotky z dovolené"
mkdir "$files"
for name in IMG_0001.JPG IMG_0002.JPG IMG_0003.JPG "my holiday photo 12.jpg" \
            "pláž u moře.jpg" track-1.mp3 track-2.mp3 README \
            my_holiday_photo_12.jpg moje_fotka.jpg; do
  : >"$files/$name"
done

x_session_start "$work"
"$program" "$files" >"$work/stdout" 2>"$work/stderr" &
app=$!
window=$(x_session_find_window "verze:")
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
# The window dragged to the screen's top left corner, for the preview's
# room.
read -r left _ top _ <<<"$(x_session_frame "$window")"
xdotool windowmove --sync "$window" "$left" "$top"
sleep 0.5  # the first paint
x_session_shoot "$output" "$window"
if [[ -n $preview_output ]]; then
  # Along the tab order from Button1 to "Co nahradit:", "_" there and a
  # blank into "Čím nahradit:", then F5.
  xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
  xdotool type --delay 120 _
  xdotool key --delay 80 Tab space F5
  preview=$(x_session_find_window "Náhled přejmenování")
  sleep 0.5  # placed beside the window
  # Its right edge dragged to the screen's, for the names and the reason of
  # the conflict; the window keeps the focus.
  read -r x _ _ height <<<"$(x_session_client "$preview")"
  read -r _ right _ _ <<<"$(x_session_frame "$preview")"
  screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  xdotool windowsize --sync "$preview" "$((screen_width - x - right))" "$height"
  sleep 1  # the pause, the dry run and the paint
  x_session_shoot "$preview_output" "$window" "$preview"
  echo "wrote $preview_output"
  if [[ -n $history_output ]]; then
    # Enter renames what the preview showed; Ctrl+H, then Tab twice to
    # "Podrobnosti" and Space show the refused rename with its reason.
    xdotool key Return
    sleep 0.5
    xdotool key ctrl+h
    history=$(x_session_find_window "Historie přejmenování")
    x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $history ]"
    xdotool key --delay 80 Tab Tab space
    sleep 0.5
    x_session_shoot "$history_output" "$history"
    echo "wrote $history_output"
    xdotool key Escape
    xdotool windowactivate --sync "$window"
  fi
fi
xdotool key alt+F4
wait "$app"
app=
echo "wrote $output"
