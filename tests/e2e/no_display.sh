#!/usr/bin/env bash
# Without any display the show does not play invisibly: it reports "window_init()!" on
# stderr and ends with exit code 0.
set -u
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  timeout 60 "$QUENVARRA_BUILD_DIR/quenvarra" 2>"$work/stderr" >/dev/null
rc=$?
[ "$rc" = 0 ] || fail "exit status $rc, wanted 0"
grep -q 'window_init()!' "$work/stderr" || fail "no \"window_init()!\" on stderr: $(cat "$work/stderr")"

[ "$E2E_FAILED" = 0 ] && echo "no display: ok"
exit "$E2E_FAILED"
