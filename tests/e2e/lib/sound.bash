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
