#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's pictures of tramsel.exe under Wine, frame included, in
# Xvfb with openbox and the faces Wine brings: the window listing a folder
# of sample names, and with a second name the window with its preview
# beside it (F5) for a replacement of "_" whose new names Windows refuses
# one of (a device name).
#   screenshot_windows.sh TRAMSEL_EXE OUTPUT.png [PREVIEW.png]
# Wine's settings as scripts/test-windows sets them.
set -euo pipefail
program=$(realpath "$1")
output=$2
preview_output=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/x_session.sh"
source "$here/wine_session.sh"
x_session_require wine import convert

x_session_folder

files="$work/Fotky z dovolené"
mkdir "$files"
for name in IMG_0001.JPG IMG_0002.JPG "my holiday photo 12.jpg" "pláž u moře.jpg" \
            track-1.mp3 track-2.mp3 README my_holiday_photo_12.jpg nul_.txt; do
  : >"$files/$name"
done

x_session_start "$work"
unset QT_QPA_PLATFORM
wine_session_start
(cd "$files" && exec wine "$program") >"$work/stdout" 2>"$work/stderr" </dev/null &
app=$!
x_session_wait 600 sh -c "xdotool search --onlyvisible --name 'verze:'" ||
  fail "the window did not appear: $(cat "$work/stderr")"
window=$(xdotool search --onlyvisible --name 'verze:' | head -n1)
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
sleep 1  # the first paint
import -window "$window" -frame "$output"
echo "wrote $output"
if [[ -n $preview_output ]]; then
  # Along the tab order from Button1 to "Co nahradit:", "_" there, nothing
  # into "Čím nahradit:", then F5.
  xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
  xdotool type --delay 150 _
  xdotool key --delay 100 F5
  x_session_wait 100 sh -c "xdotool search --onlyvisible --name 'Náhled přejmenování'" ||
    fail "no preview"
  preview=$(xdotool search --onlyvisible --name 'Náhled přejmenování' | head -n1)
  sleep 2  # the pause, the dry run and the paint
  import -window root "$work/screen.png"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$((X - 8)) top=$((Y - 40))
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  right=$((X + WIDTH + 8)) bottom=$((Y + HEIGHT + 8))
  convert "$work/screen.png" -crop "$((right - left))x$((bottom - top))+$((left < 0 ? 0 : left))+$((top < 0 ? 0 : top))" +repage "$preview_output"
  echo "wrote $preview_output"
fi
