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
start_ns=$(awk '$1 == "start_ns" { print $2 }' "$WORK/recorder.txt")
[[ "$start_ns" =~ ^[0-9]+$ ]] || { fail "no recording start"; exit 1; }

within() { awk -v v="$1" 'BEGIN { exit !(v != "" && v != "none" && v >= -50 && v <= 50) }'; }
starts=0
while read -r _ _ _ frame _ _ origin_ns; do
  starts=$((starts + 1))
  # The soundtrack's own origin as this start puts it: frame N is heard at origin_ns.
  track_origin=$((origin_ns - frame * 1000000000 / 60))
  at=$(awk -v f="$frame" 'BEGIN { printf "%.3f", f / 60 + 0.3 }')
  "$BUILD/tests/live_sound_measure" "$WORK/track.f32" "$WORK/recording.raw" "$start_ns" \
    "$track_origin" "$at" >"$WORK/figures.txt" || fail "live_sound_measure failed"
  offset=$(awk -v k="offset_ms_$at" '$1 == k { print $2 }' "$WORK/figures.txt")
  [ -n "$offset" ] || offset=$(awk '$1 ~ /^offset_ms_/ { print $2; exit }' "$WORK/figures.txt")
  if within "$offset"; then pass "sound start $starts at frame $frame: $offset ms from the clock"; else
    fail "sound start $starts at frame $frame: $offset ms from the clock"; cat "$WORK/figures.txt"; fi
done < <(grep '^sound from frame' "$WORK/tune.out" | head -3)
[ "$starts" -ge 3 ] || fail "only $starts sound starts (start, seek, loop wrap expected)"
finish
