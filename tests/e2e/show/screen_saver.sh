#!/usr/bin/env bash
# The screen saver stays away while the show runs: with the X server's saver set to start
# after 2 s of idleness, it is on before the show (so the measure can see it), stays off
# through seconds of the show without any input, and starts again once the show has ended.
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${DISPLAY:?}"
STATE=$BUILD/tests/screen_saver_state
e2e_scratch screen-saver
e2e_on_exit '"$STATE" default'
default_data_ready "$BUILD" >/dev/null || exit 1
cp "$BUILD"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/
saver() { "$STATE" query | awk '$1 == "state" { print $2 }'; }

"$STATE" timeout 2 || { fail "cannot set the screen saver's timeout"; finish; }
sleep 3
before=$(saver)
[ "$before" = on ] || fail "the saver did not start without the show (state $before): the measure sees nothing"

cd "$WORK"
start_and_wait_for_window 'Quenvarra!' 60 "$BUILD/quenvarra" 2>"$WORK/show.err" ||
  give_up "no window named Quenvarra! appeared" "$WORK/show.err"
for wait in 3 3 3; do
  sleep "$wait"
  during=$(saver)
  echo "during the show: $during"
  [ "$during" != on ] || fail "the screen saver started during the show"
done
end_with_escape "$STARTED_WINDOW" "$STARTED_PID" 30
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
sleep 4
after=$(saver)
[ "$after" = on ] || fail "the saver stayed away after the show (state $after)"
finish
