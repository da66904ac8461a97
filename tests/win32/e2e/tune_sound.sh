#!/usr/bin/env bash
# The Windows tune's soundtrack (waveOut through Wine to the PulseAudio null sink) after
# a start at --from, a seek and a loop wrap: each time the sound restarts at frame N, the
# sink's recording, cross-correlated with the decoded soundtrack, holds the music of
# frame N within 50 ms of the clock origin the tune read for it ("sound from frame N at
# origin_ns T"; Wine counts the performance counter from CLOCK_MONOTONIC_RAW, the
# recorder's clock). The recorder and the measuring program are the Linux build's
# (QUENVARRA_LINUX_BUILD_DIR), as in tests/e2e/tune/tune_sound.sh.
# Run by hand, not by ctest: on a loaded machine Wine's own output path (winmm's buffer
# ahead of PulseAudio, which waveOutGetPosition does not show) now and then puts the
# sound about 100 ms late, so the figures are rough. Run it with the services and the
# Wine prefix started, as ./test does for the Windows tests.
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
: "${DISPLAY:?}" "${PULSE_SERVER:?}"
e2e_scratch win-tune-sound
work=$WORK
linux=${QUENVARRA_LINUX_BUILD_DIR:-}
for program in sink_recorder live_sound_measure; do
  [ -x "$linux/tests/$program" ] || { fail "no Linux $program (QUENVARRA_LINUX_BUILD_DIR=${linux:-unset})"; finish; }
done
default_data_ready "$linux" >/dev/null || { fail "no default data"; finish; }
cp "$linux"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$work"/
ffmpeg -v error -i "$work/Pellimoor.mp3" -f f32le -ac 2 -ar 44100 "$work/track.f32" || exit 1

"$linux/tests/sink_recorder" "$work/recording.raw" >"$work/recorder.txt" 2>"$work/recorder.err" &
recorder=$!
e2e_track "$recorder"
sink_recorder_wait_settled "$recorder" "$work/recorder.txt" ||
  { fail "the recorder did not settle"; cat "$work/recorder.txt" "$work/recorder.err"; exit 1; }

(cd "$work" && exec wine "$QUENVARRA_BUILD_DIR/quenvarra-tune.exe" --from 30 --no-readout \
  --size 320x180) >"$work/tune.crlf" 2>"$work/tune.err" &
pid=$!
e2e_track "$pid"
window=""
for _ in $(seq 240); do
  window=$(x_show_window)
  [ -n "$window" ] && break
  sleep 0.25
done
[ -n "$window" ] || give_up "no tune window" "$work/tune.err"
keys() { xdotool windowfocus --sync "$window" 2>/dev/null; xdotool key "$@"; }
sleep 5
keys Right        # a seek forward, heard from its new moment
sleep 5
keys bracketleft  # a 3 s loop, wrapping at once when looping is switched on at its end
sleep 3
keys bracketright l
sleep 4
end_with_escape "$window" "$pid" 60
[ "$EXIT_STATUS" = 0 ] || fail "the tune ended with $EXIT_STATUS"
kill -INT "$recorder"
wait "$recorder"
tr -d '\r' <"$work/tune.crlf" >"$work/tune.out"
cat "$work/tune.out"
judge_tune_sound_starts "$work/tune.out" "$work/recorder.txt" "$work/track.f32" \
  "$work/recording.raw" "$linux/tests/live_sound_measure" "$work"
finish
