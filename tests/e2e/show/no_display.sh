#!/usr/bin/env bash
# Without any display the show does not play invisibly: it reports "window_init()!" on
# stderr and ends with exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
e2e_scratch no-display
cd "$WORK"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 60 "$BUILD/quenvarra" 2>"$WORK/stderr" >/dev/null
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc, wanted 0"
grep -q 'window_init()!' "$WORK/stderr" || fail "no \"window_init()!\" on stderr: $(cat "$WORK/stderr")"

finish
