#!/usr/bin/env bash
# The show window under a 1920x1080 display: its name, class, place and size, and the
# two ways the viewer ends the show early (Esc, a close request), each with exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
show=$BUILD/quenvarra
e2e_scratch window
cd "$WORK"

# Run 1: the window itself, then Esc.
start_and_wait_for_window 'Quenvarra!' 90 "$show" 2>"$WORK/stderr1" ||
  give_up "no window named Quenvarra! appeared" "$WORK/stderr1"
pid=$STARTED_PID w=$STARTED_WINDOW
x=$(window_field "$w" "Absolute upper-left X")
y=$(window_field "$w" "Absolute upper-left Y")
width=$(window_field "$w" "Width")
height=$(window_field "$w" "Height")
[ "$x,$y,$width,$height" = "360,202,1200,675" ] || fail "window at $x,$y size ${width}x$height, wanted 360,202 1200x675"
xprop -id "$w" WM_NAME | grep -q '= "Quenvarra!"$' || fail "WM_NAME: $(xprop -id "$w" WM_NAME)"
xprop -id "$w" WM_CLASS | grep -q '"kx_"$' || fail "WM_CLASS: $(xprop -id "$w" WM_CLASS)"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the show ended before Esc"
end_with_escape "$w" "$pid" 20
[ "$EXIT_STATUS" = 0 ] || fail "after Esc: exit status $EXIT_STATUS, wanted 0"

# Run 2: a close request from the window manager's side.
start_and_wait_for_window 'Quenvarra!' 90 "$show" 2>"$WORK/stderr2" ||
  give_up "no window named Quenvarra! appeared" "$WORK/stderr2"
pid=$STARTED_PID w=$STARTED_WINDOW
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the show ended before the close request"
"$BUILD/tests/send_close_request" "$w" || fail "could not send the close request"
wait_for_exit "$pid" 20
[ "$EXIT_STATUS" = 0 ] || fail "after the close request: exit status $EXIT_STATUS, wanted 0"

finish
