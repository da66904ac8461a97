#!/usr/bin/env bash
# Sound that stays with the picture, on a busy machine: the real show plays the default
# soundtrack from start to end on the PulseAudio null sink while llvmpipe renders on every
# core and two other busy processes compete for the cores. The sink's monitor is recorded
# and compared with the decoded file: the soundtrack is heard within 50 ms of the show's
# clock origin, drifts from that clock by at most 20 ms over the whole show, and has no
# dropout (no run of digital silence). The whole 198 s are played because drift builds up
# over time and the show cannot be fast-forwarded live; nothing else heavy should run
# alongside (ctest runs the e2e tests one at a time).
# LIVE_SOUND_SECONDS=N ends the show with Esc after N seconds instead (for trying by hand).
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${DISPLAY:?}" "${PULSE_SERVER:?}"
build=$BUILD
e2e_scratch live-sound
seconds=${LIVE_SOUND_SECONDS:-}

default_data_ready "$build" >/dev/null || exit 1
cp "$build"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/
ffmpeg -v error -i "$WORK/Pellimoor.mp3" -f f32le -ac 2 -ar 44100 "$WORK/track.f32" || exit 1

# Two busy processes, as other programs on a desktop.
for _ in 1 2; do
  bash -c 'while :; do :; done' &
  e2e_track $!
done

"$build/tests/sink_recorder" "$WORK/recording.raw" >"$WORK/recorder.txt" &
recorder=$!
e2e_track "$recorder"
sleep 0.5

start_and_wait_for_window 'Quenvarra!' 60 env -C "$WORK" "$build/tests/show_reporting_origin" \
  >"$WORK/origin.txt" 2>"$WORK/show.err"
show=$STARTED_PID window=$STARTED_WINDOW
if [ -n "$seconds" ]; then
  [ -n "$window" ] || { fail "no show window"; cat "$WORK/show.err"; exit 1; }
  sleep "$seconds"
  end_with_escape "$window" "$show" 60
else
  wait_for_exit "$show" 300
fi
[ "$EXIT_STATUS" = 0 ] || fail "the show ended with $EXIT_STATUS"
kill -INT "$recorder"
wait "$recorder"
cat "$WORK/recorder.txt" "$WORK/origin.txt"
start_ns=$(awk '$1 == "start_ns" { print $2 }' "$WORK/recorder.txt")
origin_ns=$(awk '$1 == "origin_ns" { print $2 }' "$WORK/origin.txt")
[[ "$start_ns" =~ ^[0-9]+$ && "$origin_ns" =~ ^[0-9]+$ ]] || { fail "no timing (recorder: $start_ns, show: $origin_ns)"; exit 1; }

# The start, points along the way, and the last loud stretch before the ending.
if [ -n "$seconds" ]; then
  points=(1 $(seq 5 5 $((seconds - 3))))
else
  points=(1 $(seq 10 10 180) 186)
fi
"$build/tests/live_sound_measure" "$WORK/track.f32" "$WORK/recording.raw" "$start_ns" "$origin_ns" \
  "${points[@]}" >"$WORK/figures.txt" || fail "live_sound_measure failed"
cat "$WORK/figures.txt"
fig() { awk -v k="$1" '$1 == k { print $2 }' "$WORK/figures.txt"; }
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v != "none" && v >= lo && v <= hi) }'; }
start_offset=$(fig offset_ms_1)
within "$start_offset" -50 50 || fail "the soundtrack starts $start_offset ms from the clock origin"
drift=$(fig drift_ms)
within "$drift" -20 20 || fail "the soundtrack drifts $drift ms from the clock"
for p in "${points[@]}"; do [ "$(fig "offset_ms_$p")" != none ] || fail "soundtrack not found at $p s"; done
[ "$(fig dropouts)" = 0 ] || fail "$(fig dropouts) dropouts ($(fig dropout_ms) ms in all)"
[ -s "$WORK/show.err" ] && { echo "show stderr:"; cat "$WORK/show.err"; }

finish
