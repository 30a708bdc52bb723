#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's picture of the window with its preview of "Dle vzniku"
# in photo mode, under Xvfb with openbox, over a folder of photos made for
# it: a RAW+JPEG pair with its XMP sidecar, a burst told apart by its
# subseconds, a photo whose offset moves it earlier, a video and a picture
# with no date at all, copied in an order that is neither the names' nor
# the one they were taken in.
#   screenshot_photos.sh PATH_TO_TRAMSEL OUTPUT.png
set -euo pipefail
program=$1
output=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"
x_session_require xwininfo import convert exiftool ffmpeg

# Photo mode is remembered: the settings, like the journal, are the
# picture's own.
x_session_folder
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
# The dates are shown in local time.
export TZ=Europe/Prague

photos="$work/Chorvatsko 2024"
mkdir "$photos"
# A picture of 48 x 32 pixels in one colour; DateTimeOriginal and the tags
# that follow it, when given.
picture() {
  local name=$1 colour=$2
  shift 2
  convert -size 48x32 "xc:$colour" "$photos/$name"
  if (($#)); then exiftool -q -overwrite_original "$@" "$photos/$name"; fi
}
# The camera's pair: a TIFF, which is what a CR2 is inside, and its JPEG.
picture DSC_0417.tif '#c08040' -DateTimeOriginal='2024:07:14 11:20:30'
mv "$photos/DSC_0417.tif" "$photos/DSC_0417.CR2"
picture DSC_0417.JPG '#c08040' -DateTimeOriginal='2024:07:14 11:20:30'
exiftool -q -XMP-xmp:Rating=4 "$photos/DSC_0417.xmp"
picture IMG_2031.jpg '#4a90c0' -DateTimeOriginal='2024:07:14 10:05:41' -SubSecTimeOriginal=62
picture IMG_2032.jpg '#5aa0d0' -DateTimeOriginal='2024:07:14 10:05:41' -SubSecTimeOriginal=18
picture IMG_2033.jpg '#6ab0e0' -DateTimeOriginal='2024:07:14 10:05:41' -SubSecTimeOriginal=40
# 12:30 on a phone still set to +05:00 is 9:30 here.
picture IMG_2035.jpg '#40a060' -DateTimeOriginal='2024:07:14 12:30:00' -OffsetTimeOriginal=+05:00
ffmpeg -loglevel error -f lavfi -i color=c=0x3070a0:s=32x32:d=0.2 -c:v libx264 \
  -pix_fmt yuv420p -metadata creation_time=2024-07-14T12:02:10Z "$photos/klip.mp4"
picture 'pohled z hradu.jpg' '#a0a0a0'
# The copy from the card, in its own order; the picture without a date
# keeps the time it was taken.
touch -d '2024-08-02 20:15:01' "$photos/klip.mp4"
touch -d '2024-08-02 20:15:03' "$photos/DSC_0417.CR2" "$photos/DSC_0417.xmp"
touch -d '2024-08-02 20:15:04' "$photos/IMG_2031.jpg"
touch -d '2024-08-02 20:15:05' "$photos/IMG_2033.jpg" "$photos/IMG_2035.jpg"
touch -d '2024-08-02 20:15:06' "$photos/IMG_2032.jpg"
touch -d '2024-08-02 20:15:07' "$photos/DSC_0417.JPG"
touch -d '2024-07-14 18:45:00' "$photos/pohled z hradu.jpg"

x_session_start "$work"
"$program" "$photos" >"$work/stdout" 2>"$work/stderr" &
app=$!
window=$(x_session_find_window "verze:")
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]"
screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
# The window dragged to the screen's top left corner, for the preview's
# room.
read -r left _ top _ <<<"$(x_session_frame "$window")"
xdotool windowmove --sync "$window" "$left" "$top"
# From Button1 to the list; its context menu's second entry turns
# "fotografie" on. Then along the tab order to the name of "Dle vzniku",
# typed over, and F5.
xdotool key --delay 80 Tab Menu Down Down Return
xdotool key --delay 80 Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 120 Chorvatsko
xdotool key F5
preview=$(x_session_find_window "Náhled přejmenování")
sleep 0.5  # placed beside the window
# Its right edge dragged to the screen's, for the dates; then the preview
# activated, as a click on its caption does, which puts the focus in its
# table: Tab Tab Space switches "Dle vzniku" on.
read -r x _ _ height <<<"$(x_session_client "$preview")"
read -r _ right _ _ <<<"$(x_session_frame "$preview")"
xdotool windowsize --sync "$preview" "$((screen_width - x - right))" "$height"
xdotool windowactivate --sync "$preview"
xdotool key --delay 80 Tab Tab space
sleep 1  # the dates read, the dry run and the paint
# The two windows side by side, frames included.
x_session_shoot "$output" "$window" "$preview"
xdotool windowactivate --sync "$window"
xdotool key alt+F4
wait "$app"
app=
echo "wrote $output"
