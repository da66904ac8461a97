#!/usr/bin/env bash
# The soundtrack follows the tune's picture clock after a start at --from, a seek and a
# loop wrap: each time the sound restarts at frame N, the sink's recording, cross-
# correlated with the decoded soundtrack, holds the music of frame N within 50 ms of the
# clock origin the tune read for it ("sound from frame N at origin_ns T" on its output).
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
: "${DISPLAY:?}" "${PULSE_SERVER:?}"
e2e_scratch tune-sound
default_data_ready "$BUILD" >/dev/null || exit 1
cp "$BUILD"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/
ffmpeg -v error -i "$WORK/Pellimoor.mp3" -f f32le -ac 2 -ar 44100 "$WORK/track.f32" || exit 1

"$BUILD/tests/sink_recorder" "$WORK/recording.raw" >"$WORK/recorder.txt" 2>"$WORK/recorder.err" &
recorder=$!
e2e_track "$recorder"
# The tune starts once the recording has settled (nothing before that is in the file).
sink_recorder_wait_settled "$recorder" "$WORK/recorder.txt" ||
  { fail "the recorder did not settle"; cat "$WORK/recorder.txt" "$WORK/recorder.err"; exit 1; }

start_and_wait_for_window 'Quenvarra!' 60 env -C "$WORK" "$BUILD/quenvarra-tune" --from 30 \
  --no-readout --size 320x180 >"$WORK/tune.out" 2>"$WORK/tune.err" ||
  give_up "no tune window" "$WORK/tune.err"
keys() { xdotool windowfocus --sync "$STARTED_WINDOW" 2>/dev/null; xdotool key "$@"; }
sleep 5
keys Right        # a seek forward, heard from its new moment
sleep 5
keys bracketleft  # a 3 s loop, wrapping at once when looping is switched on at its end
sleep 3
keys bracketright l
sleep 4
end_with_escape "$STARTED_WINDOW" "$STARTED_PID" 60
[ "$EXIT_STATUS" = 0 ] || fail "the tune ended with $EXIT_STATUS"
kill -INT "$recorder"
wait "$recorder"
cat "$WORK/tune.out"
judge_tune_sound_starts "$WORK/tune.out" "$WORK/recorder.txt" "$WORK/track.f32" \
  "$WORK/recording.raw" "$BUILD/tests/live_sound_measure" "$WORK"
finish
