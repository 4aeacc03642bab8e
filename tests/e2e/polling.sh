# Polling shared by the X and the Wayland sessions, sourced by them.
#
#   poll_until FAIL WHAT CMD...   runs CMD until it succeeds; after 30 s, FAIL "timed out waiting for WHAT"
#   poll_while_runs PID CMD...    runs CMD until it succeeds (true) or PID ends or 30 s pass (false)
#   child_exited PID              true when the child PID has ended

# The bound only ends a run that would hang.
poll_until() {
  local fail=$1 what=$2
  shift 2
  for _ in $(seq 1 300); do
    "$@" && return 0
    sleep 0.1
  done
  "$fail" "timed out waiting for $what"
}

poll_while_runs() {
  local pid=$1
  shift
  for _ in $(seq 1 300); do
    "$@" && return 0
    child_exited "$pid" && return 1
    sleep 0.1
  done
  return 1
}

# A child that ended stays a zombie until it is waited for.
child_exited() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}
