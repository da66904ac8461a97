#!/usr/bin/env bash
# The Windows show under Wine: its window is a visible, maximised popup of class "kx_"
# titled "Quenvarra!", and Esc and a close request (as the task bar sends it) each end
# the show with exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
e2e_scratch win-window
work=$WORK

# Run 1: the window, then Esc pressed on the display.
start_windows_show "$work" "$work/stderr1" 60 wine "$SHOW_EXE" || give_up "no kx_ window" "$work/stderr1"
pid=$STARTED_PID info=$STARTED_INFO
echo "$info"
[ "$(field "$info" class)" = kx_ ] || fail "class $(field "$info" class)"
[ "$(field "$info" title)" = 'Quenvarra!' ] || fail "title $(field "$info" title)"
style=$((0x$(field "$info" style)))
# Popup, visible, maximised (the system adds WS_CLIPSIBLINGS to top-level windows).
[ $((style & 0xffff0000)) = $((0x91000000 | 0x04000000)) ] || fail "style $(field "$info" style)"
[ $((0x$(field "$info" exstyle) & 0x40000)) != 0 ] || fail "no WS_EX_APPWINDOW: $(field "$info" exstyle)"
[ "$(field "$info" zoomed)" = 1 ] || fail "not maximised"
# Maximised, the frameless popup covers the whole screen.
screen=$(field "$info" screen)
[ "$(field "$info" window)" = "0 0 $screen" ] || fail "window rectangle $(field "$info" window), screen $screen"
[ "$(field "$info" client)" = "0 0 $screen" ] || fail "client rectangle $(field "$info" client), screen $screen"
x=$STARTED_WINDOW
[ -n "$x" ] || fail "no X window named Quenvarra!"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the show ended before Esc"
end_with_escape "$x" "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "after Esc: exit status $EXIT_STATUS, wanted 0"

# Run 2: a close request.
start_windows_show "$work" "$work/stderr2" 60 wine "$SHOW_EXE" || fail "no kx_ window the second time"
pid=$STARTED_PID
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the show ended before the close request"
probe close >/dev/null || fail "could not send the close request"
wait_for_exit "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "after the close request: exit status $EXIT_STATUS, wanted 0"

finish
