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

live_sound_record_start "$build" || exit 1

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
live_sound_judge "$build" "$seconds"
[ -s "$WORK/show.err" ] && { echo "show stderr:"; cat "$WORK/show.err"; }
# LIVE_SOUND_KEEP=DIR keeps the recording and the figures for a closer look.
[ -n "${LIVE_SOUND_KEEP:-}" ] && cp "$WORK"/{recorder.txt,blocks.txt,figures.txt,origin.txt,recording.raw} "$LIVE_SOUND_KEEP"/

finish
