#!/usr/bin/env bash
# Sound that stays with the picture, on a busy machine: the real show plays the default
# soundtrack from start to end on the PulseAudio null sink while llvmpipe renders on every
# core and two other busy processes compete for the cores. The sink's monitor is recorded
# and compared with the decoded file: the soundtrack is heard within 30 ms of the show's
# clock origin, drifts from that clock by at most 20 ms over the whole show, and has no
# dropout (no run of digital silence). The whole 198 s are played because drift builds up
# over time and the show cannot be fast-forwarded live; nothing else heavy should run
# alongside (ctest runs the e2e tests one at a time).
# LIVE_SOUND_SECONDS=N ends the show with Esc after N seconds instead (the short runs).
# LIVE_SOUND_BUSY=N runs N busy processes instead of two; LIVE_SOUND_BESIDE=pacat plays a
# tone from another client (pacat, into a second null sink of the same server) all along.
# The recorder stamps the sound from the server's timing info and starts (and settles)
# before the show; how it works and why is in sink_recorder.cpp. A failure says which
# figure failed, by how much, and the recorder's own timing figures.
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
: "${DISPLAY:?}" "${PULSE_SERVER:?}"
build=$BUILD
e2e_scratch live-sound
seconds=${LIVE_SOUND_SECONDS:-}

default_data_ready "$build" >/dev/null || exit 1
cp "$build"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$WORK"/
ffmpeg -v error -i "$WORK/Pellimoor.mp3" -f f32le -ac 2 -ar 44100 "$WORK/track.f32" || exit 1

# Busy processes, as other programs on a desktop.
for _ in $(seq "${LIVE_SOUND_BUSY:-2}"); do
  bash -c 'while :; do :; done' &
  e2e_track $!
done
if [ "${LIVE_SOUND_BESIDE:-}" = pacat ]; then
  pactl load-module module-null-sink sink_name=othersink rate=44100 >"$WORK/othersink.txt" ||
    { fail "no second sink for the other client"; exit 1; }
  e2e_on_exit "pactl unload-module $(cat "$WORK/othersink.txt") 2>/dev/null"
  sox -n -r 44100 -c 2 -b 16 -t raw "$WORK/tone.raw" synth 300 sine 330 vol 0.3 || exit 1
  pacat -d othersink --raw --rate=44100 --channels=2 --format=s16le "$WORK/tone.raw" &
  e2e_track $!
fi

"$build/tests/sink_recorder" "$WORK/recording.raw" --blocks "$WORK/blocks.txt" ${LIVE_SOUND_RECORDER_OPTIONS:-} \
  >"$WORK/recorder.txt" 2>"$WORK/recorder.err" &
recorder=$!
e2e_track "$recorder"
# The show starts once the recording has settled (nothing before that is in the file).
sink_recorder_wait_settled "$recorder" "$WORK/recorder.txt" ||
  { fail "the recorder did not settle"; cat "$WORK/recorder.txt" "$WORK/recorder.err"; exit 1; }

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
from_ns=$(awk '$1 == "recording_from_ns" { print $2 }' "$WORK/recorder.txt")
origin_ns=$(awk '$1 == "origin_ns" { print $2 }' "$WORK/origin.txt")
recorder_state=$(awk '$1 != "recording_from_ns" && $1 != "start_ns" { printf "%s%s", sep, $0; sep = ", " }' \
  "$WORK/recorder.txt")
[[ "$start_ns" =~ ^[0-9]+$ && "$origin_ns" =~ ^[0-9]+$ ]] ||
  { fail "no timing (recorder: $start_ns, show: $origin_ns; recorder: $recorder_state)"; exit 1; }
# Samples lost on the way would move everything after them.
[ "$(awk '$1 == "hole_samples" { print $2 }' "$WORK/recorder.txt")" = 0 ] ||
  fail "the recorder lost samples ($recorder_state)"
[ $((origin_ns - from_ns)) -gt 0 ] ||
  fail "the show's origin came $(((from_ns - origin_ns) / 1000000)) ms before the recording settled"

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
# Each failure names the figure, its limit and the recorder's timing state.
state="recorder: $recorder_state"
start_offset=$(fig offset_ms_1)
within "$start_offset" -30 30 ||
  fail "start offset $start_offset ms (limit ±30 ms, $(awk -v v="$start_offset" 'BEGIN { a = v < 0 ? -v : v; printf "%.1f", a - 30 }') ms over); $state"
drift=$(fig drift_ms)
within "$drift" -20 20 || fail "drift $drift ms (limit ±20 ms); $state"
# The offsets above count samples, so they see samples lost or added but not a sink that
# plays at a rate off the clock; the server-stamped recorder sees that as its stamps' trend.
if [ "$(awk '$1 == "stamp_source" { print $2 }' "$WORK/recorder.txt")" = server ]; then
  clock_drift=$(awk '$1 == "stamp_trend_us" { printf "%.1f", $2 / 1000 }' "$WORK/recorder.txt")
  echo "clock_drift_ms $clock_drift"
  # Reported, not held to a limit: the sink's clock is not the show's, and the show reads
  # the system clock by design (here the null sink runs about 95 ppm fast: 19 ms at the end).
fi
for p in "${points[@]}"; do
  [ "$(fig "offset_ms_$p")" != none ] || fail "soundtrack not found at $p s; $state"
done
[ "$(fig dropouts)" = 0 ] ||
  fail "$(fig dropouts) dropouts ($(fig dropout_ms) ms in all, longest $(fig longest_dropout_ms) ms; limit 0); $state"
[ -s "$WORK/show.err" ] && { echo "show stderr:"; cat "$WORK/show.err"; }
# LIVE_SOUND_KEEP=DIR keeps the recording and the figures for a closer look.
[ -n "${LIVE_SOUND_KEEP:-}" ] && cp "$WORK"/{recorder.txt,blocks.txt,figures.txt,origin.txt,recording.raw} "$LIVE_SOUND_KEEP"/

finish
