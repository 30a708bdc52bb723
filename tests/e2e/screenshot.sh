#!/usr/bin/env bash
# Takes the README's picture of the window, frame included, under Xvfb with
# openbox, listing a directory of sample names.
#   screenshot.sh PATH_TO_TRAMSEL OUTPUT.png
set -euo pipefail
program=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
x_session_require import

work=$(mktemp -d)
app=
cleanup() {
  if [[ -n "$app" ]]; then kill "$app" 2>/dev/null || true; fi
  x_session_stop
  rm -rf "$work"
}
trap cleanup EXIT

files="$work/Fotky z dovolené"
mkdir "$files"
for name in IMG_0001.JPG IMG_0002.JPG IMG_0003.JPG "my holiday photo 12.jpg" \
            "pláž u moře.jpg" track-1.mp3 track-2.mp3 README; do
  : >"$files/$name"
done

x_session_start "$work"
"$program" "$files" >"$work/stdout" 2>"$work/stderr" &
app=$!
window=$(x_session_find_window "verze:")
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
sleep 0.5  # the first paint
import -window "$window" -frame "$output"
xdotool key alt+F4
wait "$app"
app=
echo "wrote $output"
