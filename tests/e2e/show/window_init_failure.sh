#!/usr/bin/env bash
# A driver that cannot give a GL 3.3 context (Mesa told to offer 3.0 at most): the window
# that was made is released again, the box "window_init()!" captioned "error" appears
# with no owner, also on stderr, and once dismissed the program ends with exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
e2e_scratch window-init
cd "$WORK"

start_and_wait_for_window 'error' 60 env MESA_GL_VERSION_OVERRIDE=3.0 "$BUILD/quenvarra" 2>"$WORK/stderr" ||
  give_up "no window named error appeared" "$WORK/stderr"
pid=$STARTED_PID box=$STARTED_WINDOW
grep -q '^error: window_init()!$' "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
xprop -id "$box" WM_TRANSIENT_FOR | grep -q 'not found' || fail "the box has an owner"
[ -z "$(find_window 'Quenvarra!')" ] || fail "the show window was not released"

sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended while its message box was up"
xdotool windowfocus --sync "$box"
xdotool key Return
wait_for_exit "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, wanted 0"

finish
