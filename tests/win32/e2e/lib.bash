# Helpers for the e2e scripts of the Windows build, run under Wine with the display and
# audio server of scripts/services.sh and the prefix of scripts/wine.sh (started by ./test).
# Source this file (it brings tests/e2e/lib/e2e.bash and show_process.bash); it expects
# QUENVARRA_BUILD_DIR (the Windows build), QUENVARRA_SOURCE_DIR and QUENVARRA_WIN_TESTS_DIR.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/scripts/wine.sh"
wine_env
SHOW_EXE=$QUENVARRA_BUILD_DIR/quenvarra.exe
PROBE_EXE=$QUENVARRA_WIN_TESTS_DIR/win_probe.exe

# win_probe's output without the carriage returns of Windows text mode; win_probe's status.
probe() {
  local out status
  out=$(wine "$PROBE_EXE" "$@" 2>/dev/null)
  status=$?
  [ -n "$out" ] && printf '%s\n' "$out" | tr -d '\r'
  return $status
}

# Waits up to the given seconds for `win_probe ARGS` to succeed; prints its output.
wait_for_probe() {
  local seconds=$1 out
  shift
  for _ in $(seq $((seconds * 4))); do
    if out=$(probe "$@"); then
      printf '%s\n' "$out"
      return 0
    fi
    sleep 0.25
  done
  return 1
}

# Value of one field of win_probe's output ("class kx_" gives "kx_" for "class").
field() { printf '%s\n' "$1" | sed -n "s/^$2 //p"; }

# Starts a Windows program in a folder, stderr into a file; sets STARTED_PID and stops the
# program when the test ends.
start_windows_program() {
  local dir=$1 stderr_file=$2
  shift 2
  (cd "$dir" && exec env "$@") >/dev/null 2>"$stderr_file" &
  STARTED_PID=$!
  e2e_track "$STARTED_PID"
}

# The X window of the show (Wine names it after the Win32 title).
x_show_window() { xdotool search --name '^Quenvarra!$' 2>/dev/null | head -1; }

# Starts a Windows program that opens the show window, as start_windows_program does, and
# waits up to the given seconds for that window. Sets STARTED_PID, STARTED_INFO (what
# win_probe says of the window) and STARTED_WINDOW (its X window, for keys; waited for a
# few seconds more, empty when Wine has not named it); returns 1 when no window appeared.
start_windows_show() {  # DIR STDERR_FILE SECONDS [NAME=VALUE...] PROGRAM [ARGS...]
  local dir=$1 stderr_file=$2 seconds=$3
  shift 3
  start_windows_program "$dir" "$stderr_file" "$@"
  STARTED_WINDOW=""
  STARTED_INFO=$(wait_for_probe "$seconds" window) || return 1
  for _ in $(seq 40); do
    STARTED_WINDOW=$(x_show_window)
    [ -n "$STARTED_WINDOW" ] && break
    sleep 0.25
  done
  return 0
}

# Presses Return in the message box of that caption until it is gone (at most three
# times: a key that arrives while Wine is still setting up the dialog's focus is lost).
# Returns 1 when the box is still there.
dismiss_box() {
  local caption=$1 x
  for _ in 1 2 3; do
    x=$(wait_for_window "$caption" 10)
    [ -n "$x" ] || return 0
    xdotool windowfocus --sync "$x" 2>/dev/null
    xdotool key Return
    for _ in $(seq 20); do
      probe box "$caption" >/dev/null || return 0
      sleep 0.25
    done
  done
  return 1
}
