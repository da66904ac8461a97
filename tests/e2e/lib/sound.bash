# Helpers for the e2e scripts that listen to the PulseAudio null sink of
# scripts/services.sh, on Linux and under Wine. Source it after lib/e2e.bash (or a library
# that brings it).

SINK_RECORDER=""
e2e_on_exit '[ -n "$SINK_RECORDER" ] && kill -INT "$SINK_RECORDER" 2>/dev/null'

# Starts recording the sink's monitor into a mono 44.1 kHz WAV file; half a second is
# given to parec to connect before the sound that matters starts.
sink_record_start() {  # sink_record_start FILE
  parec -d nullsink.monitor --file-format=wav --rate=44100 --channels=1 "$1" &
  SINK_RECORDER=$!
  sleep 0.5
}
# Stops the recording, which leaves a complete WAV file.
sink_record_stop() {
  kill -INT "$SINK_RECORDER" 2>/dev/null
  wait "$SINK_RECORDER" 2>/dev/null
  SINK_RECORDER=""
}

# Peak amplitude (0 to 1) of a sound file, on either side of zero.
peak() { sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {max=$3} /Minimum amplitude/ {min=-$3} END {print (max > min ? max : min)}'; }

# 8 s of a 440 Hz sine at half scale, as MP3: a soundtrack whose pitch a test can check.
make_tone_mp3() {  # make_tone_mp3 FILE
  sox -n -r 44100 -c 2 "$1.wav" synth 8 sine 440 vol 0.5 && lame --quiet "$1.wav" "$1" && rm -f "$1.wav"
}

# Waits until the timed recorder (tests/e2e/sound/sink_recorder) says its recording has
# settled: sound played before its "recording_from_ns" line is not in the file, so what a
# test measures starts after it. Returns 1 when the recorder ended or 10 s went by first.
sink_recorder_wait_settled() {  # sink_recorder_wait_settled PID OUTPUT
  for _ in $(seq 200); do
    grep -q '^recording_from_ns' "$2" && return 0
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.05
  done
  grep -q '^recording_from_ns' "$2"
}

# The live-sound measurement, shared by the Linux show's test and the Windows show's run
# under Wine. live_sound_record_start BUILD starts the timed recorder of the Linux build
# BUILD into $WORK/recording.raw and returns once it has settled (sets LIVE_SOUND_RECORDER);
# the show is started after that and writes "origin_ns N" into $WORK/origin.txt.
live_sound_record_start() {  # live_sound_record_start BUILD
  # Its buffers are its own: not the ones scripts/wine.sh asks of every PulseAudio client.
  env -u PULSE_LATENCY_MSEC "$1/tests/sink_recorder" "$WORK/recording.raw" --blocks "$WORK/blocks.txt" \
    ${LIVE_SOUND_RECORDER_OPTIONS:-} >"$WORK/recorder.txt" 2>"$WORK/recorder.err" &
  LIVE_SOUND_RECORDER=$!
  e2e_track "$LIVE_SOUND_RECORDER"
  # The show starts once the recording has settled (nothing before that is in the file).
  sink_recorder_wait_settled "$LIVE_SOUND_RECORDER" "$WORK/recorder.txt" && return 0
  fail "the recorder did not settle"
  cat "$WORK/recorder.txt" "$WORK/recorder.err"
  return 1
}

# live_sound_judge BUILD SECONDS: stops the recorder, compares the recording with the
# decoded soundtrack ($WORK/track.f32) and fails, naming the figure, its limit, how far over
# and the recorder's own timing state, when the sound is not heard within 30 ms of the
# origin, drifts from it by more than 20 ms or has a dropout. SECONDS is the length of a
# short run, empty for the whole show.
live_sound_judge() {  # live_sound_judge BUILD SECONDS
  local build=$1 seconds=$2 start_ns from_ns origin_ns recorder_state points state p
  kill -INT "$LIVE_SOUND_RECORDER"
  wait "$LIVE_SOUND_RECORDER"
  cat "$WORK/recorder.txt" "$WORK/origin.txt"
  start_ns=$(awk '$1 == "start_ns" { print $2 }' "$WORK/recorder.txt")
  from_ns=$(awk '$1 == "recording_from_ns" { print $2 }' "$WORK/recorder.txt")
  origin_ns=$(awk '$1 == "origin_ns" { print $2 }' "$WORK/origin.txt" | tr -d '\r')
  recorder_state=$(awk '$1 != "recording_from_ns" && $1 != "start_ns" { printf "%s%s", sep, $0; sep = ", " }' \
    "$WORK/recorder.txt")
  [[ "$start_ns" =~ ^[0-9]+$ && "$origin_ns" =~ ^[0-9]+$ ]] ||
    { fail "no timing (recorder: $start_ns, show: $origin_ns; recorder: $recorder_state)"; return 1; }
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
  state="recorder: $recorder_state"
  local start_offset drift
  start_offset=$(live_sound_figure offset_ms_1)
  live_sound_within "$start_offset" -30 30 ||
    fail "start offset $start_offset ms (limit ±30 ms, $(awk -v v="$start_offset" 'BEGIN { a = v < 0 ? -v : v; printf "%.1f", a - 30 }') ms over); $state"
  drift=$(live_sound_figure drift_ms)
  live_sound_within "$drift" -20 20 || fail "drift $drift ms (limit ±20 ms); $state"
  # The offsets above count samples, so they see samples lost or added but not a sink that
  # plays at a rate off the clock; the server-stamped recorder sees that as its stamps' trend.
  if [ "$(awk '$1 == "stamp_source" { print $2 }' "$WORK/recorder.txt")" = server ]; then
    awk '$1 == "stamp_trend_us" { printf "clock_drift_ms %.1f\n", $2 / 1000 }' "$WORK/recorder.txt"
    # Reported, not held to a limit: the sink's clock is not the show's, and the show reads
    # the system clock by design (here the null sink runs about 95 ppm fast: 19 ms at the end).
  fi
  for p in "${points[@]}"; do
    [ "$(live_sound_figure "offset_ms_$p")" != none ] || fail "soundtrack not found at $p s; $state"
  done
  [ "$(live_sound_figure dropouts)" = 0 ] ||
    fail "$(live_sound_figure dropouts) dropouts ($(live_sound_figure dropout_ms) ms in all, longest $(live_sound_figure longest_dropout_ms) ms, at:length $(live_sound_figure dropouts_at_ms) ms; limit 0); $state"
}
live_sound_figure() { awk -v k="$1" '$1 == k { print $2 }' "$WORK/figures.txt"; }
live_sound_within() {  # VALUE LOW HIGH
  awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v != "none" && v >= lo && v <= hi) }'
}

# judge_tune_sound_starts TUNE_OUT RECORDER_TXT TRACK_F32 RECORDING MEASURE SCRATCH: each
# "sound from frame N at origin_ns T" line of the tune's output (start, seek, loop wrap)
# must have the music of frame N heard within 50 ms of T in the recording.
judge_tune_sound_starts() {
  local out=$1 recorder_txt=$2 track=$3 recording=$4 measure=$5 scratch=$6
  local start_ns starts=0 frame origin_ns track_origin at offset
  start_ns=$(awk '$1 == "start_ns" { print $2 }' "$recorder_txt")
  [[ "$start_ns" =~ ^[0-9]+$ ]] || { fail "no recording start"; return 1; }
  while read -r _ _ _ frame _ _ origin_ns; do
    starts=$((starts + 1))
    # The soundtrack's own origin as this start puts it: frame N is heard at origin_ns.
    track_origin=$((origin_ns - frame * 1000000000 / 60))
    at=$(awk -v f="$frame" 'BEGIN { printf "%.3f", f / 60 + 0.3 }')
    "$measure" "$track" "$recording" "$start_ns" "$track_origin" "$at" >"$scratch/figures.txt" ||
      fail "live_sound_measure failed"
    offset=$(awk -v k="offset_ms_$at" '$1 == k { print $2 }' "$scratch/figures.txt")
    [ -n "$offset" ] || offset=$(awk '$1 ~ /^offset_ms_/ { print $2; exit }' "$scratch/figures.txt")
    if awk -v v="$offset" 'BEGIN { exit !(v != "" && v != "none" && v >= -50 && v <= 50) }'; then
      pass "sound start $starts at frame $frame: $offset ms from the clock"
    else
      fail "sound start $starts at frame $frame: $offset ms from the clock"
      cat "$scratch/figures.txt"
    fi
  done < <(grep '^sound from frame' "$out" | head -3)
  [ "$starts" -ge 3 ] || fail "only $starts sound starts (start, seek, loop wrap expected)"
}
