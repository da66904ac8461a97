#!/usr/bin/env bash
# The display going away mid-show (its X server killed) ends the show like a close
# request: exit status 0, no abort from a thread still running at exit, one line saying
# the display has gone, and the knobs touched so far kept on stderr, since no clipboard
# can be reached any more. The show runs under an X server of this test's own.
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${JACK_DEFAULT_SERVER:?}"
SENDER=$BUILD/tests/midi_sender
e2e_scratch display-lost
default_data_ready "$BUILD" >/dev/null || exit 1
cp "$BUILD"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.err" &
xvfb=$!
e2e_track "$xvfb"
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || give_up "Xvfb did not start" "$WORK/xvfb.err"
export DISPLAY=:$(cat "$WORK/display")
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A MIDI source that sends knob 2 at 45 once the show's port is connected to it.
mkfifo "$WORK/sender.in"
"$SENDER" "lost$$" <"$WORK/sender.in" >"$WORK/sender.log" 2>&1 &
e2e_track $!
exec 7>"$WORK/sender.in"
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx "lost$$:out" && break; sleep 0.1; done

start_and_wait_for_window 'Quenvarra!' 60 env -C "$WORK" "$BUILD/quenvarra" >"$WORK/out" 2>"$WORK/err" ||
  give_up "no show window" "$WORK/err"
pid=$STARTED_PID
for _ in $(seq 100); do
  [ -n "$(jack_lsp -c "lost$$:out" 2>/dev/null | sed -n 2p)" ] && break
  sleep 0.1
done
for _ in 1 2 3; do echo "b0 02 2d" >&7; done
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the show ended before its display went"
kill -KILL "$xvfb"
wait_for_exit "$pid" 20
cat "$WORK/err"
check "the show ends with 0 when its display goes (got $EXIT_STATUS)" [ "$EXIT_STATUS" = 0 ]
check "no abort at exit" bash -c "! grep -q 'terminate called' '$WORK/err'"
check "the show says the display has gone" grep -q 'The display has gone' "$WORK/err"
check "the knobs are kept on stderr" \
  grep -qF 'The knobs could not be put on the clipboard: 2:0.35(45) ' "$WORK/err"
finish
