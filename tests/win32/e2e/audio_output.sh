#!/usr/bin/env bash
# The Windows show's soundtrack (ACM MP3 codec + waveOut, through Wine to the PulseAudio
# null sink): a 440 Hz "Pellimoor.mp3" is heard at the right pitch while the show runs;
# a missing file, a corrupt file, no audio server and a soundtrack that is not a regular
# file (a folder; under Wine also a Unix FIFO and a device that never ends) leave the
# show silent and running, saying nothing, each ending with exit code 0 after Esc.
source "$QUENVARRA_SOURCE_DIR/tests/win32/e2e/lib.bash"
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/sound.bash"
: "${PULSE_SERVER:?}"
e2e_scratch win-audio
work=$WORK

make_tone_mp3 "$work/tone.mp3" || exit 1
head -c 40000 /dev/urandom >"$work/corrupt.mp3"

# Runs the show in folder $1 (environment overrides in the rest) for $PLAY seconds
# after its window appears, then presses Esc; sets SHOW_RC.
run_show() {
  local dir=$1
  shift
  local pid
  if ! start_windows_show "$dir" "$dir/stderr" 60 "$@" wine "$SHOW_EXE"; then
    fail "no show window in $dir"
    SHOW_RC=none
    return
  fi
  pid=$STARTED_PID
  sleep "$PLAY"
  kill -0 "$pid" 2>/dev/null || fail "the show in $dir ended before Esc"
  end_with_escape "$STARTED_WINDOW" "$pid" 30
  SHOW_RC=$EXIT_STATUS
}

# Seconds from the first to the last loud sample.
sounding() {
  sox "$1" -t dat - | awk '$1 !~ /^;/ && ($2 > 0.02 || $2 < -0.02) { if (first == "") first = $1; last = $1 }
    END { print (first == "" ? 0 : last - first) }'
}
# Pitch from the median distance between rising zero crossings: a dropped piece of sound
# (Wine's mixer starved of CPU) adds a few long periods but does not move the median.
pitch() {
  sox "$1" -t dat - | awk '$1 !~ /^;/ { if (p < -0.02 && $2 >= 0) { if (t != "") print $1 - t; t = $1; p = 1 } if ($2 < -0.02) p = $2; else if ($2 > 0.02) p = $2 }' |
    sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print 0; else printf "%.1f\n", 1 / v[int((NR + 1) / 2)] }'
}

# 1. Heard, at 440 Hz.
mkdir -p "$work/played" && cp "$work/tone.mp3" "$work/played/Pellimoor.mp3"
sink_record_start "$work/played.wav"
PLAY=4 run_show "$work/played"
sink_record_stop
[ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC with the soundtrack"
level=$(peak "$work/played.wav") length=$(sounding "$work/played.wav") frequency=$(pitch "$work/played.wav")
echo "played: peak $level, sounding $length s, pitch $frequency Hz"
awk -v v="$level" 'BEGIN { exit !(v > 0.3) }' || fail "soundtrack not heard (peak $level)"
awk -v v="$length" 'BEGIN { exit !(v > 3) }' || fail "soundtrack heard for $length s only"
awk -v f="$frequency" 'BEGIN { exit !(f > 431 && f < 449) }' || fail "soundtrack at $frequency Hz, not 440"

# 2. Silent but running: missing file, corrupt file, no audio server, not a regular file.
mkdir -p "$work"/{missing,corrupt,noserver,folder,fifo,device}
cp "$work/corrupt.mp3" "$work/corrupt/Pellimoor.mp3"
cp "$work/tone.mp3" "$work/noserver/Pellimoor.mp3"
mkdir "$work/folder/Pellimoor.mp3"
mkfifo "$work/fifo/Pellimoor.mp3"
ln -s /dev/zero "$work/device/Pellimoor.mp3"
for case in missing corrupt noserver folder fifo device; do
  overrides=()
  [ "$case" = noserver ] && overrides=(PULSE_SERVER=unix:/nonexistent/pulse/native)
  sink_record_start "$work/$case.wav"
  PLAY=3 run_show "$work/$case" "${overrides[@]}"
  sink_record_stop
  [ "$SHOW_RC" = 0 ] || fail "exit code $SHOW_RC for $case"
  level=$(peak "$work/$case.wav")
  echo "$case: exit $SHOW_RC, peak $level"
  awk -v v="$level" 'BEGIN { exit !(v < 0.01) }' || fail "$case: sound on the sink (peak $level)"
  # Silence says nothing, as on Linux (the ALSA line is Wine's own MIDI driver looking for
  # the sequencer).
  said=$(tr -d '\r' <"$work/$case/stderr" | grep -v '^ALSA lib ')
  [ -z "$said" ] || fail "$case: the show printed: $said"
done

finish
