#!/usr/bin/env bash
# MIDI knobs work in the tune as in the show, through the same bank as the keyboard: a
# JACK MIDI source present at start sets knobs 2 and 14, then Up moves knob 2 (branch 1
# red, the knob picked at start) one step on from the controller's value; after the window
# is closed the clipboard holds both, as one export line.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${DISPLAY:?}" "${JACK_DEFAULT_SERVER:?}"
TUNE=$BUILD/quenvarra-tune
SENDER=$BUILD/tests/midi_sender
e2e_scratch tune-midi
default_data_ready "$BUILD" >/dev/null || exit 1
SOURCE_NAME=tune$$
clipboard() { timeout 10 xclip -o -selection clipboard 2>/dev/null; }

mkfifo "$WORK/sender.in"
"$SENDER" "$SOURCE_NAME" <"$WORK/sender.in" >"$WORK/sender.log" 2>&1 &
e2e_track $!
exec 7>"$WORK/sender.in"
for _ in $(seq 100); do jack_lsp 2>/dev/null | grep -qx "$SOURCE_NAME:out" && break; sleep 0.1; done
jack_lsp 2>/dev/null | grep -qx "$SOURCE_NAME:out" || give_up "no MIDI source port" "$WORK/sender.log"

printf 'before the tune' | xclip -i -selection clipboard >/dev/null 2>&1
start_and_wait_for_window 'Quenvarra!' 120 env -C "$BUILD/data" "$TUNE" --from 20 --paused \
  --size 320x180 --no-readout >"$WORK/tune.out" 2>"$WORK/tune.err" ||
  give_up "no tune window" "$WORK/tune.err"
for _ in $(seq 600); do grep -q '^paused at frame' "$WORK/tune.out" && break; sleep 0.1; done
# A JACK server without realtime scheduling may drop a starved cycle's MIDI: each message
# goes out three times (repeating a value changes nothing).
for _ in 1 2 3; do printf '%s\n' "b0 02 2d" "b0 0e 40"; done >&7
exec 7>&-
sleep 3
xdotool windowfocus --sync "$STARTED_WINDOW" 2>/dev/null
xdotool key Up
sleep 2
# Ended by closing the window this time (a close request, as from a window manager).
"$BUILD/tests/send_close_request" "$STARTED_WINDOW" || fail "could not send the close request"
wait_for_exit "$STARTED_PID" 60
check "a close request ends the tune with 0" [ "$EXIT_STATUS" = 0 ]
want="2:0.36(46) 14:0.50(64) "
got=$(clipboard)
check "MIDI and keyboard knobs in one export line ($got)" [ "$got" = "$want" ]
finish
