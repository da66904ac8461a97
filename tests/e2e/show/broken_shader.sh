#!/usr/bin/env bash
# A shader that fails to compile: its log appears in a message box captioned
# "fPic shader error", owned by the show window and also written to stderr; once it is
# dismissed the show starts and runs until Esc, exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
e2e_scratch broken-shader
cd "$WORK"

start_and_wait_for_window 'fPic shader error' 60 "$BUILD/tests/show_with_broken_shader" 2>"$WORK/stderr" ||
  give_up "no window named fPic shader error appeared" "$WORK/stderr"
pid=$STARTED_PID box=$STARTED_WINDOW
show=$(wait_for_window 'Quenvarra!' 5)
[ -n "$show" ] || fail "no show window behind the message box"
grep -q '^fPic shader error: .*undeclared_colour' "$WORK/stderr" ||
  fail "stderr lacks the caption and the compile log: $(cat "$WORK/stderr")"
transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ -n "$show" ] && [ "$((transient))" = "$((show))" ] || fail "the box is not owned by the show window ($transient vs $show)"

# The box holds the show back until it is dismissed.
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended while its message box was up"
xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 100); do
  [ -z "$(find_window 'fPic shader error')" ] && break
  sleep 0.1
done
[ -z "$(find_window 'fPic shader error')" ] || fail "Return did not dismiss the box"

# The show runs on.
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the show did not run after the box"
end_with_escape "$show" "$pid" 60
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, wanted 0"

finish
