#!/usr/bin/env bash
# The soundtrack on the PulseAudio null sink: a 440 Hz "Pellimoor.mp3" is heard on the
# sink's monitor while the show runs, at the right pitch, and starts within a few
# hundred milliseconds of the clock origin. A missing file, a corrupt file and no
# audio server at all leave the show silent, running, and exiting with 0 after Esc.
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
: "${QUENVARRA_BUILD_DIR:?}" "${DISPLAY:?}" "${PULSE_SERVER:?}"
SHOW=$QUENVARRA_BUILD_DIR/quenvarra
PROBE=$QUENVARRA_BUILD_DIR/tests/audio_probe
e2e_scratch soundtrack
SHOW_PID=""

# A tone to hear, plus a file that only pretends to be an MP3.
make_tone_mp3 "$WORK/tone.mp3" || exit 1
head -c 40000 /dev/urandom >"$WORK/corrupt.mp3"

# Runs the show in directory $1 (environment overrides in the rest), lets it play for
# PLAY seconds after its window appears, presses Esc and sets SHOW_RC.
run_show() {
  local dir=$1
  shift
  local window
  start_and_wait_for_window 'Quenvarra!' 120 env -C "$dir" "$@" "$SHOW" >"$dir/show.log" 2>&1
  SHOW_PID=$STARTED_PID window=$STARTED_WINDOW
  if [ -z "$window" ]; then
    fail "no show window in $dir"; cat "$dir/show.log"
    wait "$SHOW_PID"; SHOW_RC=$?; SHOW_PID=""
    return
  fi
  sleep "$PLAY"
  kill -0 "$SHOW_PID" 2>/dev/null || fail "the show in $dir ended before Esc"
  end_with_escape "$window" "$SHOW_PID" 60
  SHOW_RC=$EXIT_STATUS
  SHOW_PID=""
}

# Frequency from the zero crossings of one second of sound after the leading silence.
frequency() {
  sox "$1" -t dat - remix - silence 1 0.01 2% trim 0.1 1.0 2>/dev/null |
    awk '$1 !~ /^;/ { s = ($2 >= 0); if (n++ && s != p) c++; p = s } END { print c / 2 }'
}

# 1. Heard: loud, at 440 Hz.
mkdir -p "$WORK/played" && cp "$WORK/tone.mp3" "$WORK/played/Pellimoor.mp3"
sink_record_start "$WORK/played.wav"
PLAY=4 run_show "$WORK/played"
sink_record_stop
[ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC with the soundtrack"
level=$(peak "$WORK/played.wav")
pitch=$(frequency "$WORK/played.wav")
echo "played: peak $level, frequency $pitch Hz"
awk -v v="$level" 'BEGIN { exit !(v > 0.3) }' || fail "soundtrack not heard (peak $level)"
awk -v f="$pitch" 'BEGIN { exit !(f > 431 && f < 449) }' || fail "soundtrack at $pitch Hz, not 440"

# 2. Starts with the clock origin: the show's audio calls in the show's order. The probe
# stamps the monitor's blocks by their arrival, in whole milliseconds, and the music starts
# a few milliseconds either side of the origin (live_sound.sh times it to the server's
# clock and holds it to 30 ms), so readings of -1 to 3 ms are the same start; the lower
# bound is that 30 ms.
onset=$(cd "$WORK" && "$PROBE" tone.mp3 1500 2>/dev/null | awk '/^onset_ms/ {print $2}')
echo "onset after the clock origin: $onset ms"
if [[ "$onset" =~ ^-?[0-9]+$ ]]; then
  [ "$onset" -ge -30 ] && [ "$onset" -le 300 ] || fail "sound starts $onset ms after the clock origin"
else
  fail "probe heard nothing ($onset)"
fi

# 3. Silent but running: missing file, corrupt file, no audio server at all.
mkdir -p "$WORK/missing" "$WORK/corrupt" "$WORK/noserver"
cp "$WORK/corrupt.mp3" "$WORK/corrupt/Pellimoor.mp3"
cp "$WORK/tone.mp3" "$WORK/noserver/Pellimoor.mp3"
for case in missing corrupt noserver; do
  overrides=()
  [ "$case" = noserver ] && overrides=(PULSE_SERVER=unix:/nonexistent/pulse/native)
  sink_record_start "$WORK/$case.wav"
  PLAY=3 run_show "$WORK/$case" "${overrides[@]}"
  sink_record_stop
  [ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC for $case"
  level=$(peak "$WORK/$case.wav")
  echo "$case: exit $SHOW_RC, peak $level"
  awk -v v="$level" 'BEGIN { exit !(v < 0.01) }' || fail "$case: sound on the sink (peak $level)"
done

finish
