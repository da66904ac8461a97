# Helpers for the e2e scripts that run the show and look at its windows.
# Source this file; it brings lib/e2e.bash and expects a running display.
source "$(dirname "${BASH_SOURCE[0]}")/e2e.bash"

# Prints the id of the first top-level window with exactly this name, or nothing.
# (xwininfo, not xdotool: xdotool does not see names stored as UTF-8, as SDL's message
# box stores its caption.)
find_window() {
  xwininfo -root -children 2>/dev/null |
    awk -v name="\"$1\":" 'index($0, name) { for (i = 1; i <= NF; i++) if ($i ~ /^0x/) { print $i; exit } }'
}

# Prints the id of the first window with exactly this name, waiting up to the given
# number of seconds; prints nothing when none appears.
wait_for_window() {
  local name=$1 seconds=$2 id=""
  for _ in $(seq $((seconds * 10))); do
    id=$(find_window "$name")
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# Waits up to the given seconds for the process (a child of this shell) to end and sets
# EXIT_STATUS to its exit code, or to "running" when it did not end (it is then killed).
# Not for use inside $(...): the subshell would not be the process's parent.
wait_for_exit() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    EXIT_STATUS=running
    return
  fi
  wait "$pid"
  EXIT_STATUS=$?
}

# Value of one xwininfo field of a window, e.g. "Absolute upper-left X".
window_field() {
  xwininfo -id "$1" | sed -n "s/^ *$2: *//p"
}

# Starts a command in the background and waits up to the given seconds for a top-level
# window of that name, giving up early when the command ends. Sets STARTED_PID (stopped
# when the script ends) and STARTED_WINDOW (empty when no window appeared); returns 1 when
# none appeared. The command's output goes where the call's is redirected, e.g.
#   start_and_wait_for_window 'Quenvarra!' 60 env -C "$dir" "$BUILD/quenvarra" 2>"$dir/err"
# Call it directly, not inside $(...), so that the command stays this shell's child.
start_and_wait_for_window() {
  local name=$1 seconds=$2
  shift 2
  "$@" &
  STARTED_PID=$!
  e2e_track "$STARTED_PID"
  STARTED_WINDOW=""
  for _ in $(seq $((seconds * 10))); do
    STARTED_WINDOW=$(find_window "$name")
    [ -n "$STARTED_WINDOW" ] && return 0
    kill -0 "$STARTED_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Ends the test at once as failed, showing the given files (the errors of the program
# that failed it); the processes started are stopped on the way out.
give_up() {  # give_up DESCRIPTION FILE...
  fail "$1"
  shift
  cat "$@" >&2
  exit 1
}

# Presses Esc in the window and waits up to the given seconds for the process (a child of
# this shell) to end; sets EXIT_STATUS as wait_for_exit does.
end_with_escape() {
  local window=$1 pid=$2 seconds=$3
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key Escape
  wait_for_exit "$pid" "$seconds"
}
