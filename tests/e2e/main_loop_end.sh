#!/usr/bin/env bash
# The real main loop on a scripted clock: the pass at exactly sample 8731800 goes on,
# the first pass past it is presented and ends the show; a quit request ends the show
# after the pass that takes it has been presented. Each with exit code 0.
set -u
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

for scenario in end quit; do
  timeout 300 "$QUENVARRA_BUILD_DIR/tests/show_on_scripted_clock" "$scenario" >"$work/out" 2>"$work/err"
  rc=$?
  cat "$work/out"
  [ "$rc" = 0 ] || fail "$scenario: exit status $rc: $(cat "$work/err")"
done

[ "$E2E_FAILED" = 0 ] && echo "main loop end: ok"
exit "$E2E_FAILED"
