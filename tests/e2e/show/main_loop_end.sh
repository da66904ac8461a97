#!/usr/bin/env bash
# The real main loop on a scripted clock: the pass at exactly sample 8731800 goes on,
# the first pass past it is presented and ends the show; a quit request ends the show
# after the pass that takes it has been presented. Each with exit code 0.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
e2e_scratch main-loop
cd "$WORK"

for scenario in end quit; do
  timeout 300 "$BUILD/tests/show_on_scripted_clock" "$scenario" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  cat "$WORK/out"
  [ "$rc" = 0 ] || fail "$scenario: exit status $rc: $(cat "$WORK/err")"
done

finish
