# A private X session for driving the real programs from outside, sourced by the scenarios.
#
#   x_start OUTDIR [WxH]    Xvfb (1600x1200 unless told) and openbox on a free display, German
#                           keyboard; state in OUTDIR
#   x_launch NAME PROGRAM   starts a program on it, output in OUTDIR/NAME.log
#   x_window TITLE          the id of the visible window with exactly that title
#   x_click WID X Y         a left click at window coordinates
#   x_colors WID X Y W H    the number of colours in that part of the window
#   x_outer WID             "X Y W H" of the window with its frame, as the window manager framed it
#   x_shot NAME             a screenshot of the whole screen, OUTDIR/NAME.png
#   x_close NAME WID        closes the window as a user does (Alt+F4) and checks a clean exit
#
# Everything started here is stopped by its process id when the scenario ends.

x_out=
x_pids=()
declare -A x_program_pid

x_fail() {
  echo "FAIL: $*" >&2
  [ -n "$x_out" ] && x_shot failure 2>/dev/null && echo "screen at failure: $x_out/failure.png" >&2
  exit 1
}

# Polls a command until it succeeds; the bound only ends a run that would hang.
x_until() {
  local what=$1
  shift
  for _ in $(seq 1 300); do
    "$@" && return 0
    sleep 0.1
  done
  x_fail "timed out waiting for $what"
}

x_stop_all() {
  local i
  for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do
    kill "${x_pids[i]}" 2>/dev/null || true
    wait "${x_pids[i]}" 2>/dev/null || true
  done
  x_pids=()
}

x_start() {
  x_out=$1
  local screen=${2:-1600x1200}
  rm -rf "$x_out"
  mkdir -p "$x_out/runtime" "$x_out/config" "$x_out/cache"
  chmod 700 "$x_out/runtime"
  export XDG_RUNTIME_DIR=$x_out/runtime XDG_CONFIG_HOME=$x_out/config XDG_CACHE_HOME=$x_out/cache
  trap x_stop_all EXIT

  # Now and then, with several scenarios at once, the manager cannot open the display that
  # the server reported; a new server and manager then try again.
  local attempt
  for attempt in 1 2 3; do
    x_start_server "$screen" && break
    [ "$attempt" -lt 3 ] || x_fail "no X server with a window manager (see $x_out/*.log)"
    x_stop_all
  done
  # A German keyboard, as at the till: umlauts are keys of their own.
  setxkbmap de

  # The programs as a user starts them in the quick start, with the C locale's decimal point
  # unless a scenario sets another; no print server but "PDF-Datei".
  export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 CUPS_SERVER=$x_out/no-print-server
  unset LC_ALL LC_NUMERIC
}

# Xvfb (by default big enough for the till, which places its 1024 x 768 window at 255,325)
# and openbox, for window activation; fails when the manager cannot use the server.
x_start_server() {
  : >"$x_out/display"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$x_out/display" >>"$x_out/xvfb.log" 2>&1 &
  x_pids+=($!)
  x_until "Xvfb" grep -q '[0-9]' "$x_out/display"
  export DISPLAY=:$(head -n1 "$x_out/display")
  openbox --sm-disable >>"$x_out/openbox.log" 2>&1 &
  local wm=$!
  x_pids+=($wm)
  local managed='xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
  x_until "openbox" sh -c "$managed || ! kill -0 $wm 2>/dev/null"
  sh -c "$managed"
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
  xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1"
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

# A child that ended stays a zombie until it is waited for.
x_exited() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

x_close() {
  local name=$1 wid=$2 pid=${x_program_pid[$1]}
  xdotool windowactivate --sync "$wid" key alt+F4
  # Under load the window manager now and then drops the first Alt+F4 right after an
  # activation (seen in the sanitizer build: the window stays active, nothing asked); the
  # program then gets the key once more, as a user would press it again.
  local tries=0
  closed() {
    x_exited "$pid" && return 0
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
