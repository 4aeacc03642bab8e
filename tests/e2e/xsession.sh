# A private X session for driving the real programs from outside, sourced by the scenarios.
#
#   x_start OUTDIR [WxH]    Xvfb (1600x1200 unless told) and openbox on a free display, German
#                           keyboard, UTF-8 character locale; state in OUTDIR
#   x_launch NAME PROGRAM   starts a program on it, output in OUTDIR/NAME.log
#   x_window TITLE          the id of the visible window with exactly that title
#   x_click WID X Y         a left click at window coordinates
#   x_colors WID X Y W H    the number of colours in that part of the window
#   x_outer WID             "X Y W H" of the window with its frame, as the window manager framed it
#   x_shot NAME             a screenshot of the whole screen, OUTDIR/NAME.png
#   x_close NAME WID        closes the window as a user does (Alt+F4) and checks a clean exit
#
# Everything started here is stopped by its process id when the scenario ends. A pipe into
# grep lets grep read everything (>/dev/null, not -q): under pipefail, grep -q quitting early
# kills the writer with SIGPIPE, and the pipe fails.

. "$(dirname "${BASH_SOURCE[0]}")/polling.sh"

x_out=
x_pids=()
declare -A x_program_pid

x_fail() {
  echo "FAIL: $*" >&2
  [ -n "$x_out" ] && x_shot failure 2>/dev/null && echo "screen at failure: $x_out/failure.png" >&2
  exit 1
}

# Polls a command until it succeeds, failing the scenario after 30 s.
x_until() { poll_until x_fail "$@"; }

x_stop_all() {
  local i
  for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do
    kill "${x_pids[i]}" 2>/dev/null || true
    wait "${x_pids[i]}" 2>/dev/null || true
  done
  x_pids=()
}


# The display the server PID reported answers as that server: both its sockets (the
# abstract one and the file in /tmp/.X11-unix) are the server's own, and xdpyinfo gets
# through. -displayfd can report a display whose socket another starting server replaces.
x_server_answers() {
  local display path inode
  display=$(head -n1 "$x_out/display" 2>/dev/null) && [ -n "$display" ] || return 1
  for path in "@/tmp/.X11-unix/X$display" "/tmp/.X11-unix/X$display"; do
    inode=$(awk -v p="$path" '$8 == p { print $7; exit }' /proc/net/unix)
    [ -n "$inode" ] && find "/proc/$1/fd" -lname "socket:\\[$inode\\]" 2>/dev/null | grep . >/dev/null || return 1
  done
  DISPLAY=:$display xdpyinfo >/dev/null 2>&1
}

x_wm_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null
}

# One try: Xvfb, and openbox once the server answers. On failure the logs stay aside.
x_session_try() {
  local try=$1 screen=$2 server wm
  # -noreset: by default the server resets when its last client leaves, and a client
  # connecting during that reset (openbox right after xdpyinfo) fails to open the display.
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$x_out/display" \
    >"$x_out/xvfb.log" 2>&1 &
  server=$!
  x_pids+=("$server")
  if ! poll_while_runs "$server" x_server_answers "$server"; then
    echo "x_start: try $try: the X server on :$(head -n1 "$x_out/display" 2>/dev/null) does not answer as ours; its log:" >&2
    sed 's/^/  /' "$x_out/xvfb.log" >&2
    mv "$x_out/xvfb.log" "$x_out/xvfb.try$try.log"
    return 1
  fi
  export DISPLAY=:$(head -n1 "$x_out/display")
  # Window activation needs a window manager.
  openbox --sm-disable >"$x_out/openbox.log" 2>&1 &
  wm=$!
  x_pids+=("$wm")
  if ! poll_while_runs "$wm" x_wm_runs; then
    echo "x_start: try $try: openbox did not start on $DISPLAY; its log and the server's:" >&2
    sed 's/^/  /' "$x_out/openbox.log" "$x_out/xvfb.log" >&2
    mv "$x_out/openbox.log" "$x_out/openbox.try$try.log"
    mv "$x_out/xvfb.log" "$x_out/xvfb.try$try.log"
    return 1
  fi
}

x_start() {
  x_out=$1
  local screen=${2:-1600x1200}  # big enough for the till, whose window is placed at 255,325
  rm -rf "$x_out"
  mkdir -p "$x_out/runtime" "$x_out/config" "$x_out/cache"
  chmod 700 "$x_out/runtime"
  export XDG_RUNTIME_DIR=$x_out/runtime XDG_CONFIG_HOME=$x_out/config XDG_CACHE_HOME=$x_out/cache
  trap x_stop_all EXIT

  # A fresh server on a fresh display for each try.
  local try
  for try in 1 2 3; do
    x_session_try "$try" "$screen" && break
    x_stop_all
    [ "$try" -lt 3 ] || x_fail "no X session after 3 tries"
  done
  # A German keyboard, as at the till: umlauts are keys of their own.
  setxkbmap de

  # The programs as a user starts them in the quick start, with the C locale's decimal point
  # unless a scenario sets another; no print server but "PDF-Datei". xdotool types umlauts
  # only under a UTF-8 character locale, which a bare environment lacks: C.UTF-8 is always there.
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 CUPS_SERVER=$x_out/no-print-server
  unset LC_ALL LC_NUMERIC
}

x_launch() {
  local name=$1
  shift
  "$@" >"$x_out/$name.log" 2>&1 &
  x_pids+=($!)
  x_program_pid[$name]=$!
}

x_visible() {
  [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]
}

x_visible_id() {
  xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$1" >/dev/null
}

x_window() {
  x_until "window \"$1\"" x_visible "$1"
  xdotool search --onlyvisible --name "^$1\$" | head -n1
}

x_click() {
  xdotool mousemove --sync --window "$1" "$2" "$3" click 1
}

x_colors() {
  import -window "$1" -crop "${4}x${5}+${2}+${3}" +repage png:- 2>/dev/null | convert png:- -format %k info:
}

x_outer() {
  local info extents x y w h left right top bottom
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
  read -r left right top bottom <<<"${extents:-0 0 0 0}"
  echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

x_shot() {
  import -window root "$x_out/$1.png"
}


x_close() {
  local name=$1 wid=$2 pid=${x_program_pid[$1]}
  xdotool windowactivate --sync "$wid" key alt+F4
  # Under load the window manager now and then drops the first Alt+F4 right after an
  # activation (seen in the sanitizer build: the window stays active, nothing asked); the
  # program then gets the key once more, as a user would press it again.
  local tries=0
  closed() {
    child_exited "$pid" && return 0
    tries=$((tries + 1))
    if ((tries % 50 == 0)) && x_visible_id "$wid"; then
      xdotool windowactivate --sync "$wid" key alt+F4 2>/dev/null || true
    fi
    return 1
  }
  x_until "$name to exit" closed
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$x_out/$name.log" >&2; x_fail "$name exited with status $status"; }
}
