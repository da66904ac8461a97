#!/usr/bin/env bash
# Data files the show cannot use as they are still give a running show that ends with
# exit status 0 on Esc; one table row per kind. A data file that is not a regular file
# counts as missing (opening a FIFO without a writer would wait for good, a device would
# never end); a soundtrack of two hours plays with no more memory than a short one (it is
# decoded a few seconds ahead, not as a whole). Each row gives what the sink must carry:
# "heard" (peak above 0.1) or "silent" (peak below 0.01).
set -o pipefail
source "$QUENVARRA_SOURCE_DIR/tests/e2e/lib/show_process.bash"
: "${DISPLAY:?}" "${PULSE_SERVER:?}"
e2e_scratch data-cases
default_data_ready "$BUILD" >/dev/null || exit 1

# Two hours of a 440 Hz tone: ten seconds encoded without a header frame, repeated (MP3
# frames follow each other with nothing between).
sox -n -r 44100 -c 2 "$WORK/tone.wav" synth 10 sine 440 vol 0.5 || exit 1
lame --quiet -t -b 32 "$WORK/tone.wav" "$WORK/tone.mp3" || exit 1
for _ in $(seq 720); do cat "$WORK/tone.mp3"; done >"$WORK/two-hours.mp3"

prepare() {  # CASE DIR: the default files, then the case's change
  cp "$BUILD"/data/{Pellimoor.mp3,bunny.tga,TEX.tga} "$2"/
  case $1 in
    picture-directory) rm "$2/TEX.tga" && mkdir "$2/TEX.tga" ;;
    fifo-tex) rm "$2/TEX.tga" && mkfifo "$2/TEX.tga" ;;
    fifo-bunny) rm "$2/bunny.tga" && mkfifo "$2/bunny.tga" ;;
    fifo-soundtrack) rm "$2/Pellimoor.mp3" && mkfifo "$2/Pellimoor.mp3" ;;
    device-soundtrack) rm "$2/Pellimoor.mp3" && ln -s /dev/zero "$2/Pellimoor.mp3" ;;
    two-hour-soundtrack) mv "$WORK/two-hours.mp3" "$2/Pellimoor.mp3" ;;
  esac
}
peak() { sox -t raw -r 44100 -e signed -b 16 -c 1 "$1" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }'; }

#     case                 sound
cases=(
  "picture-directory    heard"
  "fifo-tex             heard"
  "fifo-bunny           heard"
  "fifo-soundtrack      silent"
  "device-soundtrack    silent"
  "two-hour-soundtrack  heard"
)
baseline_kb=""
for row in "${cases[@]}"; do
  read -r name sound <<<"$row"
  dir=$WORK/$name
  mkdir "$dir"
  prepare "$name" "$dir"
  parec -d nullsink.monitor --raw --format=s16le --channels=1 --rate=44100 "$dir/sink.raw" &
  recorder=$!
  e2e_track "$recorder"
  start_and_wait_for_window 'Quenvarra!' 60 env -C "$dir" "$BUILD/quenvarra" >"$dir/show.out" 2>"$dir/show.err"
  pid=$STARTED_PID window=$STARTED_WINDOW
  if [ -z "$window" ]; then
    fail "$name: no window within 60 s"
    kill -KILL "$pid" 2>/dev/null
    continue
  fi
  sleep 4
  if ! kill -0 "$pid" 2>/dev/null; then
    fail "$name: the show ended by itself"
    continue
  fi
  rss_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  end_with_escape "$window" "$pid" 30
  kill -INT "$recorder"
  wait "$recorder" 2>/dev/null
  level=$(peak "$dir/sink.raw")
  echo "$name: exit $EXIT_STATUS, peak $level, peak memory $((rss_kb / 1024)) MB"
  [ "$EXIT_STATUS" = 0 ] || fail "$name: exit status $EXIT_STATUS after Esc"
  if [ "$sound" = heard ]; then
    awk -v v="$level" 'BEGIN { exit !(v > 0.1) }' || fail "$name: soundtrack not heard (peak $level)"
  else
    awk -v v="$level" 'BEGIN { exit !(v < 0.01) }' || fail "$name: sound on the sink (peak $level)"
  fi
  [ "$name" = fifo-tex ] && baseline_kb=$rss_kb
  if [ "$name" = two-hour-soundtrack ] && [ -n "$baseline_kb" ]; then
    [ $((rss_kb - baseline_kb)) -lt $((200 * 1024)) ] ||
      fail "$name: $(((rss_kb - baseline_kb) / 1024)) MB more memory than with the default soundtrack"
  fi
  [ -s "$dir/show.err" ] && { echo "$name stderr:"; cat "$dir/show.err"; }
done
finish
