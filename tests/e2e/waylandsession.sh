# A private Wayland session for driving the real programs from outside, sourced by the
# scenarios, as xsession.sh is for X.
#
#   w_need_qt_wayland       skips the scenario where Qt's Wayland plugin is not installed
#   w_start OUTDIR INPUT    a headless sway (one 1600x1200 output, every window floating at its
#                           own size without borders) with XWayland, and the seat's German
#                           keyboard and pointer (INPUT: the wayland_input program); state in
#                           OUTDIR. Skips the scenario (status 77) where sway cannot run.
#   w_desktop PROGRAM...    the environment of a program started in this session's desktop:
#                           WAYLAND_DISPLAY, DISPLAY (XWayland), XDG_SESSION_TYPE=wayland;
#                           without Qt's EGL where the programs are sanitizer builds
#   w_launch NAME PROGRAM   starts a program with the current environment, output in OUTDIR/NAME.log
#   w_window TITLE          "ID X Y W H SHELL" of the visible window with exactly that title:
#                           its content on the screen, and xdg_shell (native) or xwayland
#   w_click X Y             a left click at screen coordinates
#   w_type TEXT             types as a keyboard scanner does, 1 ms per key
#   w_key Return|Escape     one key
#   w_colors X Y W H        the number of colours in that part of the screen
#   w_shot NAME             a screenshot of the whole output, OUTDIR/NAME.png
#   w_close NAME ID         closes the window as a user does (sway's kill asks it to close)
#                           and checks a clean exit
#
# sway refuses to run as root: under root it runs as "nobody" with a runtime folder of its
# own. Everything started here is stopped by its process id when the scenario ends.

. "$(dirname "${BASH_SOURCE[0]}")/polling.sh"

w_out=
w_runtime=
w_keys=
w_input=
w_pids=()
declare -A w_program_pid

w_skip() {
  echo "wayland: skipped: $*"
  exit 77
}

w_fail() {
  echo "FAIL: $*" >&2
  [ -n "$w_runtime" ] && w_shot failure 2>/dev/null && echo "screen at failure: $w_out/failure.png" >&2
  exit 1
}

# Polls a command until it succeeds, failing the scenario after 30 s.
w_until() { poll_until w_fail "$@"; }



w_stop_all() {
  local i
  [ -z "$w_keys" ] || exec {w_keys}>&-
  for ((i = ${#w_pids[@]} - 1; i >= 0; i--)); do
    kill "${w_pids[i]}" 2>/dev/null || true
    wait "${w_pids[i]}" 2>/dev/null || true
  done
  w_pids=()
  # sway ends its XWayland itself; its runtime folder goes once it is gone.
  [ -z "$w_runtime" ] || rm -rf "$w_runtime"
}

w_need_qt_wayland() {
  dpkg-query -W -f='${Status}' qt6-wayland 2>/dev/null | grep 'install ok installed' >/dev/null \
    || w_skip "Qt's Wayland plugin (qt6-wayland) is not installed (scripts/setup test installs it)"
}

w_msg() {
  SWAYSOCK=$w_runtime/ipc.sock swaymsg "$@"
}

w_answers() {
  [ -s "$w_runtime/displays" ] && w_msg -t get_version >/dev/null 2>&1
}

# The seat has a pointer and a keyboard (capability bits 1 and 2).
w_seat_ready() {
  [ "$(w_msg -t get_seats 2>/dev/null | jq '.[0].capabilities')" = 3 ]
}

# Clients as the scenario's user, on the compositor's socket by its full path.
w_client() {
  env WAYLAND_DISPLAY="$w_runtime/$w_wayland" XDG_RUNTIME_DIR="$w_out/runtime" "$@"
}

w_start() {
  w_out=$1
  local input=$2 tool as_compositor=() sway
  for tool in sway swaymsg Xwayland xhost grim jq; do
    command -v "$tool" >/dev/null || w_skip "$tool is not installed (scripts/setup test installs it)"
  done
  if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || w_skip "sway refuses to run as root, and there is no user nobody to run it as"
    as_compositor=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  fi
  rm -rf "$w_out"
  mkdir -p "$w_out/runtime" "$w_out/config" "$w_out/cache"
  chmod 700 "$w_out/runtime"
  export XDG_RUNTIME_DIR=$w_out/runtime XDG_CONFIG_HOME=$w_out/config XDG_CACHE_HOME=$w_out/cache
  trap w_stop_all EXIT

  # The compositor's own runtime folder, where its sockets are; "nobody" must own it.
  # XWayland lets in only its own user until told otherwise.
  w_runtime=$(mktemp -d "${TMPDIR:-/tmp}/plimsoria-wayland.XXXXXX")
  cat >"$w_runtime/config" <<CONFIG
output HEADLESS-1 resolution 1600x1200 position 0 0
xwayland enable
default_border none
default_floating_border none
for_window [shell=".*"] floating enable
exec xhost +si:localuser:$(id -un) >$w_runtime/xhost.log 2>&1 && echo "\$WAYLAND_DISPLAY \$DISPLAY" >$w_runtime/displays
CONFIG
  [ ${#as_compositor[@]} -eq 0 ] || chown -R nobody "$w_runtime"

  "${as_compositor[@]}" env -i PATH="$PATH" HOME="$w_runtime" XDG_RUNTIME_DIR="$w_runtime" \
    SWAYSOCK="$w_runtime/ipc.sock" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$w_runtime/config" >"$w_out/sway.log" 2>&1 &
  sway=$!
  w_pids+=("$sway")
  if ! poll_while_runs "$sway" w_answers; then
    child_exited "$sway" || w_fail "sway runs but does not answer (or XWayland refuses the scenario's user: $(cat "$w_runtime/xhost.log" 2>/dev/null)); its log: $w_out/sway.log"
    echo "sway's last lines:"
    tail -n 5 "$w_out/sway.log" | sed 's/^/  /'
    w_skip "sway cannot start here"
  fi
  read -r w_wayland w_display <"$w_runtime/displays"

  # The seat's keyboard and pointer for the whole session; what is written to w_keys is typed.
  mkfifo "$w_out/keys"
  w_client "$input" <"$w_out/keys" >"$w_out/input.log" 2>&1 &
  w_input=$!
  w_pids+=("$w_input")
  exec {w_keys}>"$w_out/keys"
  poll_while_runs "$w_input" w_seat_ready || w_fail "no keyboard and pointer on the seat: $(cat "$w_out/input.log")"

  # The programs with the C locale's decimal point; no print server but "PDF-Datei".
  export LANG=C.UTF-8 CUPS_SERVER=$w_out/no-print-server
  unset LC_ALL LC_NUMERIC QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY XDG_SESSION_TYPE
}

w_desktop() {
  export WAYLAND_DISPLAY=$w_runtime/$w_wayland DISPLAY=$w_display XDG_SESSION_TYPE=wayland
  # Programs built with AddressSanitizer (build-asan/): Qt's Wayland plugin loads Mesa's EGL
  # only to ask about window decorations (the widgets paint without it), and Mesa's driver
  # keeps what it allocated at start-up and is unloaded before the leak check, which then
  # has no name to suppress it by. Without EGL the check sees only what it can name.
  local program
  for program; do
    if grep -q __asan_init "$program"; then
      export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
    fi
  done
}

w_launch() {
  local name=$1
  shift
  "$@" >"$w_out/$name.log" 2>&1 {w_keys}>&- &
  w_pids+=($!)
  w_program_pid[$name]=$!
}

# The window as sway's tree has it, with the content's place on the output.
w_find() {
  w_msg -t get_tree 2>/dev/null | jq -r --arg title "$1" '
    [recurse(.nodes[]?, .floating_nodes[]?)
     | select(.name == $title and .visible == true and .pid != null)] | first // empty
    | "\(.id) \(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height) \(.shell)"'
}

w_visible() {
  [ -n "$(w_find "$1")" ]
}

w_window() {
  w_until "window \"$1\"" w_visible "$1"
  w_find "$1"
}

w_click() {
  w_msg -q seat - cursor set "$1" "$2"
  w_msg -q seat - cursor press button1
  w_msg -q seat - cursor release button1
}

# Keys for wayland_input, which must still be reading: a write without a reader would end
# this shell by SIGPIPE, before it stops what it started.
w_keys_typed() {
  child_exited "$w_input" && w_fail "the seat's keyboard ended: $(cat "$w_out/input.log")"
  printf "$1" "$2" >&"$w_keys"
}

w_type() {
  w_keys_typed %s "$1"
}

w_key() {
  case $1 in
    Return) w_keys_typed '%b' '\n' ;;
    Escape) w_keys_typed '%b' '\033' ;;
  esac
}

w_colors() {
  w_client grim -g "$1,$2 ${3}x$4" - | convert png:- -format %k info:
}

w_shot() {
  w_client grim "$w_out/$1.png"
}

w_close() {
  local name=$1 id=$2 pid=${w_program_pid[$1]}
  w_msg -q "[con_id=$id] kill"
  w_until "$name to exit" child_exited "$pid"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$w_out/$name.log" >&2; w_fail "$name exited with status $status"; }
}
