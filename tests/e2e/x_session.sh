# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts: a display of their own under Xvfb with
# the openbox window manager, which gives windows the keyboard focus and
# closes them on Alt+F4 (without a window manager neither happens). Xvfb runs
# with -noreset so that it outlives the first client that disconnects.

x_session_pids=()

# Fails with a message when one of the programs is missing.
x_session_require() {
  local program
  for program in Xvfb openbox xdotool xprop "$@"; do
    if ! command -v "$program" >/dev/null 2>&1; then
      echo "missing program: $program (scripts/install-deps installs it)" >&2
      return 1
    fi
  done
}

# Polls a command until it succeeds, for at most $1 tenths of a second.
x_session_wait() {
  local tries=$1
  shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    if ((tries <= 0)); then return 1; fi
    sleep 0.1
  done
}

x_session_start() {
  local work=$1 number_file="$1/display"
  : >"$number_file"
  # -displayfd: Xvfb picks a free display and writes its number when ready.
  Xvfb -displayfd 9 -screen 0 1024x768x24 -noreset -nolisten tcp \
    9>"$number_file" >"$work/xvfb.log" 2>&1 &
  x_session_pids+=($!)
  if ! x_session_wait 100 test -s "$number_file"; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$number_file")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  x_session_pids+=($!)
  if ! x_session_wait 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
    echo "openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    return 1
  fi
  # The program runs on X11 here, whatever the caller's platform is.
  export QT_QPA_PLATFORM=xcb
}

# A folder of the script's own in $work, and a trap that, however the
# script ends, ends the program started as $app, Wine's session where one
# was started (wine_session.sh), the X session, and the folder.
x_session_folder() {
  work=$(mktemp -d)
  app=
  trap x_session_cleanup EXIT
}

x_session_cleanup() {
  if [[ -n "${app:-}" ]]; then kill "$app" 2>/dev/null || true; fi
  if declare -F wine_session_stop >/dev/null; then wine_session_stop; fi
  x_session_stop
  rm -rf "$work"
}

x_session_stop() {
  local pid
  for pid in "${x_session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  x_session_pids=()
}

# Waits for a visible window whose name contains $1 and prints its id.
x_session_find_window() {
  local id tries=200
  while ((tries-- > 0)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The client area of window $1 on the screen: left, top, width, height
# (xdotool's places count the frame twice).
x_session_client() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# The widths of window $1's frame: left, right, top, bottom.
x_session_frame() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g'
}

# Writes to $1 the part of the screen that holds the windows $2..., frames
# included (import and convert, from ImageMagick). Without the times of its
# making, the same picture is the same file.
x_session_shoot() {
  local output=$1 id x y width height left right top bottom
  local x0=100000 y0=100000 x1=0 y1=0
  shift
  for id in "$@"; do
    read -r x y width height <<<"$(x_session_client "$id")"
    read -r left right top bottom <<<"$(x_session_frame "$id")"
    x0=$((x - left < x0 ? x - left : x0)) y0=$((y - top < y0 ? y - top : y0))
    x1=$((x + width + right > x1 ? x + width + right : x1))
    y1=$((y + height + bottom > y1 ? y + height + bottom : y1))
  done
  import -window root -crop "$(xdotool getdisplaygeometry | tr ' ' x)+0+0" png:- |
    convert png:- -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage -strip \
      -define png:exclude-chunks=date,time "$output"
}
