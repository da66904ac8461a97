#!/usr/bin/env bash
# A shader that fails to compile in the Windows show: its log in a box captioned
# "fPic shader error", owned by the show window and also on stderr; once dismissed the
# show runs on until Esc, exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
e2e_scratch win-broken-shader
work=$WORK

start_windows_program "$work" "$work/stderr" wine "$QUENVARRA_WIN_TESTS_DIR/show_with_broken_shader.exe"
pid=$STARTED_PID
box=$(wait_for_probe 60 box 'fPic shader error') || { fail "no box"; cat "$work/stderr" >&2; kill "$pid"; exit 1; }
[ "$(field "$box" owner)" = kx_ ] || fail "the box is not owned by the show window: $(field "$box" owner)"
field "$box" text | grep -q undeclared_colour || fail "box text lacks the compile log: $(field "$box" text)"
grep -q '^fPic shader error: .*undeclared_colour' "$work/stderr" || fail "stderr: $(cat "$work/stderr")"

sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended while its message box was up"
dismiss_box 'fPic shader error' || fail "Return did not dismiss the box"

sleep 2
kill -0 "$pid" 2>/dev/null || fail "the show did not run after the box"
end_with_escape "$(x_show_window)" "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, wanted 0"

finish
