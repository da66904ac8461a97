#!/usr/bin/env bash
# Without a GL 3.3 context (Mesa told to offer 3.0 at most) the Windows show releases its
# window and shows "window_init()!" captioned "error" with no owner, also on stderr; the
# box stays until it is dismissed (the window's own destruction posts no quit request
# that would close it), then the program ends with exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
e2e_scratch win-init-failure
work=$WORK

start_windows_program "$work" "$work/stderr" MESA_GL_VERSION_OVERRIDE=3.0 wine "$SHOW_EXE"
pid=$STARTED_PID
box=$(wait_for_probe 60 box error) || { fail "no \"error\" box"; cat "$work/stderr" >&2; kill "$pid"; exit 1; }
[ "$(field "$box" owner)" = none ] || fail "the box has an owner: $(field "$box" owner)"
[ "$(field "$box" text)" = 'window_init()!' ] || fail "box text: $(field "$box" text)"
grep -q '^error: window_init()!' "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
if left=$(probe window); then fail "the show window was not released: $left"; fi

sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended while its message box was up"
dismiss_box error || fail "Return did not dismiss the box"
wait_for_exit "$pid" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, wanted 0"

finish
