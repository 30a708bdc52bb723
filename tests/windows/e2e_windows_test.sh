#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tramsel.exe for real: its resources read from the file, then the program
# under Wine in an X session of its own, driven with real key presses along
# the tab order: a rename pass started with Enter (one of whose new names is
# taken, on a file system that ignores letter case), then "Dle vzniku" and
# its message, copied from the box with Ctrl+C as Windows allows. The files'
# contents show that no file was overwritten. First the caption probe says
# whether every caption fits its box in the faces Wine draws with.
#   e2e_windows_test.sh TRAMSEL_EXE DESKTOP_PROBE_EXE MANIFEST CAPTION_FIT_PROBE_EXE
# Wine's settings come from scripts/test-windows.
set -euo pipefail
program=$(realpath "$1")
probe=$(realpath "$2")
manifest=$3
fit_probe=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/x_session.sh"
source "$here/wine_session.sh"
x_session_require setxkbmap wine wrestool icotool

x_session_folder

# --- The resources in the file ----------------------------------------------
resources=$(wrestool -l "$program")
for resource in "--type=14 --name='MAINICON' --language=1029" "--type=16 --name=1 --language=1029" \
                "--type=24 --name=1 --language=0"; do
  grep -q -- "$resource" <<<"$resources" || fail "no resource $resource in: $resources"
done
# The icon group holds one image of 32 x 32 pixels at 24 bits.
wrestool -x --type=14 --name=MAINICON "$program" -o "$work/icon.ico"
icons=$(icotool -l "$work/icon.ico")
[[ "$icons" == "--icon --index=1 --width=32 --height=32 --bit-depth=24 --palette-size=0" ]] ||
  fail "icon: $icons"
# The manifest as written; the version record's fixed part (signature,
# structure version, then file and product version 3.1.4.23, each as two
# little-endian words) and its Czech block.
wrestool -x --raw --type=24 "$program" | cmp -s - "$manifest" || fail "manifest differs"
record=$(wrestool -x --raw --type=16 "$program" | od -An -tx1 -v | tr -d ' \n')
fixed="bd04effe00000100010003001700040001000300170004003f00000000000000"
[[ $record == *"$fixed"* ]] || fail "version record's fixed part: $record"
# The record's texts in UTF-16, each key followed by its value: without the
# empty lines of padding, joined with "|", a key then reads "Key|Value|".
record_text=$(wrestool -x --raw --type=16 "$program" | iconv -f UTF-16LE -t UTF-8 |
              tr '\0' '\n' | grep -av '^$' | tr '\n' '|')
for pair in "040504E2|" "FileVersion|3.1.4.23|" \
            "FileDescription|Program pro hromadný přepis názvů souborů|" \
            "ProductVersion|1.0.0.0|" CompanyName InternalName OriginalFilename ProductName \
            Comments LegalCopyright LegalTrademarks; do
  [[ $record_text == *"$pair"* ]] || fail "version record lacks \"$pair\": $record_text"
done

# --- The window -------------------------------------------------------------
files=$work/files
mkdir "$files"
# Each file holds its own name. "a b.txt" and "a_b.txt" both become
# "A B.txt": the second of them must be refused.
names=(my_holiday_photo.jpg beach_day.JPG notes.txt README "a b.txt" a_b.txt)
for name in "${names[@]}"; do printf '%s' "$name" >"$files/$name"; done
# Distinct years of one digit count: "Dle vzniku" numbers them in this order.
touch -d '2011-03-01 10:00' "$files/README"
touch -d '2012-03-01 10:00' "$files/notes.txt"
touch -d '2013-03-01 10:00' "$files/beach_day.JPG"
touch -d '2014-03-01 10:00' "$files/my_holiday_photo.jpg"
touch -d '2015-03-01 10:00' "$files/a b.txt"
touch -d '2016-03-01 10:00' "$files/a_b.txt"

x_session_start "$work"
unset QT_QPA_PLATFORM  # Qt for Windows takes its own platform
# Wine maps X keys to Windows keys by the X layout: a Czech one, so that the
# Czech letters typed arrive as themselves.
setxkbmap cz || fail "setxkbmap cz"
wine_session_start

# Every caption readable in Wine's faces, on Windows' own platform.
(cd "$files" && wine "$fit_probe") >"$work/fit" 2>&1 </dev/null ||
  fail "captions in Wine's faces: $(tr -d '\r' <"$work/fit")"
tr -d '\r' <"$work/fit"

# The program lists the folder it starts in.
(cd "$files" && exec wine "$program") >"$work/stdout" 2>"$work/stderr" </dev/null &
app=$!

caption="Přepis názvů souborů  verze:3.1.4.23"
titles() { wine "$probe" titles 2>/dev/null </dev/null | tr -d '\r'; }
x_session_wait 600 sh -c "xdotool search --onlyvisible --name 'verze:'" ||
  fail "the window did not appear: $(cat "$work/stderr")"
window=$(xdotool search --onlyvisible --name 'verze:' | head -n1)
# The caption as Windows has it, then as the window manager shows it.
grep -qxF "$caption" <<<"$(titles)" || fail "titles on the desktop: $(titles | tr '\n' '|')"
[[ "$(xdotool getwindowname "$window")" == "$caption" ]] ||
  fail "caption in X: $(xdotool getwindowname "$window")"
x_session_wait 100 sh -c "[ \"\$(xdotool getactivewindow)\" = $window ]" ||
  fail "the window did not get the focus"

# From Button1: the list, the case group (three steps down to "První Velké"),
# both delete fields, the add-extension field, then jpgpng typed into the
# first extension field, which runs on into the second. On from there to
# "Co nahradit:" (the hidden sort list is passed over), "_" there and a
# blank into "Čím nahradit:", and Enter presses the default button.
xdotool key --delay 100 Tab Tab Down Down Down Tab Tab Tab Tab
xdotool type --delay 150 jpgpng
xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab
xdotool type --delay 150 _
xdotool key --delay 100 Tab space Return

listing() { (cd "$files" && LC_ALL=C ls -1 | tr '\n' '|'); }
expected='A B.txt|Beach Day.png|My Holiday Photo.png|Notes.txt|Readme|a_b.txt|'
x_session_wait 150 sh -c "[ \"\$(cd '$files' && LC_ALL=C ls -1 | tr '\n' '|')\" = '$expected' ]" ||
  fail "files after the pass: $(listing)"

# Back from "Čím nahradit:" to NameS, whose "Name" the Tab selects whole,
# "Výlet" typed over it, back once more to "Dle vzniku", Enter.
xdotool key --delay 100 shift+Tab shift+Tab
xdotool type --delay 150 Výlet
xdotool key --delay 100 shift+Tab Return
x_session_wait 150 sh -c "xdotool search --onlyvisible --name '^Tramsel\$'" ||
  fail "no message box: $(titles | tr '\n' '|')"
xdotool key --delay 100 ctrl+c
x_session_wait 50 sh -c "wine '$probe' clipboard </dev/null >'$work/clipboard' 2>/dev/null" ||
  fail "nothing copied from the message box"
message=$'---------------------------\nTramsel\n---------------------------\nPřepis dokončen...\n'
message+=$'---------------------------\nOK   \n---------------------------\n'
[[ "$(tr -d '\r' <"$work/clipboard")"$'\n' == "$message" ]] ||
  fail "message box: $(cat "$work/clipboard")"
xdotool key Return
x_session_wait 100 sh -c "! xdotool search --onlyvisible --name '^Tramsel\$'" ||
  fail "the message box did not close"

# In date order; every file still holds the name it was made with.
expected='Výlet1|Výlet2.txt|Výlet3.png|Výlet4.png|Výlet5.txt|Výlet6.txt|'
x_session_wait 50 sh -c "[ \"\$(cd '$files' && LC_ALL=C ls -1 | tr '\n' '|')\" = '$expected' ]" ||
  fail "files after Dle vzniku: $(listing)"
contents=""
for name in Výlet1 Výlet2.txt Výlet3.png Výlet4.png Výlet5.txt Výlet6.txt; do
  contents+="$(cat "$files/$name")|"
done
[[ $contents == 'README|notes.txt|beach_day.JPG|my_holiday_photo.jpg|a b.txt|a_b.txt|' ]] ||
  fail "contents: $contents"

xdotool windowactivate --sync "$window" key alt+F4
status=0
wait "$app" || status=$?
app=
((status == 0)) || fail "exit status $status: $(cat "$work/stderr")"
echo "1 passed, 0 failed"
