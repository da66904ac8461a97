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
start_ns=$(awk '$1 == "start_ns" { print $2 }' "$work/recorder.txt")
[[ "$start_ns" =~ ^[0-9]+$ ]] || { fail "no recording start"; exit 1; }

within() { awk -v v="$1" 'BEGIN { exit !(v != "" && v != "none" && v >= -50 && v <= 50) }'; }
starts=0
while read -r _ _ _ frame _ _ origin_ns; do
  starts=$((starts + 1))
  track_origin=$((origin_ns - frame * 1000000000 / 60))
  at=$(awk -v f="$frame" 'BEGIN { printf "%.3f", f / 60 + 0.3 }')
  "$linux/tests/live_sound_measure" "$work/track.f32" "$work/recording.raw" "$start_ns" \
    "$track_origin" "$at" >"$work/figures.txt" || fail "live_sound_measure failed"
  offset=$(awk -v k="offset_ms_$at" '$1 == k { print $2 }' "$work/figures.txt")
  [ -n "$offset" ] || offset=$(awk '$1 ~ /^offset_ms_/ { print $2; exit }' "$work/figures.txt")
  if within "$offset"; then pass "sound start $starts at frame $frame: $offset ms from the clock"; else
    fail "sound start $starts at frame $frame: $offset ms from the clock"; cat "$work/figures.txt"; fi
done < <(grep '^sound from frame' "$work/tune.out" | head -3)
[ "$starts" -ge 3 ] || fail "only $starts sound starts (start, seek, loop wrap expected)"
finish
